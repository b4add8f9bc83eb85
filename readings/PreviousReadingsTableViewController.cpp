/*
 * Lists a client's earlier readings in a table built in code, with this controller as its data
 * source and delegate. Each row shows a reading's package and completion date. Selecting a row
 * sends that reading as the segue sender, and prepareForSegue hands it to the read-only reading
 * screen. On iPad inside a split view, appearing runs the default detail segue when the storyboard
 * defines it.
 */
#include "readings/PreviousReadingsTableViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "readings/ClientAssignment.h"
#include "readings/PreviousReadingViewController.h"

unsigned PreviousReadingsTableViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void PreviousReadingsTableViewController::viewDidLoad() {
    if (!previousReadings.empty()) {
        // The title comes from the first reading; with no readings it is left unchanged.
        setTitle(previousReadings.front()->firstname);
    }
    ui::View& root = *view();
    tableView = std::make_shared<ui::TableView>(root.bounds());
    tableView->setName("previousReadingsTable");
    tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // shared_from_this requires the controller to be owned by a shared_ptr already, or it fails.
    auto self = std::static_pointer_cast<PreviousReadingsTableViewController>(shared_from_this());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    root.addSubview(tableView);
}

void PreviousReadingsTableViewController::viewDidAppear(bool) {
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad && splitViewController() &&
        hasSegue(PreviousReadingsDefaultDetail)) {
        performSegue(PreviousReadingsDefaultDetail);
    }
}

std::shared_ptr<ui::TableViewCell>
PreviousReadingsTableViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.row >= previousReadings.size()) {
        return nullptr;
    }
    // The identifier names the exact position, e.g. "CellSection0Row3", so a cell is reused only
    // for that same row.
    const std::string identifier =
        "CellSection" + std::to_string(indexPath.section) + "Row" + std::to_string(indexPath.row);
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, identifier);
    }
    const ClientAssignment& reading = *previousReadings[indexPath.row];
    static const auto medium =
        foundation::DateFormatter::withStyles(foundation::DateStyle::Medium, foundation::DateStyle::None);
    cell->textLabel()->setText(reading.package);
    // A reading without a completion date shows a default-constructed Date instead.
    cell->detailTextLabel()->setText(medium.stringFromDate(reading.completed.value_or(foundation::Date())));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void PreviousReadingsTableViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.row < previousReadings.size()) {
        performSegue(toPreviousClientReading, previousReadings[indexPath.row]);
    }
}

void PreviousReadingsTableViewController::prepareForSegue(ui::StoryboardSegue& segue,
                                                          const std::any& sender) {
    // The any_cast yields null unless the sender is a reading, as with the default detail segue,
    // which sends none; the destination is then left untouched.
    const auto* reading = std::any_cast<std::shared_ptr<ClientAssignment>>(&sender);
    auto destination =
        std::dynamic_pointer_cast<PreviousReadingViewController>(segue.destinationViewController());
    if (destination && reading) {
        destination->assignment = *reading;
    }
}
