#pragma once

#include "platform/ui/ViewController.h"

// The "Like this app" screen of the storyboard: its content comes from the storyboard, it has no
// behaviour of its own and hides the status bar. Main thread only.
class LikeThisAppViewController : public ui::ViewController {
  public:
    bool prefersStatusBarHidden() const override { return true; }
};
