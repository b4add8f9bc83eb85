#pragma once

#include "numerology/screens/NumerologyTableViewController.h"

// The essence start setting, opened from the settings: whether the first essence year is the year
// after the first birthday (1, the default) or the year of birth (0). A choice is saved at once.
// Main thread only.
class EssenceSettingsViewController : public NumerologyTableViewController {
  public:
    unsigned startYear = 1;
    std::shared_ptr<ui::TableViewCell> firstBirthdayCell, fromBirthCell;

    void viewDidLoad() override;
    void updateDisplaySelected();

  private:
    void choose(unsigned start);
};
