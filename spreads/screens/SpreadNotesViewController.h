#pragma once

#include "platform/ui/ViewController.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <memory>

namespace ui {
class TextView;
}

// A drawn spread's question and notes, each in a box; tapping a box opens its editor. Refreshes
// its texts each time it appears, so edits show when the editor closes. Main thread only.
class SpreadNotesViewController : public ui::ViewController, public UserSpreadReceiver {
  public:
    static constexpr const char* questionPlaceholder = "Tap here to add a question for your spread";
    static constexpr const char* notesPlaceholder = "Tap here to add your notes on your spread";

    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }

    std::shared_ptr<UserSpread> userSpread;
    // 0 the question, 1 the notes: the box tapped last.
    unsigned function = 0;
    std::shared_ptr<ui::TextView> questionBox;
    std::shared_ptr<ui::TextView> notesBox;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    // Tag 1: the question box; tag 2: the notes box; other tags do nothing.
    void boxTapped(int tag);
};
