/*
 * Lists the user's favourite spread templates, which are read from the preferences each time the
 * screen appears, and starts a spread when one is tapped. In editing mode rows can be deleted,
 * reordered and added. Added spreads come from a picker over `otherSpreads`, the templates that
 * are not favourites. Three lists stay in step: `favSpreads` holds known ids in display order,
 * `otherSpreads` holds every other template id, and `unknownFavourites` holds stored entries this
 * device cannot show. `storeFavourites` writes the first and last lists back. Delegate callbacks
 * reach the screen through `shared_from_this`, while button closures hold it only weakly.
 */
#include "spreads/screens/FavouriteSpreadsViewController.h"

#include "app/Collections.h"
#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/SpreadTemplates.h"
#include "spreads/UserSpreads.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/SpreadTemplatePreViewController.h"

#include <algorithm>
#include <charconv>

namespace {

// Accepts only text that is entirely a decimal number fitting in `unsigned`. For example, "12"
// gives 12, while "12a", "-3", " 7" and any value too large for `unsigned` give nullopt.
std::optional<unsigned> decimalNumber(const std::string& text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

constexpr double pickerHeight = 216;

} // namespace

unsigned FavouriteSpreadsViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

// The deck and the two card-selection settings are read once here and reused by every spread
// started later. `deckSelected` is true when card selection is skipped or intuitive deck selection
// is off.
void FavouriteSpreadsViewController::viewDidLoad() {
    templatesManager = &SpreadTemplates::getInstance();
    foundation::Analytics::shared().screen("Favourite Spreads");
    deck = TarotDecks::getInstance().getSelectedDeck();
    skipCardSelection = UserDefaults::getSkipTarotCardSelection();
    deckSelected = skipCardSelection || !UserDefaults::getIntuitiveDeckSelection();
    setTitle("Favourites");

    // The same shared pointer is both data source and delegate of the table, so the screen must
    // already be owned by a `shared_ptr` when it loads.
    auto self = std::dynamic_pointer_cast<FavouriteSpreadsViewController>(shared_from_this());
    tableView = ui::TableView::addTo(*view(), "favouritesTable", ui::TableViewStyle::Plain, self, self);
    tableView->setEmptyHint("You have no favourite spreads yet.\nTap Edit, then Add Spread, to keep the "
                            "spreads you draw most at hand.");

    // The screen owns these buttons, and the buttons own their closures. Capturing the screen
    // weakly avoids an ownership cycle, and a tap after the screen is gone does nothing.
    std::weak_ptr<FavouriteSpreadsViewController> weak = self;
    // Turns a member function into a button handler, so Save and Cancel share a single
    // weak-capture wrapper.
    auto action = [weak](void (FavouriteSpreadsViewController::*method)()) {
        return [weak, method](ui::BarButtonItem&) {
            if (auto screen = weak.lock()) {
                ((*screen).*method)();
            }
        };
    };
    editButton =
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Edit, [weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock()) {
                screen->setEditing(!screen->isEditing(), true);
            }
        });
    saveButton = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Save,
                                                     action(&FavouriteSpreadsViewController::savePicker));
    cancelButton = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel,
                                                       action(&FavouriteSpreadsViewController::cancelPicker));
}

bool FavouriteSpreadsViewController::knowsTemplate(unsigned spreadID) const {
    return templatesManager->getTemplateName(spreadID).has_value();
}

// Rebuilds all three lists from the preferences on every appearance. For example, with stored
// ["3", "", "x9", "99"], where only template 3 exists, `favSpreads` becomes [3] and
// `unknownFavourites` becomes ["x9", "99"]. The empty entry is skipped, so the next store drops
// it.
void FavouriteSpreadsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    favSpreads.clear();
    unknownFavourites.clear();
    for (const std::string& text : UserDefaults::getListOfFavouriteSpreads()) {
        if (text.empty()) {
            continue;
        }
        const auto spreadID = decimalNumber(text);
        if (spreadID && knowsTemplate(*spreadID)) {
            favSpreads.push_back(*spreadID);
        } else {
            unknownFavourites.push_back(text);
        }
    }
    otherSpreads.clear();
    // `otherSpreads` follows the order of `templateNameKeys` and leaves out the current
    // favourites.
    for (unsigned spreadID : templatesManager->templateNameKeys) {
        if (std::find(favSpreads.begin(), favSpreads.end(), spreadID) == favSpreads.end()) {
            otherSpreads.push_back(spreadID);
        }
    }
    // With no favourites, the table goes straight into editing so the Add Spread row shows, and
    // the Edit button is hidden.
    if (favSpreads.empty()) {
        navigationItem()->setRightBarButtonItem(nullptr);
        tableView->setEditing(true, false);
    } else {
        navigationItem()->setRightBarButtonItem(editButton);
    }
    tableView->reloadData();
    if (DrawingScreens::isPad()) {
        performSegue("favSpreadsToHomePage");
    }
}

void FavouriteSpreadsViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Leaving while editing drops the picker without storing; the next appearance reads the
    // preferences again.
    if (spreadPicker) {
        spreadPicker->removeFromSuperview();
        spreadPicker.reset();
    }
}

bool FavouriteSpreadsViewController::isEditing() const {
    // Returns false until `viewDidLoad` has created the table.
    return tableView && tableView->isEditing();
}

// Ending editing closes any open picker, clears the Cancel slot and saves the list. This is the
// point where reorders and picker additions reach the preferences.
void FavouriteSpreadsViewController::setEditing(bool editing, bool animated) {
    tableView->setEditing(editing, animated);
    editButton->setTitle(editing ? "Done" : "Edit");
    if (!editing) {
        removeSpreadPickerView();
        navigationItem()->setLeftBarButtonItem(nullptr);
        storeFavourites();
    }
    tableView->reloadData();
}

// Known ids are written first, in their current order, followed by the unknown entries exactly as
// read. Unknown entries therefore move to the end of the stored list.
void FavouriteSpreadsViewController::storeFavourites() const {
    std::vector<std::string> stored;
    for (unsigned spreadID : favSpreads) {
        stored.push_back(std::to_string(spreadID));
    }
    stored.insert(stored.end(), unknownFavourites.begin(), unknownFavourites.end());
    UserDefaults::saveListOfFavouriteSpreads(stored);
}

std::size_t FavouriteSpreadsViewController::numberOfRowsInSection(ui::TableView& table, std::size_t) {
    // In editing mode one extra row is added at the end, which is the Add Spread row that
    // `isAddRow` detects.
    return favSpreads.size() + (table.isEditing() ? 1 : 0);
}

std::shared_ptr<ui::TableViewCell>
FavouriteSpreadsViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // Every section and row position gets its own reuse identifier, so a cell is only ever reused
    // at the position it was made for.
    const std::string identifier =
        "Cells" + std::to_string(indexPath.section) + "r" + std::to_string(indexPath.row);
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        // A one-line row: the name alone, centred in its height.
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    }
    if (isAddRow(indexPath)) {
        cell->textLabel()->setText("Add Spread");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    // A favourite whose template has no name shows an empty title rather than failing.
    cell->textLabel()->setText(templatesManager->getTemplateName(favSpreads[indexPath.row]).value_or(""));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    return cell;
}

ui::TableViewCellEditingStyle
FavouriteSpreadsViewController::editingStyleForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    return isAddRow(indexPath) ? ui::TableViewCellEditingStyle::Insert
                               : ui::TableViewCellEditingStyle::Delete;
}

// Insert opens the picker and changes no list yet. Delete moves the id to the end of
// `otherSpreads` so the picker offers it again, and saves at once.
void FavouriteSpreadsViewController::commitEditingStyle(ui::TableView& table,
                                                        ui::TableViewCellEditingStyle style,
                                                        ui::IndexPath indexPath) {
    if (style == ui::TableViewCellEditingStyle::Insert) {
        displayPickerView();
        return;
    }
    if (style != ui::TableViewCellEditingStyle::Delete || isAddRow(indexPath)) {
        return;
    }
    otherSpreads.push_back(favSpreads[indexPath.row]);
    favSpreads.erase(favSpreads.begin() + static_cast<std::ptrdiff_t>(indexPath.row));
    table.deleteRows({indexPath});
    storeFavourites();
}

// Only the in-memory order changes here. The new order is saved when editing ends, and it is lost
// if the screen disappears first.
void FavouriteSpreadsViewController::moveRowAtIndexPath(ui::TableView&, ui::IndexPath from,
                                                        ui::IndexPath to) {
    if (favSpreads.empty() || isAddRow(from) || isAddRow(to)) {
        return;
    }
    Collections::moveObjectAtIndex(favSpreads, from.row, to.row);
}

void FavouriteSpreadsViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // The add row adds on a tap of its text as on a tap of its insert control.
    if (isAddRow(indexPath)) {
        displayPickerView();
    } else if (!table.isEditing()) {
        // Outside editing, a tap on a favourite starts its spread. In editing mode, taps on
        // favourites do nothing.
        startSpread(favSpreads[indexPath.row]);
    }
}

// Returns early if a picker is already shown, so repeated taps never stack pickers. Save and
// Cancel replace Edit until `removeSpreadPickerView` puts Edit back.
void FavouriteSpreadsViewController::displayPickerView() {
    if (spreadPicker) {
        return;
    }
    navigationItem()->setRightBarButtonItem(saveButton);
    navigationItem()->setLeftBarButtonItem(cancelButton);
    auto self = std::dynamic_pointer_cast<FavouriteSpreadsViewController>(shared_from_this());
    // The screen serves the picker its rows from `otherSpreads`, one component with one template
    // name per row.
    spreadPicker = ui::PickerView::addTo(*view(), "spreadPicker", pickerHeight, self, self);
    if (DrawingScreens::isPad() && !otherSpreads.empty()) {
        // On iPad, the template first in the picker is previewed straight away, before the user
        // scrolls.
        performSegue("toFavSpreadTemplatePreview", otherSpreads.front());
    }
}

