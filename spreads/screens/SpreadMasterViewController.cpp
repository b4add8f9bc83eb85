/*
 * Runs the iPad spread master. It fills a grouped table with the spread's type and creation date,
 * question, notes and a readings entry, and puts Delete and Share in the navigation bar, plus Save
 * for a new spread. Row and button actions hold only a weak reference and reach the controller
 * through a cast, so they do nothing once it is gone. Each appearance starts the pane router and
 * the readers subscription, refreshes the cells and segues the spread screen into the detail pane.
 * Reader-count updates arrive through the readers callback and rebuild the readings cell.
 */
#include "spreads/screens/SpreadMasterViewController.h"

#include "app/HelpPopUpViewController.h"
#include "decks/TarotCard.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "spreads/SpreadStoreLinks.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/SpreadDeletion.h"
#include "spreads/screens/SpreadEditNotesViewController.h"
#include "spreads/screens/SpreadNavigation.h"
#include "spreads/screens/SpreadViewController.h"

void SpreadMasterViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("Spread Master");
    if (userSpread) {
        spreadTemplate = SpreadTemplate::initWithDeck(userSpread->type, userSpread->deck);
        // An empty question takes the template's title, so the question row is not blank when a
        // template is found.
        if (userSpread->question.empty() && spreadTemplate) {
            userSpread->question = spreadTemplate->title;
        }
    }
    using Cell = ui::StaticTable;
    spreadTypeDateCell =
        Cell::makeCell(ui::TableViewCellStyle::Subtitle, spreadTemplate ? spreadTemplate->title : "", false,
                       "spreadTypeDateCell");
    if (userSpread) {
        spreadTypeDateCell->detailTextLabel()->setText(
            "Created " +
            foundation::DateFormatter::withStyles(foundation::DateStyle::Medium, foundation::DateStyle::None)
                .stringFromDate(foundation::Date(userSpread->created)));
    }
    questionCell = Cell::makeCell(ui::TableViewCellStyle::Default, "", true, "questionCell");
    questionCell->textLabel()->setNumberOfLines(3);
    notesCell = Cell::makeCell(ui::TableViewCellStyle::Default, "", true, "notesCell");
    notesCell->textLabel()->setNumberOfLines(3);
    tarotReadingsCell = Cell::makeCell(ui::TableViewCellStyle::Subtitle, "", true, "tarotReadingsCell");
    // Actions capture a weak pointer, so the table and bar items, which the controller owns, do
    // not keep it alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // run wraps an action taking the controller into a call with no arguments that first checks
    // the controller still exists.
    const auto run = [weak](auto action) {
        return [weak, action] {
            if (auto self = std::dynamic_pointer_cast<SpreadMasterViewController>(weak.lock())) {
                action(*self);
            }
        };
    };
    rows->sections = {
        {"Spread",
         {{spreadTypeDateCell, {}},
          {questionCell, run([](SpreadMasterViewController& self) { self.performSegue("editQuestion"); })},
          {notesCell, run([](SpreadMasterViewController& self) { self.performSegue("editNotes"); })}}},
        {"Readings", {{tarotReadingsCell, run([](SpreadMasterViewController& self) {
                           // readingSegue is read when the row is tapped, so it follows whatever
                           // loadTarotReadingCell chose last.
                           self.performSegue(self.readingSegue);
                       })}}}};
    addTable("spreadMasterTable");

    const auto item = [&run](const char* title, auto action) {
        auto call = run(action);
        return std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Plain,
                                                   [call](ui::BarButtonItem&) { call(); });
    };
    saveButton = item("Save", [](SpreadMasterViewController& self) { self.saveSpreadButtonClicked(); });
    trashButton = item("Delete", [](SpreadMasterViewController& self) { self.trashSpreadButton(); });
    shareButton = item("Share", [](SpreadMasterViewController& self) { self.shareButtonSelected(); });
    // Save is not among the right items; viewWillAppear puts it on the left, and only for a new
    // spread.
    navigationItem()->setRightBarButtonItems(
        {trashButton, ui::BarButtonItem::fixedSpace(12), shareButton, ui::BarButtonItem::fixedSpace(12)});
}

void SpreadMasterViewController::viewWillAppear(bool animated) {
    SpreadMasterPane::viewWillAppear(animated);
    // start clears the router's earlier observers, so starting it on every appearance does not
    // stack duplicates.
    pane.start(*this, {"toiPadSpreadView", "toCardDetailView", "toSpreadBookmarkWebsite",
                       "toCardFullScreenSpread", "toForecastNumerology"});
    followSpreadReaders();
    // A new spread shows Save in place of the back button, so it is left through Save or Delete
    // instead of Back.
    navigationItem()->setLeftBarButtonItem(newSpread ? saveButton : nullptr);
    navigationItem()->setHidesBackButton(newSpread);
    questionCell->textLabel()->setText(userSpread ? userSpread->question : "");
    // Empty notes show the word Notes as the row text.
    notesCell->textLabel()->setText(userSpread && !userSpread->notes.empty() ? userSpread->notes : "Notes");
    loadTarotReadingCell();
    tableView->reloadData();
}

void SpreadMasterViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Every appearance, including the return from an editor, shows the spread screen in the detail
    // pane again, with the spread as sender.
    performSegue("toiPadSpreadView", userSpread);
}

void SpreadMasterViewController::viewWillDisappear(bool animated) {
    SpreadMasterPane::viewWillDisappear(animated);
    // Covered by its question or notes editor in its own column, the master still answers the
    // pane beside it, whose Done asks for what lay under it; only a master that leaves stops.
    if (!isCoveredInItsStack()) {
        pane.stop();
    }
}

void SpreadMasterViewController::motionShakeEnded() {
    // The help page shown depends on whether the pane currently shows a card.
    HelpPopUpViewController::presentPageHelper(pane.selectedCard ? "CardGuide" : "Spreads", true, *this);
}

// Every appearance makes the master the readers directory's delegate again: a readers or profile
// screen shown in between took it over.
void SpreadMasterViewController::followSpreadReaders() {
    // Without a readers link nothing is followed, and spreadReaderCount keeps its last value.
    const auto follow = SpreadStoreLinks::current().followSpreadReaders;
    if (!follow) {
        return;
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Storing the returned handle replaces the subscription made on the previous appearance.
    readersFollower = follow(userSpread, [weak](std::size_t count) {
        auto self = std::dynamic_pointer_cast<SpreadMasterViewController>(weak.lock());
        // Updates that arrive before the view loads are dropped, because the cells are only made
        // in viewDidLoad.
        if (!self || !self->isViewLoaded()) {
            return;
        }
        self->spreadReaderCount = count;
        self->loadTarotReadingCell();
        self->tableView->reloadData();
    });
}

void SpreadMasterViewController::loadTarotReadingCell() {
    // Priority order: the spread's own readings lead to the readings list; otherwise a named
    // reader leads to that reader's profile; otherwise the readers list is shown with the last
    // reported count. For example, no readings, no reader and 4 readers reported show "Tarot
    // Readers Available" with detail 4.
    if (userSpread && userSpread->readings && !userSpread->readings->empty()) {
        readingSegue = "toSpreadReadingsView";
        tarotReadingsCell->textLabel()->setText("Tarot Readings");
        tarotReadingsCell->detailTextLabel()->setText(std::to_string(userSpread->readings->size()));
        return;
    }
    const auto readerName = SpreadStoreLinks::current().readerName;
    if (userSpread && userSpread->reader && readerName) {
        readingSegue = "toSpreadReaderProfile";
        tarotReadingsCell->textLabel()->setText(readerName(*userSpread->reader) + "'s Reading");
        tarotReadingsCell->detailTextLabel()->setText("");
        return;
    }
    readingSegue = "toSpreadReaders";
    tarotReadingsCell->textLabel()->setText("Tarot Readers Available");
    tarotReadingsCell->detailTextLabel()->setText(std::to_string(spreadReaderCount));
}

void SpreadMasterViewController::saveSpreadButtonClicked() {
    // Level 0 pops to the tarot menu itself.
    SpreadNavigation::returnToTarotMenu(*this, 0);
}

void SpreadMasterViewController::shareButtonSelected() {
    // The spread screen does the sharing when the notification reaches it.
    foundation::NotificationCenter::defaultCenter().post(SpreadViewController::shareNotification);
}

void SpreadMasterViewController::trashSpreadButton() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The deletion is held so that it outlives this call; leave runs when it reports back.
    deletion = SpreadDeletion::start(userSpread, [weak] {
        if (auto self = std::dynamic_pointer_cast<SpreadMasterViewController>(weak.lock())) {
            self->leave();
        }
    });
}

void SpreadMasterViewController::leave() {
    // The spread is released before the screen leaves.
    userSpread.reset();
    if (newSpread) {
        SpreadNavigation::returnToTarotMenu(*this, 0);
    } else if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void SpreadMasterViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto& destination = segue.destinationViewController();
    const std::string& identifier = segue.identifier();
    // Detail-pane segues are prepared by the router and stop here.
    if (pane.prepareForSegue(segue, sender)) {
        return;
    }
    if (auto editor = std::dynamic_pointer_cast<SpreadEditNotesViewController>(destination)) {
        editor->setUserSpread(userSpread);
        // Function 1 edits the notes and 0 edits the question, matching the segue that was taken.
        editor->setFunction(identifier == "editNotes" ? 1 : 0);
    } else if (auto receiver = std::dynamic_pointer_cast<UserSpreadReceiver>(destination)) {
        receiver->setUserSpread(userSpread);
    }
}
