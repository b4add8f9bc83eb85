/*
 * Runs the shop's sort and filter screen. The table's filter rows come first, in the order genre,
 * deck type, artist, which matches pickerType 0, 1 and any other value. Picking a filter row fills
 * pickerItems with the catalogue's names and shows a picker. Done then maps the chosen name back
 * to its catalogue ID and writes it into the list's field through filterValue. A sort row writes
 * sortType directly. Both paths pop back, and the list re-reads these fields when it reappears.
 */
#include "shop/screens/DeckSortTableViewController.h"

#include "decks/TarotDeck.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shop/StoreInventory.h"
#include "shop/screens/TarotStoreMasterViewController.h"

#include <algorithm>

namespace {

// 0 gives genres, 1 gives deck types, and every other value gives artists, the same split used by
// filterValue and filterName.
const std::map<unsigned, std::string>& tableFor(unsigned pickerType) {
    const StoreInventory& inventory = StoreInventory::getInstance();
    return pickerType == 0 ? inventory.genres : pickerType == 1 ? inventory.deckTypes : inventory.artists;
}

} // namespace

// The three names start from the list's current IDs. If the list is already gone, ID 0 is looked
// up instead.
void DeckSortTableViewController::viewDidLoad() {
    setTitle("Sort & Filter");
    const auto shop = list.lock();
    const StoreInventory& inventory = StoreInventory::getInstance();
    genreName = inventory.getGenreNameWithID(shop ? shop->genre : 0);
    deckTypeName = inventory.getDeckTypeNameWithID(shop ? shop->deckType : 0);
    artistName = inventory.getArtistWithID(shop ? shop->artistFilter : 0);
    // The screen acts as both data source and delegate of its own table, so it must already be
    // owned by a shared_ptr when it loads.
    auto self = std::dynamic_pointer_cast<DeckSortTableViewController>(shared_from_this());
    tableView = ui::TableView::addTo(*view(), "sortTable", ui::TableViewStyle::Plain, self, self);
    tableView->reloadData();
    foundation::Analytics::shared().screen("Sort Decks Shop");
}

// Points into the shop list's own field, so writing through it changes the list in place. Returns
// null once the list has been released, and callers must check for that.
unsigned* DeckSortTableViewController::filterValue() const {
    const auto shop = list.lock();
    if (!shop) {
        return nullptr;
    }
    return pickerType == 0 ? &shop->genre : pickerType == 1 ? &shop->deckType : &shop->artistFilter;
}

std::string* DeckSortTableViewController::filterName() {
    return pickerType == 0 ? &genreName : pickerType == 1 ? &deckTypeName : &artistName;
}

std::shared_ptr<ui::TableViewCell>
DeckSortTableViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // Each row gets its own reuse identifier, so a dequeued cell only ever comes back for the same
    // row and keeps that row's style.
    const std::string identifier =
        "Cell" + std::to_string(indexPath.section) + "-" + std::to_string(indexPath.row);
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    }
    const auto shop = list.lock();
    const unsigned row = static_cast<unsigned>(indexPath.row);
    const std::string title = TarotDeck::titleForSort(row);
    bool checked = false;
    // A filter row shows the chosen name in brackets and is checked while its ID is non-zero,
    // meaning a filter is set. For example, genre 4 with name "Classic" reads "<title> -
    // [Classic]" with a checkmark.
    if (row <= TarotStoreMasterViewController::ArtistFilter) {
        const std::string names[] = {genreName, deckTypeName, artistName};
        const unsigned values[] = {shop ? shop->genre : 0, shop ? shop->deckType : 0,
                                   shop ? shop->artistFilter : 0};
        cell->textLabel()->setText(title + " - [" + names[row] + "]");
        checked = values[row] != 0;
    } else {
        cell->textLabel()->setText(title);
        // A sort row is checked only when it is the list's current sort. This works because sort
        // rows use their row number as the sortType value.
        checked = shop && shop->sortType == row;
    }
    cell->setAccessoryType(checked ? ui::TableViewCellAccessoryType::Checkmark
                                   : ui::TableViewCellAccessoryType::None);
    return cell;
}

void DeckSortTableViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const unsigned row = static_cast<unsigned>(indexPath.row);
    // A filter row only opens the picker. Nothing changes until Done is tapped.
    if (row <= TarotStoreMasterViewController::ArtistFilter) {
        pickerType = row;
        showPicker();
        return;
    }
    // The row number itself becomes the list's sortType. If the list is gone, the screen still
    // pops back.
    if (auto shop = list.lock()) {
        shop->sortType = row;
    }
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
    foundation::Analytics::shared().event("Decks", "Shop Sorted", TarotDeck::titleForSort(row));
}

std::string DeckSortTableViewController::titleForRow(ui::PickerView&, std::size_t row, std::size_t) {
    return row < pickerItems.size() ? pickerItems[row] : std::string();
}

void DeckSortTableViewController::showPicker() {
    pickerItems.clear();
    // The catalogue map is walked in ascending ID order, so picker row i holds the i-th name by
    // ID, not the ID itself.
    for (const auto& [id, name] : tableFor(pickerType)) {
        pickerItems.push_back(name);
    }
    // An empty catalogue table shows no picker and no Done button, and the screen stays as it is.
    if (pickerItems.empty()) {
        return;
    }
    // The table scrolls to the top first so the picker, added over the view, covers the rows from
    // the top.
    tableView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, true);
    if (sortPicker) {
        sortPicker->removeFromSuperview();
    }
    auto self = std::dynamic_pointer_cast<DeckSortTableViewController>(shared_from_this());
    sortPicker = ui::PickerView::addTo(*view(), "sortPicker", 216, self, self);
    // Preselects the current filter's name if it is among the items. Otherwise the picker keeps
    // its default row.
    const auto current = std::find(pickerItems.begin(), pickerItems.end(), *filterName());
    if (current != pickerItems.end()) {
        sortPicker->selectRow(static_cast<std::size_t>(current - pickerItems.begin()), 0);
    }
    // The button holds the screen only weakly, so it does not keep the screen alive through its
    // own navigation item.
    doneButton = std::make_shared<ui::BarButtonItem>("Done", ui::BarButtonItemStyle::Done,
                                                     [weak = std::weak_ptr(self)](ui::BarButtonItem&) {
                                                         if (auto screen = weak.lock()) {
                                                             screen->doneDeckSelection();
                                                         }
                                                     });
    navigationItem()->setRightBarButtonItem(doneButton);
}

void DeckSortTableViewController::doneDeckSelection() {
    std::string label;
    // With no picker, or no selected row, nothing is written, but the picker still closes and the
    // screen still pops.
    const long row = sortPicker ? sortPicker->selectedRowInComponent(0) : -1;
    if (row >= 0 && static_cast<std::size_t>(row) < pickerItems.size()) {
        const std::string& name = pickerItems[static_cast<std::size_t>(row)];
        const auto& table = tableFor(pickerType);
        // Maps the name back to its ID. If two entries share a name, the first one in ID order
        // wins. If none matches, 0 is written, which clears the filter.
        const auto key = std::find_if(table.begin(), table.end(),
                                      [&name](const auto& entry) { return entry.second == name; });
        // A released list leaves the IDs untouched, but the name below is still recorded for this
        // screen.
        if (unsigned* value = filterValue()) {
            *value = key == table.end() ? 0 : key->first;
        }
        *filterName() = name;
        static const char* const prefixes[] = {"Genre: ", "DeckType: ", "Artist: "};
        label = prefixes[pickerType] + name;
        tableView->reloadData();
    }
    // Removes the picker and the Done button before popping, so a reopened picker always starts
    // fresh.
    closePicker();
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
    // Only a change that was actually written is logged.
    if (!label.empty()) {
        foundation::Analytics::shared().event("Decks", "Shop Sorted", label);
    }
}

// Safe to call with no picker showing. It still clears the right bar button.
void DeckSortTableViewController::closePicker() {
    if (sortPicker) {
        sortPicker->removeFromSuperview();
        sortPicker.reset();
    }
    navigationItem()->setRightBarButtonItem(nullptr);
    doneButton.reset();
}
