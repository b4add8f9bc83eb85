#pragma once

#include "platform/ui/ViewController.h"

// The iPhone's first screen: the app's name on the home screen's background. Each time it has
// been shown it performs "bootSegue" to the home screen; it hides the status bar. Main thread only.
class iPhoneBootViewController : public ui::ViewController {
  public:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
};
