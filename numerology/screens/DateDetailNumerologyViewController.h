#pragma once

#include "numerology/screens/NumerologyTextViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "spreads/screens/NumerologyEntryReceiver.h"

#include <memory>
#include <string>

// A number of a date (a personal day, month or year, a period of the year) with its text and the
// explanation of its kind. Pushed from the forecast screen; on iPad also the numerology pane that
// the spread master shows beside a drawn spread, whose Done button posts "DayNumerologyClose".
// Main thread only.
class DateDetailNumerologyViewController : public NumerologyTextViewController,
                                           public NumerologyEntryReceiver {
  public:
    static constexpr char dayNumerologyRequested[] = "DayNumerologyRequested";
    static constexpr char dayNumerologyClose[] = "DayNumerologyClose";

    unsigned number = 0;
    std::string forecast; // the attribute: "Day", "Month", "Year", "Period2" ...
    std::string heading;
    bool iPadReturn = false;
    std::shared_ptr<ui::TextView> detailTextBox;
    std::shared_ptr<ui::NavigationItem> iPadNavBar;
    std::shared_ptr<ui::BarButtonItem> iPadDoneButton;

    // The pane a spread asks for on iPad: the entry is its heading, and Done takes the pane back.
    void setNumerologyEntry(const std::string& entry) override;
    void viewDidLoad() override;
    void iPadDoneAction();
};
