#pragma once

#include "platform/ui/NavigationController.h"

// A navigation container that stays in portrait: it supports, prefers and keeps portrait only.
// Main thread only.
class iPhoneFixedPortraitViewController : public ui::NavigationController {
  public:
    using ui::NavigationController::NavigationController;

    unsigned supportedInterfaceOrientations() const override { return ui::OrientationMaskPortrait; }
    ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
        return ui::InterfaceOrientation::Portrait;
    }
    bool shouldAutorotate() const override { return false; }
};
