#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/StaticTable.h"
#include "platform/ui/ViewController.h"
#include "spreads/UserSpreadReceiver.h"

#include <memory>
#include <vector>

namespace ui {
class TableView;
class TableViewCell;
} // namespace ui

// The iPad card-picking master: the spread's type, number of cards and question beside the detail
// pane, which shows the intuitive deck choice (when that setting is on) and then the card picker.
// Its shuffle button asks the picker for its options. When the cards are complete it moves on to
// the spread master with the new spread. Main thread only.
class ShuffledDeckMasterViewController : public ui::ViewController, public UserSpreadReceiver {
  public:
    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }

    std::shared_ptr<UserSpread> userSpread;
    bool currentViewIsShuffledCards = false;
    std::shared_ptr<ui::TableViewCell> spreadTypeCell;
    std::shared_ptr<ui::TableViewCell> numberOfCardsCell;
    std::shared_ptr<ui::TableViewCell> questionCell;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override { return ui::OrientationMaskLandscape; }

    void shuffledButtonPressed();
    void userSelectedSpreadCards();
    void userSelectedSpreadDeck();

  private:
    void startObserving();

    std::shared_ptr<ui::StaticTable> rows = std::make_shared<ui::StaticTable>();
    std::vector<foundation::ObserverToken> observers;
};
