#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// The iPad home page: the app's name over the four entries in one row, and a tool bar whose help
// button shows the "Welcome" guide. Landscape only, status bar hidden; it hides its navigation
// bar. Main thread only.
class HomePageViewController : public ui::ViewController, public ui::DeclaredScreenUse {
  public:
    HomePageViewController();

    std::shared_ptr<ui::Label> titleLabel;
    // In the order of HomeMenu::entries().
    std::vector<std::shared_ptr<ui::Button>> entryButtons;
    std::vector<std::shared_ptr<ui::Label>> entryLabels;
    std::shared_ptr<ui::Toolbar> toolBar;

    void helpButtonSelected();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    bool prefersStatusBarHidden() const override { return true; }
    // A menu the user comes back to between tasks.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Resting; }
    unsigned supportedInterfaceOrientations() const override { return ui::OrientationMaskLandscape; }
};
