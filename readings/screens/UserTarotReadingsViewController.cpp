/*
 * Shows the store's sorted readings in a table that the screen builds itself, serving as that
 * table's data source and delegate and as the store's readings observer. The rows always come from
 * the local `readings` copy, which is re-read from the store on each appearance and whenever the
 * store reports a changed list. Per-reading reports only redraw the rows. The screen observes the
 * store and the pop-up notification from viewDidAppear until viewWillDisappear, and a delete goes
 * through the local copy first, then the store, then the table.
 */
#include "readings/screens/UserTarotReadingsViewController.h"

#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PaneHeading.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/StoryboardSegue.h"
#include "readings/TarotReadings.h"
#include "readings/screens/ReadingPopUpViewController.h"
#include "readings/screens/ReadingTableViewCell.h"
#include "readings/screens/TarotReadingViewController.h"

void UserTarotReadingsViewController::viewDidLoad() {
    setTitle("My Readings");
    const auto root = view();
    tableView = std::make_shared<ui::TableView>(root->bounds());
    tableView->setName("readingsTable");
    tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // shared_from_this needs the controller to be owned by a shared_ptr by the time the view
    // loads, since the table and the button both take pointers to it.
    const auto self = std::static_pointer_cast<UserTarotReadingsViewController>(shared_from_this());
    tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    root->addSubview(tableView);
    tableView->setEmptyHint("You have no readings yet.\nAsk a reader from Readers or Specialized Readings.");
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Edit, [weak = std::weak_ptr(self)](ui::BarButtonItem& item) {
            if (const auto screen = weak.lock()) {
                const bool editing = !screen->tableView->isEditing();
                screen->tableView->setEditing(editing, true);
                item.setTitle(editing ? "Done" : "Edit");
            }
        }));
    foundation::Analytics::shared().screen("User Tarot Readings List");
    // Sits in viewDidLoad, so it runs once per loaded view rather than on every appearance like
    // the refreshes below.
    TarotReadings::getInstance().uploadAllReadings();
}

void UserTarotReadingsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // On iPad the pane beside the list would still show the screen that opened it.
    if (const auto split = splitViewController()) {
        split->showDetailViewController(ui::PaneHeading::hintPane(
            title(), "Choose a reading in the list to follow its conversation with your reader."));
    }
    // Re-reads the store before the screen shows, so rows deleted or changed elsewhere are gone
    // before the first frame.
    readingsListUpdated();
}

void UserTarotReadingsViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    auto& store = TarotReadings::getInstance();
    store.addReadingsObserver(std::static_pointer_cast<UserTarotReadingsViewController>(shared_from_this()));
    // The list asked for every reading as it loaded; an answer that came while the list slid in
    // reached no observer, so the list reads the store again now that it listens.
    readingsListUpdated();
    // Comes after the observer is added, so every readingHasUpdate or readingHasNoUpdate answer
    // reaches this screen.
    store.checkAllReadingsForUpdates();
    // A reading's pop-up covers the list without it disappearing, and takes the store's updates
    // while it shows: once it has gone, the list shows what changed and listens again.
    popUpClosed = foundation::NotificationCenter::defaultCenter().addObserver(
        ReadingPopUpViewController::displayShuffledDeckNotification,
        [weak = weak_from_this()](const foundation::Notification&) {
            if (const auto screen = std::static_pointer_cast<UserTarotReadingsViewController>(weak.lock())) {
                TarotReadings::getInstance().addReadingsObserver(screen);
                screen->readingsListUpdated();
            }
        });
}

void UserTarotReadingsViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Dropping the token ends the callback, so a pop-up closing while the list is hidden cannot
    // add the list back as an observer after the next line removes it.
    popUpClosed.reset();
    TarotReadings::getInstance().removeReadingsObserver();
}

std::size_t UserTarotReadingsViewController::numberOfRowsInSection(ui::TableView&, std::size_t) {
    // The count is taken from the local copy, so any change to `readings` must reach the table in
    // the same step, as commitEditingStyle does.
    return readings.size();
}

std::shared_ptr<ui::TableViewCell>
UserTarotReadingsViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // The dynamic cast yields null both when nothing can be reused and when the reused cell has
    // another type, and either case builds a new cell.
    auto cell = std::dynamic_pointer_cast<ReadingTableViewCell>(
        table.dequeueReusableCell(ReadingTableViewCell::reuseIdentifier));
    if (!cell) {
        cell = std::make_shared<ReadingTableViewCell>();
    }
    // No bounds check here: the row is below readings.size() because the table got its row count
    // from that size.
    cell->setReading(readings[indexPath.row]);
    return cell;
}

double UserTarotReadingsViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // Each row's height comes from its own reading, so rows can differ in height.
    return ReadingTableViewCell::heightForCellWithReading(*readings[indexPath.row]);
}

void UserTarotReadingsViewController::commitEditingStyle(ui::TableView& table,
                                                         ui::TableViewCellEditingStyle style,
                                                         ui::IndexPath indexPath) {
    // Only deletions are handled, and a row past the end of the list changes nothing.
    if (style != ui::TableViewCellEditingStyle::Delete || indexPath.row >= readings.size()) {
        return;
    }
    // The pointer is kept before erase drops the vector's reference, so the store gets the reading
    // that was removed.
    const auto deleted = readings[indexPath.row];
    readings.erase(readings.begin() + static_cast<std::ptrdiff_t>(indexPath.row));
    TarotReadings::getInstance().deleteReading(deleted);
    // Runs after the erase, so the table already sees one row fewer: deleting row 1 of 3 leaves 2
    // readings when the table asks again.
    table.deleteRows({indexPath});
}

void UserTarotReadingsViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // The index path travels as the segue's sender, and prepareForSegue reads it back.
    performSegue(toReadingConversationView, indexPath);
}

void UserTarotReadingsViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto conversation =
        std::dynamic_pointer_cast<TarotReadingViewController>(segue.destinationViewController());
    // The pointer form of any_cast yields null instead of throwing when the sender holds something
    // else. The row check covers a list that shrank between the tap and the segue.
    const auto* indexPath = std::any_cast<ui::IndexPath>(&sender);
    if (conversation && indexPath && indexPath->row < readings.size()) {
        conversation->setReading(readings[indexPath->row]);
    }
}

void UserTarotReadingsViewController::readingsListUpdated() {
    // Replaces the whole copy, so the order is whatever the store's sort returns.
    readings = TarotReadings::getInstance().sortedReadingsList();
    tableView->reloadData();
}

void UserTarotReadingsViewController::readingHasUpdate(const std::shared_ptr<TarotReading>&) {
    // The list is not re-read here; the rows are redrawn from the readings the screen already
    // holds.
    tableView->reloadData();
}

void UserTarotReadingsViewController::readingHasNoUpdate(const std::shared_ptr<TarotReading>&) {
    tableView->reloadData();
}
