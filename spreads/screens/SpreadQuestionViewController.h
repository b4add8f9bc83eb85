#pragma once

#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "spreads/screens/SpreadRouting.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <memory>

class SpreadTemplate;
namespace ui {
class Button;
class TextView;
} // namespace ui

// The question screen: the user types the question of a new spread, then Continue routes the
// spread on to the card picker, the intuitive deck choice or, with card selection skipped, the
// spread drawn at once. A question never touched leaves the spread's question as it was. On iPad
// the detail pane previews the spread. Main thread only.
class SpreadQuestionViewController : public ui::ViewController,
                                     public ui::DeclaredScreenUse,
                                     public ui::TextViewDelegate,
                                     public UserSpreadReceiver {
  public:
    static const SpreadRouting::Segues segues;
    static constexpr const char* promptText = "Tap here and type the question you bring to the cards.";

    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }

    std::shared_ptr<UserSpread> userSpread;
    bool wasEdited = false;
    bool skipCardSelection = false;
    bool deckSelected = false;
    std::shared_ptr<ui::TextView> questionBox;
    std::shared_ptr<ui::Button> continueButton;
    std::shared_ptr<SpreadTemplate> spreadTemplate;

    // A step of drawing a spread.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void continueButtonSelect();

    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;
};
