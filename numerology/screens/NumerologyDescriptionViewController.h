#pragma once

#include "numerology/screens/NumerologyTextViewController.h"

#include <memory>
#include <string>

// The text of one number or letter of the user's own numerology (name analysis, life cycles,
// essence), with the general explanation of its attribute below it. Filled by the presenting
// screen before it loads. Main thread only.
class NumerologyDescriptionViewController : public NumerologyTextViewController {
  public:
    unsigned number = 0;
    std::string letter; // a letter entry of the essence screen; empty for a number
    std::string attribute;
    std::shared_ptr<ui::TextView> descriptionTextBox;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
};
