#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <memory>

// Stand-in for the conversation pop-up of one online reading until the readings arrive: a titled
// screen with a button that closes it. The app wraps it in a navigation controller to present it.
// Main thread only.
class ReadingPopUpViewController : public ui::ViewController {
  public:
    ReadingPopUpViewController();

    std::shared_ptr<ui::Button> closeButton;

    void viewDidLoad() override;
};
