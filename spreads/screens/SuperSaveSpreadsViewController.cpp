/*
 * Lists the saved spreads in one of two modes, grouped by category or one row per spread, kept in
 * the preferences and switched by a bar button. On appearing, the mode is read before the base
 * class appears. setUpTableViewData fills the row list for the current mode from the spread store,
 * and the table callbacks, deletion and selection all branch on the same groupSpreads flag.
 * Selecting a group passes its category id to the category list; selecting a spread goes to the
 * phone or pad detail screen.
 */
#include "spreads/screens/SuperSaveSpreadsViewController.h"

#include "app/UserDefaults.h"
#include "platform/services/ImageThumbnails.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "spreads/SpreadTemplates.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/SavedSpreadsViewController.h"

void SuperSaveSpreadsViewController::viewDidLoad() {
    SavedSpreadListViewController::viewDidLoad();
    setTitle("Saved Spreads");
    navigationItem()->setBackButtonTitle("Saved");
    // The button's handler holds the screen weakly, so the button kept in navigationItem does not
    // keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    groupingButton = std::make_shared<ui::BarButtonItem>(
        "Grouped", ui::BarButtonItemStyle::Bordered, [weak](ui::BarButtonItem&) {
            if (auto screen = std::dynamic_pointer_cast<SuperSaveSpreadsViewController>(weak.lock())) {
                screen->groupingButtonSelected();
            }
        });
    navigationItem()->setRightBarButtonItem(groupingButton);
}

void SuperSaveSpreadsViewController::viewWillAppear(bool animated) {
    // Read before the base class appears, so anything it does on appearing already sees the stored
    // mode.
    groupSpreads = UserDefaults::getSavedSpreadsGroupingPref();
    titleGroupingButton();
    SavedSpreadListViewController::viewWillAppear(animated);
}

void SuperSaveSpreadsViewController::titleGroupingButton() {
    groupingButton->setTitle(groupSpreads ? "Grouped" : "Ungrouped");
}

void SuperSaveSpreadsViewController::groupingButtonSelected() {
    groupSpreads = !groupSpreads;
    titleGroupingButton();
    UserDefaults::saveSavedSpreadsGroupingPref(groupSpreads);
    // A list opened while the launch still reads the saved spreads has no store yet: it says "Please
    // wait", and takes its rows in the grouping chosen meanwhile once the store is there.
    if (tarotSpreads) {
        setUpTableViewData();
    }
}

// Needs tarotSpreads to be set, since both branches dereference it. Both row lists are cleared so
// that only the current mode's list holds rows.
void SuperSaveSpreadsViewController::setUpTableViewData() {
    categoryRows.clear();
    spreadRows.clear();
    if (groupSpreads) {
        // Kept for cellForRowAtIndexPath, which looks up category names only in grouped mode.
        templatesManager = &SpreadTemplates::getInstance();
        tarotSpreads->sortSpreadCategories();
        categoryRows = tarotSpreads->categories();
    } else {
        spreadRows = tarotSpreads->spreads();
    }
    tableView->reloadData();
}

std::size_t SuperSaveSpreadsViewController::numberOfRowsInSection(ui::TableView&, std::size_t) {
    return groupSpreads ? categoryRows.size() : spreadRows.size();
}

std::shared_ptr<ui::TableViewCell>
SuperSaveSpreadsViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    if (!groupSpreads) {
        return spreadCell(table, *spreadRows[indexPath.row]);
    }
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
    }
    // A category missing from the counter counts 0, so it shows "0 Spreads". Only a count of
    // exactly 1 is singular: 3 gives "3 Spreads".
    const unsigned category = categoryRows[indexPath.row];
    cell->textLabel()->setText(templatesManager->getCategoryName(category).value_or(""));
    const auto& counts = tarotSpreads->categoryCounter();
    const auto count = counts.find(category);
    const unsigned spreads = count == counts.end() ? 0 : count->second;
    cell->detailTextLabel()->setText(spreads == 1 ? "1 Spread" : std::to_string(spreads) + " Spreads");
    // Through the thumbnails, so that a picture still being made for the row this cell showed
    // before does not land on the group.
    services::ImageThumbnails::showImageForFile(cell->imageView(), {}, {});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void SuperSaveSpreadsViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                        ui::IndexPath indexPath) {
    // Grouped rows stand for whole categories and are never deleted here, matching
    // canEditRowAtIndexPath.
    if (style == ui::TableViewCellEditingStyle::Delete && !groupSpreads) {
        deleteShownSpread(spreadRows, indexPath);
    }
}

void SuperSaveSpreadsViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (groupSpreads) {
        // Both branches check the row against the current list, so a row index from a list that
        // has since been rebuilt selects nothing.
        if (indexPath.row < categoryRows.size()) {
            performSegue("toSaveSpreadsListView", categoryRows[indexPath.row]);
        }
        return;
    }
    if (indexPath.row < spreadRows.size()) {
        performSegue(DrawingScreens::isPad() ? "toSpreadMasterView" : "toSaveSpreadView",
                     spreadRows[indexPath.row]);
    }
}

void SuperSaveSpreadsViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    if (segue.identifier() == "toSaveSpreadsListView") {
        // Yields null when the sender is not an unsigned category id, and then no key is set.
        const auto* category = std::any_cast<unsigned>(&sender);
        auto list = std::dynamic_pointer_cast<SavedSpreadsViewController>(segue.destinationViewController());
        if (list && category) {
            list->setCategoryKey(*category);
        }
        return;
    }
    // Segues to a spread's detail are left to the base class.
    handOverSavedSpread(segue, sender);
}
