/*
 * Runs the screen that shows spread categories on a picker wheel and the chosen category's spreads
 * in a table below it. The screen is data source and delegate of both views: a wheel pick refills
 * categorySpreads through listCategoryRow, and the table reads its rows from that list. A tapped
 * spread gets a template for the selected deck and a new spread, which SpreadRouting sends on
 * through this screen's segue table. viewDidLoad sets the templates manager, deck and views the
 * other methods use.
 */
#include "spreads/screens/CategoryPickerViewController.h"

#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/SpreadTemplates.h"
#include "spreads/UserSpreads.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/SpreadPickerViewController.h"

// Maps each routing step to this screen's own segue name, so the shared routing code can leave
// from here.
const SpreadRouting::Segues CategoryPickerViewController::segues{
    {SpreadRouting::Step::Question, "toSpreadQuestionFromCat"},
    {SpreadRouting::Step::Numerology, "toSpreadNumerologyFromCat"},
    {SpreadRouting::Step::SpreadView, "toSpreadViewFromCat"},
    {SpreadRouting::Step::SpreadMaster, "toSpreadMasterViewFromCat"},
    {SpreadRouting::Step::IntuitiveDeck, "toIntuitiveDeckSelectFromCat"},
    {SpreadRouting::Step::CardPicker, "toShuffledDeckFromCat"},
    {SpreadRouting::Step::CardPickingMaster, "toDeckMasterViewFromCat"},
};

void CategoryPickerViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("Tarot Categories");
    templatesManager = &SpreadTemplates::getInstance();
    selectedDeck = TarotDecks::getInstance().getSelectedDeck();
    setTitle("Spreads");
    ui::View& root = *view();
    const ui::Rect bounds = root.bounds();
    // The cast needs the screen to be owned by a shared_ptr; that pointer serves as data source
    // and delegate of both views.
    auto self = std::dynamic_pointer_cast<CategoryPickerViewController>(shared_from_this());
    categoryPicker = ui::PickerView::addTo(root, "categoryPicker", 162, self, self);
    // The wheel takes the top 162 points and the table the rest: in a view 480 points high the
    // table starts at 162 and is 318 tall.
    spreadsTable = std::make_shared<ui::TableView>(ui::Rect{0, 162, bounds.width(), bounds.height() - 162});
    spreadsTable->setName("spreadsTable");
    spreadsTable->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    spreadsTable->setDataSource(self);
    spreadsTable->setDelegate(self);
    root.addSubview(spreadsTable);
    // The action holds only a weak pointer, so the button reached through this screen's navigation
    // item does not keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = self;
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        "Details", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock()) {
                screen->performSegue("toSpreadPicker");
            }
        }));
    // Fills the table for the wheel's first row, so both show the same category before any pick.
    listCategoryRow(0);
}

void CategoryPickerViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // On iPad the detail segue runs each time the screen appears, not only the first time.
    if (DrawingScreens::isPad()) {
        performSegue("spreadCategoryDetail");
    }
}

unsigned CategoryPickerViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

ui::InterfaceOrientation CategoryPickerViewController::preferredInterfaceOrientationForPresentation() const {
    return DrawingScreens::preferredOrientation();
}

std::optional<unsigned> CategoryPickerViewController::categoryAtRow(long row) const {
    // The wheel lists every category name, so its rows are checked against that list.
    const auto& keys = templatesManager->categoryNameKeys;
    // Negative rows and rows past the list give no category instead of an out-of-range read.
    if (row < 0 || static_cast<std::size_t>(row) >= keys.size()) {
        return std::nullopt;
    }
    return keys[static_cast<std::size_t>(row)];
}

void CategoryPickerViewController::listCategoryRow(std::size_t row) {
    const auto category = categoryAtRow(static_cast<long>(row));
    // Cleared first so an unknown row, or a category with no templates for the deck, shows an
    // empty table.
    categorySpreads.clear();
    if (category) {
        categorySpreads = SpreadTemplates::getCategorySpreadTemplates(*category, selectedDeck)
                              .value_or(std::vector<std::shared_ptr<SpreadTemplate>>());
    }
    spreadsTable->reloadData();
}

std::size_t CategoryPickerViewController::numberOfRowsInComponent(ui::PickerView&, std::size_t) {
    return templatesManager->categoryNameKeys.size();
}

std::string CategoryPickerViewController::titleForRow(ui::PickerView&, std::size_t row, std::size_t) {
    const auto category = categoryAtRow(static_cast<long>(row));
    return category ? templatesManager->getCategoryName(*category).value_or(std::string()) : std::string();
}

void CategoryPickerViewController::didSelectRow(ui::PickerView&, std::size_t row, std::size_t) {
    listCategoryRow(row);
}

std::size_t CategoryPickerViewController::numberOfRowsInSection(ui::TableView&, std::size_t) {
    return categorySpreads.size();
}

std::shared_ptr<ui::TableViewCell>
CategoryPickerViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // Each row has its own reuse identifier, e.g. "Cells0r3", so cells are not shared between
    // rows; the text is still set on every call.
    const std::string identifier =
        "Cells" + std::to_string(indexPath.section) + "r" + std::to_string(indexPath.row);
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, identifier);
        // The longest spread names need a few points more than the row beside its chevron gives.
        cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
        cell->textLabel()->setMinimumScaleFactor(0.8);
    }
    const auto& spreadTemplate = categorySpreads[indexPath.row];
    cell->textLabel()->setText(spreadTemplate->title);
    // 1 gives "1 card", 3 gives "3 cards".
    cell->detailTextLabel()->setText(std::to_string(spreadTemplate->numcards) +
                                     (spreadTemplate->numcards == 1 ? " card" : " cards"));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    return cell;
}

void CategoryPickerViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= categorySpreads.size()) {
        return;
    }
    // The listed template is rebuilt from its id with the selected deck; if that gives nothing,
    // the tap does nothing.
    auto spreadTemplate =
        SpreadTemplate::initWithDeck(categorySpreads[indexPath.row]->spreadID, selectedDeck);
    if (!spreadTemplate) {
        return;
    }
    auto spread = UserSpreads::createUsersSpread(*spreadTemplate, selectedDeck);
    // The template's question field picks the first step, and the route carries the new spread and
    // template.
    SpreadRouting::route(*this, segues, SpreadRouting::stepForTemplate(spreadTemplate->question), spread,
                         *spreadTemplate);
}

void CategoryPickerViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    // The spread picker gets the category of the wheel's current row; with no category, or another
    // screen type, nothing is passed.
    if (segue.identifier() == "toSpreadPicker") {
        const auto category = categoryAtRow(categoryPicker->selectedRowInComponent(0));
        auto picker =
            std::dynamic_pointer_cast<SpreadPickerViewController>(segue.destinationViewController());
        if (picker && category) {
            picker->setCategory(*category);
        }
        return;
    }
    // Each other segue is left to SpreadRouting with the sender it came with.
    SpreadRouting::handOver(segue, sender);
}
