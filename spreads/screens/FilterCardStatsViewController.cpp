/*
 * Offers a fixed list of suit filters, one row for each entry of `suites`. Choosing a row writes
 * its index into the shared filter that `setSuite` handed over, then pops back. Because the caller
 * keeps the same `shared_ptr`, it reads the new value when it reappears.
 */
#include "spreads/screens/FilterCardStatsViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

void FilterCardStatsViewController::viewDidLoad() {
    setTitle("Filter");
    auto self = std::dynamic_pointer_cast<FilterCardStatsViewController>(shared_from_this());
    tableView = ui::TableView::addTo(*view(), "filterTable", ui::TableViewStyle::Plain, self, self);
    tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell>
FilterCardStatsViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    const std::string identifier =
        "Cell" + std::to_string(indexPath.section) + "-" + std::to_string(indexPath.row);
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    }
    cell->textLabel()->setText(suites[indexPath.row]);
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    // The row equal to the current filter gets the checkmark. No row is checked if no filter was
    // handed over.
    const bool chosen = suite && *suite == indexPath.row;
    cell->setAccessoryType(chosen ? ui::TableViewCellAccessoryType::Checkmark
                                  : ui::TableViewCellAccessoryType::None);
    return cell;
}

// The filter is written only when one was handed over and the row is in range. The screen is
// popped in every case.
void FilterCardStatsViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (suite && indexPath.row < suites.size()) {
        *suite = static_cast<unsigned>(indexPath.row);
    }
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
