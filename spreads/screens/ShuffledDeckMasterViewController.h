#pragma once

#include "platform/ui/DeclaredScreenUse.h"
#include "spreads/screens/SpreadMasterPane.h"

#include <memory>
#include <utility>

class TarotReading;

namespace ui {
class TableViewCell;
} // namespace ui

// The iPad card-picking master: the spread's type, number of cards and question beside the detail
// pane, which shows the intuitive deck choice (when that setting is on) and then the card picker.
// Its shuffle button asks the picker for its options. When the cards are complete it moves on to
// the spread master with the new spread. Main thread only.
class ShuffledDeckMasterViewController : public SpreadMasterPane, public ui::DeclaredScreenUse {
  public:
    bool currentViewIsShuffledCards = false;
    std::shared_ptr<ui::TableViewCell> spreadTypeCell;
    std::shared_ptr<ui::TableViewCell> numberOfCardsCell;
    std::shared_ptr<ui::TableViewCell> questionCell;
    // The reading whose reader asked for the spread, handed on to the picker.
    std::shared_ptr<TarotReading> forReading;

    void setForReading(std::shared_ptr<TarotReading> reading) { forReading = std::move(reading); }

    // A step of drawing a spread.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    void shuffledButtonPressed();
    void userSelectedSpreadCards();
    void userSelectedSpreadDeck();

  private:
    void startObserving();
};
