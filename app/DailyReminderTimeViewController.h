#pragma once

#include "platform/ui/DatePicker.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The screen on which the user picks the daily reminder time, reached from the settings. The
// choice is stored, and the notification schedule rebuilt, only when the screen goes away and the
// picker was moved to a time other than 00:00. Main thread only.
class DailyReminderTimeViewController : public ui::ViewController {
  public:
    // Outlet: a picker of the time of day.
    std::shared_ptr<ui::DatePicker> timePicker;
    // Seconds after midnight of the picked time; 0 while nothing was picked.
    unsigned timeInterval = 0;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    void dateChanged(const ui::DatePicker& picker);
};
