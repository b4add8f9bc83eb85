#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "readings/screens/NSBubbleData.h"

#include <memory>

// One bubble row: the bubble's content on its side over the bubble's background, with the avatar
// beside it when avatars show. Main thread only.
class UIBubbleTableViewCell final : public ui::TableViewCell {
  public:
    static constexpr char reuseIdentifier[] = "tblBubbleCell";
    UIBubbleTableViewCell();

    void setDataInternal(std::shared_ptr<NSBubbleData> bubble);
    const std::shared_ptr<NSBubbleData>& data() const { return bubble; }
    bool showAvatar = false;

    std::shared_ptr<ui::View> customView;
    std::shared_ptr<ui::ImageView> bubbleImage;
    std::shared_ptr<ui::ImageView> avatarImage;

    void layoutSubviews() override;

  private:
    void setupInternalData();
    void placeAvatar(double& x, double& y, double contentHeight);

    std::shared_ptr<NSBubbleData> bubble;
};
