/*
 * Lists saved spreads, either those of one category or every saved spread, and leaves rows,
 * deletion and the segue payload to the shared base. The base's viewDidLoad must run first,
 * because it makes the table that the Edit button toggles.
 */
#include "spreads/screens/SavedSpreadsViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TableView.h"
#include "spreads/SpreadTemplates.h"
#include "spreads/screens/DrawingScreens.h"

void SavedSpreadsViewController::viewDidLoad() {
    SavedSpreadListViewController::viewDidLoad();
    // On iPad a chosen spread opens on the spread master; on other devices it opens on the review
    // screen.
    deviceSegue = DrawingScreens::isPad() ? "toSpreadMasterView" : "reviewSavedSpread";
    const auto category =
        categoryKey ? SpreadTemplates::getInstance().getCategoryName(*categoryKey) : std::nullopt;
    setTitle(category.value_or("All Spreads"));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navigationItem()->setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Edit, [weak](ui::BarButtonItem& item) {
            auto screen = std::dynamic_pointer_cast<SavedSpreadsViewController>(weak.lock());
            if (!screen) {
                return;
            }
            const bool editing = !screen->tableView->isEditing();
            screen->tableView->setEditing(editing, true);
            item.setTitle(editing ? "Done" : "Edit");
        }));
}

void SavedSpreadsViewController::setUpTableViewData() {
    // This is only reached once the store is set, because the base checks tarotSpreads before each
    // call. The result is this screen's own copy of the rows.
    spreadList = categoryKey ? tarotSpreads->getAllSpreadsInCategory(*categoryKey) : tarotSpreads->spreads();
    tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell>
SavedSpreadsViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // No bounds check here: the table only asks for rows below numberOfRowsInSection, which is
    // spreadList's size.
    return spreadCell(table, *spreadList[indexPath.row]);
}

void SavedSpreadsViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                    ui::IndexPath indexPath) {
    if (style == ui::TableViewCellEditingStyle::Delete) {
        deleteShownSpread(spreadList, indexPath);
    }
}

void SavedSpreadsViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.row < spreadList.size()) {
        // The sender is the row's shared spread pointer, which is the type handOverSavedSpread
        // casts the sender back to.
        performSegue(deviceSegue, spreadList[indexPath.row]);
    }
}

void SavedSpreadsViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    handOverSavedSpread(segue, sender);
}
