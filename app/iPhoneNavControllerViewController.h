#pragma once

#include "platform/ui/NavigationController.h"

// The iPhone's navigation container that lets a pushed screen allow landscape while it is shown:
// such a screen sets landscapeOK on when it comes on screen and off when it leaves. Portrait is
// preferred; the flag is off once the view has loaded. Main thread only.
class iPhoneNavControllerViewController : public ui::NavigationController {
  public:
    using ui::NavigationController::NavigationController;

    bool landscapeOK = false;

    void viewDidLoad() override { landscapeOK = false; }
    unsigned supportedInterfaceOrientations() const override {
        return landscapeOK ? ui::OrientationMaskAll : ui::OrientationMaskPortrait;
    }
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
        return ui::InterfaceOrientation::Portrait;
    }
    bool shouldAutorotate() const override { return true; }
};