void FavouriteSpreadsViewController::savePicker() {
    // The row is -1 when there is no picker.
    const long row = spreadPicker ? spreadPicker->selectedRowInComponent(0) : -1;
    // With every template a favourite already there is nothing to add.
    if (row < 0 || static_cast<std::size_t>(row) >= otherSpreads.size()) {
        return;
    }
    const unsigned added = otherSpreads[static_cast<std::size_t>(row)];
    // The chosen template is added as the last favourite and taken out of the picker's list. It
    // reaches the preferences only when editing ends.
    favSpreads.push_back(added);
    otherSpreads.erase(otherSpreads.begin() + row);
    foundation::Analytics::shared().event("Tarot Spreads", "Added Favourite",
                                          templatesManager->getTemplateName(added).value_or(""));
    removeSpreadPickerView();
    tableView->reloadData();
}

void FavouriteSpreadsViewController::cancelPicker() {
    removeSpreadPickerView();
}

// Does nothing without a picker. Otherwise it restores Edit on the right and clears the left slot,
// and on iPad it returns the detail pane to the home page.
void FavouriteSpreadsViewController::removeSpreadPickerView() {
    if (!spreadPicker) {
        return;
    }
    spreadPicker->removeFromSuperview();
    spreadPicker.reset();
    navigationItem()->setRightBarButtonItem(editButton);
    navigationItem()->setLeftBarButtonItem(nullptr);
    if (DrawingScreens::isPad()) {
        performSegue("favSpreadsToHomePage");
    }
}

std::string FavouriteSpreadsViewController::titleForRow(ui::PickerView&, std::size_t row, std::size_t) {
    // Rows past the end of `otherSpreads` get an empty title.
    return row < otherSpreads.size() ? templatesManager->getTemplateName(otherSpreads[row]).value_or("") : "";
}

void FavouriteSpreadsViewController::didSelectRow(ui::PickerView&, std::size_t row, std::size_t) {
    // On iPad, each picker selection previews that template beside the list.
    if (DrawingScreens::isPad() && row < otherSpreads.size()) {
        performSegue("toFavSpreadTemplatePreview", otherSpreads[row]);
    }
}

// Maps each routing step to the segue identifier this screen uses for it, so
// `SpreadRouting::route` can pick the segue by step.
const SpreadRouting::Segues FavouriteSpreadsViewController::segues{
    {SpreadRouting::Step::Question, "FavSpreadsToQuestion"},
    {SpreadRouting::Step::Numerology, "FavSpreadsToNumerology"},
    {SpreadRouting::Step::SpreadView, "FavSpreadsToSpreadView"},
    {SpreadRouting::Step::SpreadMaster, "FavSpreadsToSpreadMaster"},
    {SpreadRouting::Step::CardPicker, "FavSpreadsToShuffledDeck"},
    {SpreadRouting::Step::IntuitiveDeck, "toIntuitiveDeckSelectFavs"},
    {SpreadRouting::Step::CardPickingMaster, "FavSpreadsToDeckMaster"},
};

// Does nothing if no template can be built for the id with the current deck.
void FavouriteSpreadsViewController::startSpread(unsigned spreadID) {
    const auto spreadTemplate = SpreadTemplate::initWithDeck(spreadID, deck);
    if (!spreadTemplate) {
        return;
    }
    // The card-selection settings are those read when the screen loaded.
    const unsigned kind = spreadTemplate->question;
    // Question kinds 1 and 2 go to the question screen and kind 3 goes to numerology. For any
    // other kind, `stepAfterQuestion` chooses from the settings read at load. For example, kind 0
    // with `skipCardSelection` false and intuitive selection on passes (false, false).
    const SpreadRouting::Step step = kind == 1 || kind == 2 ? SpreadRouting::Step::Question
                                     : kind == 3
                                         ? SpreadRouting::Step::Numerology
                                         : SpreadRouting::stepAfterQuestion(skipCardSelection, deckSelected);
    SpreadRouting::route(*this, segues, step, UserSpreads::createUsersSpread(*spreadTemplate, deck),
                         *spreadTemplate);
}

void FavouriteSpreadsViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    // The preview segue's sender is a bare template id, and the preview is given a fresh template
    // built with this screen's deck. Every other segue is passed to `SpreadRouting::handOver`.
    if (segue.identifier() == "toFavSpreadTemplatePreview") {
        const auto* spreadID = std::any_cast<unsigned>(&sender);
        auto preview =
            std::dynamic_pointer_cast<SpreadTemplatePreViewController>(segue.destinationViewController());
        if (spreadID && preview) {
            preview->setTemplate(SpreadTemplate::initWithDeck(*spreadID, deck));
        }
        return;
    }
    SpreadRouting::handOver(segue, sender);
}
