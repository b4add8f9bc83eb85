#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// The last row while someone types: three dots on the typist's side. Main thread only.
class UIBubbleTypingTableViewCell final : public ui::TableViewCell {
  public:
    static constexpr char reuseIdentifier[] = "tblBubbleTypingCell";
    static double height() { return 40.0; }
    UIBubbleTypingTableViewCell();

    void setType(int type);
    bool showAvatar = false;
    std::shared_ptr<ui::Label> typingImageView;

    void layoutSubviews() override;

  private:
    int type = 0;
};
