#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <functional>
#include <memory>

namespace ui {

// The bar at the top of a navigation stack: the top item's title, its left items or a back button
// titled after the item below, and its right items. Main thread only.
class NavigationBar : public View {
  public:
    explicit NavigationBar(Rect frame = {});

    // Shows `top`, with a back button when `below` is given and the top item does not hide it.
    void showItems(std::shared_ptr<NavigationItem> top, std::shared_ptr<NavigationItem> below);
    std::shared_ptr<NavigationItem> topItem() const { return top_; }
    // Called when the back button is tapped.
    std::function<void()> onBack;

    void layoutSubviews() override;
    void encode(ViewEncoder& encoder) const override;

  private:
    void placeItems();
    void placeTitle(double left, double right);

    std::vector<std::shared_ptr<View>> placed_;
    std::shared_ptr<NavigationItem> top_;
    std::shared_ptr<NavigationItem> below_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
};

} // namespace ui
