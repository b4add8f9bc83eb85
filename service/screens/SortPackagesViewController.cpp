/*
 * Lets the user choose how the packages list is sorted and filtered. Every choice is written into
 * `choice`, the shared PackageSortChoice. Rows 0 to 3 set sortType directly. Row 4 opens a picker
 * built from the catalogue's medium dictionary, and its Done button sets mediumFilter. Both paths
 * leave by popping this screen off the navigation stack.
 */
#include "service/screens/SortPackagesViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "service/marketplace/ReadingPackages.h"
#include "service/screens/MarketplaceScreens.h"

#include <algorithm>

using foundation::jsonInteger;
using foundation::jsonMember;
using foundation::jsonText;

unsigned SortPackagesViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void SortPackagesViewController::viewDidLoad() {
    setTitle("Sort & Filter");
    const auto& mediums = ReadingPackages::getInstance({}).mediums;
    // A mediums value that is not an object becomes an empty object. "All" is added only when at
    // least one medium exists, so an empty catalogue leaves pickerItems empty and the picker never
    // opens.
    mediumDictionary = mediums.is_object() ? mediums : foundation::Json::object();
    if (!mediumDictionary.empty()) {
        // Key "0" matches a mediumFilter of 0, which cellForRowAtIndexPath treats as no filter.
        mediumDictionary["0"] = {{"id", "0"}, {"title", "All"}};
    }
    auto self = std::static_pointer_cast<SortPackagesViewController>(shared_from_this());
    tableView = MarketplaceScreens::addTable(self, "sortTable");
    tableView->reloadData();
    foundation::Analytics::shared().screen("Sort Packages");
}

std::shared_ptr<ui::TableViewCell>
SortPackagesViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // A new cell is built for every call, with an identifier per section and row.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle,
                                                    "Cell" + std::to_string(indexPath.section) + "-" +
                                                        std::to_string(indexPath.row));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    const auto row = static_cast<unsigned>(indexPath.row);
    // Rows 0 to 3 are checked when their index equals the stored sortType.
    bool checked = row == choice->sortType;
    std::string title = ReadingPackages::titleForSort(row);
    // The medium row shows the chosen medium's title: mediumFilter 2 with title "X" gives "<sort
    // title> - [X]". An id with no title shows "All". This row is checked whenever a filter is
    // set, whatever sortType holds.
    if (row == 4) {
        const std::string medium =
            jsonText(jsonMember(jsonMember(mediumDictionary, std::to_string(choice->mediumFilter)), "title"));
        title += " - [" + (medium.empty() ? std::string("All") : medium) + "]";
        checked = choice->mediumFilter != 0;
    }
    cell->textLabel()->setText(title);
    cell->setAccessoryType(checked ? ui::TableViewCellAccessoryType::Checkmark
                                   : ui::TableViewCellAccessoryType::None);
    return cell;
}

void SortPackagesViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // The medium row changes neither sortType nor the screen; only Done leaves from the picker.
    if (indexPath.row == 4) {
        showMediumPicker();
        return;
    }
    choice->sortType = static_cast<unsigned>(indexPath.row);
    foundation::Analytics::shared().event("Packages", "Sorted",
                                          ReadingPackages::titleForSort(choice->sortType));
    leave();
}

void SortPackagesViewController::showMediumPicker() {
    pickerItems.clear();
    // Entries that are not objects are skipped. The list is rebuilt even when a picker is already
    // shown.
    for (const auto& [key, medium] : mediumDictionary.items()) {
        if (medium.is_object()) {
            pickerItems.push_back(medium);
        }
    }
    // An open picker is not replaced, which stops a second tap from adding another.
    if (pickerItems.empty() || sortPicker) {
        return;
    }
    // Sorting by numeric id puts "All" (id 0) first. The stable sort keeps entries with equal ids
    // in dictionary order.
    std::stable_sort(pickerItems.begin(), pickerItems.end(), [](const auto& a, const auto& b) {
        return jsonInteger(jsonMember(a, "id")) < jsonInteger(jsonMember(b, "id"));
    });
    tableView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, true);
    auto self = std::static_pointer_cast<SortPackagesViewController>(shared_from_this());
    sortPicker = ui::PickerView::addTo(*view(), "sortPicker", 216, self, self);
    // The current filter's row is preselected. If no id matches, the picker keeps its own default
    // row.
    for (std::size_t row = 0; row < pickerItems.size(); ++row) {
        if (jsonInteger(jsonMember(pickerItems[row], "id")) == choice->mediumFilter) {
            sortPicker->selectRow(row, 0);
        }
    }
    doneButton = MarketplaceScreens::barButton("Done", self, &SortPackagesViewController::donePicking);
    navigationItem()->setRightBarButtonItem(doneButton);
}

std::string SortPackagesViewController::titleForRow(ui::PickerView&, std::size_t row, std::size_t) {
    return row < pickerItems.size() ? jsonText(jsonMember(pickerItems[row], "title")) : std::string();
}

void SortPackagesViewController::donePicking() {
    if (!sortPicker) {
        return;
    }
    const long row = sortPicker->selectedRowInComponent(0);
    // A selected row outside pickerItems changes nothing, but the screen still closes.
    if (row >= 0 && static_cast<std::size_t>(row) < pickerItems.size()) {
        const auto& medium = pickerItems[static_cast<std::size_t>(row)];
        const long long id = jsonInteger(jsonMember(medium, "id"));
        // Ids of 0 or less are stored as 0, which means all media.
        choice->mediumFilter = id > 0 ? static_cast<unsigned>(id) : 0;
        foundation::Analytics::shared().event("Packages", "Sorted",
                                              "Genre: " + jsonText(jsonMember(medium, "title")));
    }
    tableView->reloadData();
    sortPicker->removeFromSuperview();
    sortPicker.reset();
    navigationItem()->setRightBarButtonItem(nullptr);
    // Leaves even when no valid row was chosen.
    leave();
}

void SortPackagesViewController::leave() {
    // Without a navigation controller the screen stays where it is.
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
