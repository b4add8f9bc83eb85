#pragma once

#include "decks/CardFullScreenViewController.h"

namespace ui {
class NavigationBar;
class NavigationItem;
} // namespace ui

// The full-screen card in an iPad host's detail pane: a bar with the card's name and Done; Done or
// a tap on the picture asks the host to bring the card viewer back ("CardFullScreenClose").
class CardFullScreenDetailViewController final : public CardFullScreenViewController {
  public:
    std::shared_ptr<ui::NavigationBar> navBar;
    std::shared_ptr<ui::NavigationItem> navItem;

    void handleSingleTap() override;
    void doneButtonSelected();
    unsigned supportedInterfaceOrientations() const override { return ui::OrientationMaskLandscape; }

  protected:
    std::shared_ptr<ui::ImageView> makeImageView() override;
    std::string analyticsName() const override { return "Card Full Screen (iPad): "; }
};
