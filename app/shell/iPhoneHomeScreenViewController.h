#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// The iPhone home screen: the four entries (numerology, tarot, settings, forecast) in a 2 x 2
// grid that fills any screen height, laid out anew each time the screen is about to appear, and a
// tool bar whose help button shows the "Welcome" guide. Portrait only, status bar hidden; it hides
// its navigation bar. Main thread only.
class iPhoneHomeScreenViewController : public ui::ViewController, public ui::DeclaredScreenUse {
  public:
    iPhoneHomeScreenViewController();

    std::shared_ptr<ui::Button> numerologyButton;
    std::shared_ptr<ui::Button> tarotButton;
    std::shared_ptr<ui::Button> settingsButton;
    std::shared_ptr<ui::Button> forecastButton;
    std::shared_ptr<ui::Label> numerologyLabel;
    std::shared_ptr<ui::Label> tarotLabel;
    std::shared_ptr<ui::Label> settingsLabel;
    std::shared_ptr<ui::Label> forecastLabel;
    std::shared_ptr<ui::Toolbar> toolBar;

    // The buttons in the order of HomeMenu::entries().
    std::vector<std::shared_ptr<ui::Button>> entryButtons() const;

    // Places the grid for a screen of that size: the columns and rows share what the 270 x 356
    // points of buttons, captions and tool bar leave, in whole points, never less than none.
    void layoutHomeGrid(ui::Size screen);
    void helpButtonSelected();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    // A menu the user comes back to between tasks.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Resting; }
    unsigned supportedInterfaceOrientations() const override { return ui::OrientationMaskPortrait; }
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
        return ui::InterfaceOrientation::Portrait;
    }
    bool shouldAutorotate() const override { return false; }
};
