#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/ViewController.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <memory>

namespace ui {
class BarButtonItem;
class TextView;
} // namespace ui

// Edits a drawn spread's question (function 0) or notes (function 1) with the keyboard open; Save
// (the only way back) writes the text through the drawn spread to its saved record and goes back.
// The text is written too when the app goes to the background or ends.
// Main thread only.
class SpreadEditNotesViewController : public ui::ViewController, public UserSpreadReceiver {
  public:
    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }
    void setFunction(unsigned which) { function = which; }

    std::shared_ptr<UserSpread> userSpread;
    unsigned function = 0;
    std::shared_ptr<ui::TextView> textBox;
    std::shared_ptr<ui::BarButtonItem> saveButton;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void saveButtonSelected();

  private:
    void writeText();

    foundation::ObserverToken appLeaving;
};
