/*
 * Shows the spread being drawn as a two-section static table and steers the iPad detail pane
 * through deck choice and card picking. viewDidAppear opens either the intuitive deck choice or
 * the picker, depending on the user setting. A deck-selected notification then moves the pane on
 * to the picker. The Shuffle button either asks the shown picker for its options by notification
 * or reopens deck choice. A cards-selected notification from the picker drops both observers and
 * segues to the spread master. viewWillAppear subscribes them again if they were dropped.
 */
#include "spreads/screens/ShuffledDeckMasterViewController.h"

#include "app/MorvaneUtilities.h"
#include "app/UserDefaults.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TableView.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/IntuitiveDeckSelectViewController.h"
#include "spreads/screens/ShuffledDeckViewController.h"
#include "spreads/screens/SpreadRouting.h"

void ShuffledDeckMasterViewController::viewDidLoad() {
    setTitle("Draw Cards");
    // Without a user spread the two value cells stay blank.
    const auto spreadTemplate =
        userSpread ? SpreadTemplate::initWithDeck(userSpread->type, userSpread->deck) : nullptr;
    using Cell = ui::StaticTable;
    spreadTypeCell = Cell::makeCell(ui::TableViewCellStyle::Value1, "Spread", false, "spreadTypeCell");
    spreadTypeCell->detailTextLabel()->setText(spreadTemplate ? spreadTemplate->title : "");
    numberOfCardsCell = Cell::makeCell(ui::TableViewCellStyle::Value1, "Cards", false, "numberOfCardsCell");
    numberOfCardsCell->detailTextLabel()->setText(spreadTemplate ? std::to_string(spreadTemplate->numcards)
                                                                 : "");
    // A question made only of blanks counts as none and shows the gray placeholder.
    const std::string question = MorvaneUtilities::trimmedBlanks(userSpread ? userSpread->question : "");
    questionCell = Cell::makeCell(ui::TableViewCellStyle::Default,
                                  question.empty() ? "No question asked" : question, false, "questionCell");
    questionCell->textLabel()->setNumberOfLines(3);
    if (question.empty()) {
        questionCell->textLabel()->setTextColor(ui::Color::grayColor());
    }
    rows->sections = {{"Spread", {{spreadTypeCell, {}}, {numberOfCardsCell, {}}}},
                      {"Question", {{questionCell, {}}}}};
    // The sections are set before the table is added, so the table's first load already has its
    // three cells.
    addTable("cardPickingMasterTable");
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Shuffle", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = std::dynamic_pointer_cast<ShuffledDeckMasterViewController>(weak.lock())) {
                self->shuffledButtonPressed();
            }
        }));
    startObserving();
}

void ShuffledDeckMasterViewController::startObserving() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Wraps a member handler in a notification callback that holds the screen weakly, so a
    // notification that arrives after the screen is gone does nothing.
    const auto on = [weak](void (ShuffledDeckMasterViewController::*handler)()) {
        return [weak, handler](const foundation::Notification&) {
            if (auto self = std::dynamic_pointer_cast<ShuffledDeckMasterViewController>(weak.lock())) {
                ((*self).*handler)();
            }
        };
    };
    auto& centre = foundation::NotificationCenter::defaultCenter();
    // Dropping the old tokens first keeps a second call from subscribing each handler twice.
    observers.clear();
    observers.push_back(centre.addObserver(ShuffledDeckViewController::cardsSelectedNotification,
                                           on(&ShuffledDeckMasterViewController::userSelectedSpreadCards)));
    observers.push_back(centre.addObserver(IntuitiveDeckSelectViewController::deckSelectedNotification,
                                           on(&ShuffledDeckMasterViewController::userSelectedSpreadDeck)));
}

void ShuffledDeckMasterViewController::viewWillAppear(bool animated) {
    SpreadMasterPane::viewWillAppear(animated);
    // The observers are cleared once cards are selected, so coming back to this screen subscribes
    // them again.
    if (observers.empty()) {
        startObserving();
    }
    tableView->reloadData();
}

void ShuffledDeckMasterViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // This runs on every appearance, so returning to the master reopens the chosen first step in
    // the detail pane.
    currentViewIsShuffledCards = !UserDefaults::getIntuitiveDeckSelection();
    performSegue(currentViewIsShuffledCards ? "toiPadShuffledDeck" : "toiPadIntuitiveDeckSelect", userSpread);
}

void ShuffledDeckMasterViewController::userSelectedSpreadDeck() {
    currentViewIsShuffledCards = true;
    performSegue("toiPadShuffledDeck", userSpread);
}

void ShuffledDeckMasterViewController::shuffledButtonPressed() {
    if (currentViewIsShuffledCards) {
        // The picker listens for this only while it is on screen, and answers with its options
        // minus Cancel Reading.
        foundation::NotificationCenter::defaultCenter().post(ShuffledDeckViewController::optionsNotification);
        return;
    }
    performSegue("toiPadIntuitiveDeckSelect", userSpread);
}

void ShuffledDeckMasterViewController::userSelectedSpreadCards() {
    // Unsubscribed before leaving, so a repeated notification cannot perform the segue a second
    // time.
    observers.clear();
    performSegue("toSpreadMaster", userSpread);
}

void ShuffledDeckMasterViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    SpreadRouting::handOver(segue, sender);
    // The reading is passed on only to the picker; other destinations get just what SpreadRouting
    // hands over.
    if (const auto picker =
            std::dynamic_pointer_cast<ShuffledDeckViewController>(segue.destinationViewController())) {
        picker->setForReading(forReading);
    }
}
