/*
 * Shows the navigation bar each time the pane appears, and clears every observer token when it
 * disappears.
 */
#include "spreads/screens/SpreadMasterPane.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

void SpreadMasterPane::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
}

void SpreadMasterPane::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Observations a subclass keeps in observers last only from one appearance to the next
    // disappearance.
    observers.clear();
}

void SpreadMasterPane::addTable(const std::string& name) {
    tableView = ui::StaticTable::addGroupedTable(rows, *view(), name);
}
