/*
 * Shows a list of readings as a plain table of subtitle cells, one per entry of `listed()`.
 * Selecting a row follows `openingSegue` with that reading. On iPad in a split view, each
 * appearance opens the default detail.
 */
#include "readings/screens/ClientAssignmentListViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

unsigned ClientAssignmentListViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void ClientAssignmentListViewController::addTable(const std::string& name) {
    auto self = std::static_pointer_cast<ClientAssignmentListViewController>(shared_from_this());
    // The controller is both data source and delegate of the table.
    tableView = ui::TableView::addTo(*view(), name, ui::TableViewStyle::Plain, self, self);
    // A table loads its rows only when asked: a list handed its readings before it loads shows them.
    tableView->reloadData();
}

void ClientAssignmentListViewController::viewDidAppear(bool) {
    // This runs at every appearance, so returning to the list opens the default detail again.
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad && splitViewController() &&
        hasSegue(defaultDetailSegue())) {
        performSegue(defaultDetailSegue());
    }
}

std::shared_ptr<ui::TableViewCell>
ClientAssignmentListViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    const auto& readings = listed();
    // A row past the end of the list gets no cell.
    if (indexPath.row >= readings.size()) {
        return nullptr;
    }
    // The identifier is unique to each section and row, so a cell is reused only for the same
    // position.
    const std::string identifier =
        "CellSection" + std::to_string(indexPath.section) + "Row" + std::to_string(indexPath.row);
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, identifier);
    }
    describe(*cell, *readings[indexPath.row]);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void ClientAssignmentListViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                                 ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto& readings = listed();
    // A tap on a row that no longer exists in the list does nothing.
    if (indexPath.row < readings.size()) {
        performSegue(openingSegue(), readings[indexPath.row]);
    }
}
