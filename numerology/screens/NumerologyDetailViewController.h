#pragma once

#include "numerology/screens/NumerologyTextViewController.h"
#include "spreads/screens/NumerologyEntryReceiver.h"

#include <memory>
#include <string>

// The text of one numerology entry of a drawn forecast spread ("5 Day", "7 Month"), opened from a
// spread's numerology button on iPhone. Main thread only.
class NumerologyDetailViewController : public NumerologyTextViewController, public NumerologyEntryReceiver {
  public:
    unsigned number = 0;
    std::string forecast; // "Day" or "Month"
    std::shared_ptr<ui::TextView> detailTextBox;

    void setNumerologyEntry(const std::string& entry) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
};
