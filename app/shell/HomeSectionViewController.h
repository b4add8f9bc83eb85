#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The screen a home entry leads to while its section is not part of the app yet: the section's
// title in the navigation bar, with the bar's back button to the home screen. Main thread only.
class HomeSectionViewController : public ui::ViewController {
  public:
    explicit HomeSectionViewController(std::string title);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    // Like the section screens to come: portrait on iPhone, landscape on iPad.
    unsigned supportedInterfaceOrientations() const override;
};
