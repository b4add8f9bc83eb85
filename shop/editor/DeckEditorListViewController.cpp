/*
 * Implements the shared list: one section holding the subclass's items and, while editing, one
 * adding row after them. Each appearance rereads the items through reloadItems. An empty list
 * switches to editing so the adding row shows; otherwise the table is reloaded with the Edit
 * button in place. Tapping the adding row or committing Insert calls openItem with no index, and
 * committing Delete calls deleteItem and then rereads. On iPad, while the list is on screen,
 * posting reloadNotification reloads the table.
 */
#include "shop/editor/DeckEditorListViewController.h"

#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "shop/editor/DeckEditorScreens.h"

void DeckEditorListViewController::viewDidLoad() {
    // shared_from_this yields a ViewController pointer, so it is cast to pass this object as both
    // data source and delegate.
    auto self = std::dynamic_pointer_cast<DeckEditorListViewController>(shared_from_this());
    tableView = DeckEditorScreens::addTable(view(), self, self, "editorList");
    tableView->setEmptyHint(emptyListHint());
    // The button's closure holds only a weak reference, so the button, which the controller owns,
    // does not keep the controller alive.
    std::weak_ptr<DeckEditorListViewController> weak = self;
    editButton =
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Edit, [weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock()) {
                screen->setEditing(!screen->isEditing(), true);
            }
        });
    navigationItem()->setRightBarButtonItem(editButton);
}

void DeckEditorListViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    reloadItems();
    // Observes only when a subclass has set a name. The token is dropped in viewWillDisappear, so
    // a hidden list no longer reloads.
    if (DeckBrowserScreens::isPad() && !reloadNotification.empty()) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        reloads = foundation::NotificationCenter::defaultCenter().addObserver(
            reloadNotification, [weak](const foundation::Notification&) {
                if (auto screen = std::dynamic_pointer_cast<DeckEditorListViewController>(weak.lock())) {
                    screen->tableView->reloadData();
                }
            });
    }
    // With no items the adding row is the only way forward. setEditing reloads the table itself,
    // so returning early skips nothing needed.
    if (numberOfItems() == 0) {
        setEditing(true, false);
        return;
    }
    navigationItem()->setRightBarButtonItem(editButton);
    tableView->reloadData();
}

void DeckEditorListViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    reloads.reset();
}

unsigned DeckEditorListViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

bool DeckEditorListViewController::isEditing() const {
    // Returns false before viewDidLoad has made the table.
    return tableView && tableView->isEditing();
}

void DeckEditorListViewController::setEditing(bool editing, bool animated) {
    tableView->setEditing(editing, animated);
    editButton->setTitle(editing ? "Done" : "Edit");
    tableView->reloadData();
}

std::size_t DeckEditorListViewController::numberOfRowsInSection(ui::TableView&, std::size_t) {
    // Example: 3 items while editing gives 4 rows, and row 3 equals numberOfItems, so isAddRow
    // treats it as the adding row.
    return numberOfItems() + (isEditing() ? 1 : 0);
}

std::shared_ptr<ui::TableViewCell>
DeckEditorListViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = DeckEditorScreens::cellAt(table, indexPath, ui::TableViewCellStyle::Subtitle);
    // Cells are reused per position, so text and image left by an earlier item are cleared before
    // either kind of row is filled.
    cell->detailTextLabel()->setText("");
    cell->imageView()->setImage(nullptr);
    if (isAddRow(indexPath)) {
        cell->textLabel()->setText(addRowTitle());
        cell->textLabel()->setTextAlignment(ui::TextAlignment::Left);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        return cell;
    }
    configureItemCell(*cell, indexPath.row);
    return cell;
}

ui::TableViewCellEditingStyle
DeckEditorListViewController::editingStyleForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    return isAddRow(indexPath) ? ui::TableViewCellEditingStyle::Insert
                               : ui::TableViewCellEditingStyle::Delete;
}

void DeckEditorListViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                      ui::IndexPath indexPath) {
    if (style == ui::TableViewCellEditingStyle::Insert) {
        openItem(std::nullopt);
        return;
    }
    // The row check keeps a Delete aimed at the adding row, or at a stale row, from reaching
    // deleteItem.
    if (style == ui::TableViewCellEditingStyle::Delete && indexPath.row < numberOfItems()) {
        deleteItem(indexPath.row);
        // Items are reread before the table reloads, so the row count and cells match the list
        // after the deletion.
        reloadItems();
        tableView->reloadData();
    }
}

void DeckEditorListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // The adding row asks for a new item (no index). Any other row opens the item at its row.
    openItem(isAddRow(indexPath) ? std::nullopt : std::optional<std::size_t>(indexPath.row));
}
