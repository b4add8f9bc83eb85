/*
 * Lists a client's other readings through the base list screen. The overrides supply its rows, the
 * text of each row and the segues to use, and prepareForSegue passes the chosen reading to the
 * read-only reading screen. The title is the first reading's first name; with no readings the
 * title is left unchanged.
 */
#include "readings/screens/PreviousReadingsTableViewController.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Label.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableViewCell.h"
#include "readings/ClientAssignment.h"
#include "readings/screens/PreviousReadingViewController.h"

void PreviousReadingsTableViewController::viewDidLoad() {
    if (!previousReadings.empty()) {
        setTitle(previousReadings.front()->firstname);
    }
    addTable("previousReadingsTable");
}

void PreviousReadingsTableViewController::describe(ui::TableViewCell& cell,
                                                   const ClientAssignment& reading) const {
    // The formatter is built once and shared by every row.
    static const auto medium =
        foundation::DateFormatter::withStyles(foundation::DateStyle::Medium, foundation::DateStyle::None);
    cell.textLabel()->setText(reading.package);
    cell.textLabel()->setAdjustsFontSizeToFitWidth(true);
    // A reading still in progress has no completion date to show (not the first day of 1970).
    cell.detailTextLabel()->setText(reading.completed ? medium.stringFromDate(*reading.completed) : "");
}

void PreviousReadingsTableViewController::prepareForSegue(ui::StoryboardSegue& segue,
                                                          const std::any& sender) {
    // A pointer any_cast yields null instead of throwing when the sender is not a shared
    // ClientAssignment, so any other sender leaves the destination unassigned.
    const auto* reading = std::any_cast<std::shared_ptr<ClientAssignment>>(&sender);
    auto destination =
        std::dynamic_pointer_cast<PreviousReadingViewController>(segue.destinationViewController());
    if (destination && reading) {
        destination->assignment = *reading;
    }
}
