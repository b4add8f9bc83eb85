/*
 * Implements what the numerology table screens share: the iPad check, the stored-name filter, the
 * orientation rules, and helpers that build the table, its cells, screen-bound actions and the
 * picker at the foot of the view. A subclass calls makeTableView from viewDidLoad, fills `table`,
 * then calls reloadTable; reloadTable and showPicker both dereference tableView, so they need it
 * made first. Actions hold only a weak reference, so a row or button that outlives its screen does
 * nothing when used.
 */
#include "numerology/screens/NumerologyTableViewController.h"

#include "app/UserDefaults.h"
#include "numerology/NameText.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Height in points of the picker strip that showPicker lays along the bottom of the view.
constexpr double pickerHeight = 216;

} // namespace

bool NumerologyTableViewController::isPad() {
    return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad;
}

std::optional<std::string> NumerologyTableViewController::storedFullName() {
    const auto name = UserDefaults::getUsersFullName();
    // Only the emptiness check uses the trimmed copy: a name of only white space gives nullopt,
    // while any other name comes back as stored, with its outer spaces kept.
    if (!name || NameText::trimmed(*name).empty()) {
        return std::nullopt;
    }
    return name;
}

void NumerologyTableViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The bar is shown on every appearance, not only on load, so coming back to this screen shows
    // it again; outside a navigation controller nothing changes.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
}

unsigned NumerologyTableViewController::supportedInterfaceOrientations() const {
    // iPad screens turn only to landscape and iPhone screens stay portrait; the preferred
    // presentation orientation below follows the same split.
    return isPad() ? ui::OrientationMaskLandscape : ui::OrientationMaskPortrait;
}

ui::InterfaceOrientation NumerologyTableViewController::preferredInterfaceOrientationForPresentation() const {
    return isPad() ? ui::InterfaceOrientation::LandscapeLeft : ui::InterfaceOrientation::Portrait;
}

void NumerologyTableViewController::makeTableView(const std::string& name) {
    // `table` is both the data source and the delegate, so the rows and their actions come from
    // its sections.
    tableView = ui::TableView::addTo(*view(), name, ui::TableViewStyle::Grouped, table, table);
}

void NumerologyTableViewController::reloadTable() {
    tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> NumerologyTableViewController::makeCell(ui::TableViewCellStyle style,
                                                                           std::string title, int tag,
                                                                           bool leadsSomewhere,
                                                                           std::string name) {
    // An empty name falls back to the title, so a row made without a name is still named by its
    // title.
    auto cell = ui::StaticTable::makeCell(style, title, leadsSomewhere, name.empty() ? title : name);
    cell->setTag(tag);
    // A title beside a number ("Expression (All letters)") or beside a card and its button ("Tarot
    // Card for Today" on a 320-point screen) has less room than its words: it shrinks a little to fit.
    cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
    cell->textLabel()->setMinimumScaleFactor(0.7);
    return cell;
}

std::function<void()> NumerologyTableViewController::segueAction(std::string identifier, std::any sender) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    return [weak, identifier = std::move(identifier), sender = std::move(sender)] {
        if (auto self = weak.lock()) {
            self->performSegue(identifier, sender);
        }
    };
}

void NumerologyTableViewController::showPicker(const std::shared_ptr<ui::View>& picker) {
    // Row 0 of section 0 is scrolled to the top first, which takes for granted that the table has
    // that row.
    tableView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, true);
    const ui::Rect bounds = view()->bounds();
    // On a 320×568 view the picker gets the frame (0, 352, 320, 216); the flexible top margin
    // keeps it on the bottom edge when the view resizes.
    picker->setFrame(ui::Rect(0, bounds.height() - pickerHeight, bounds.width(), pickerHeight));
    picker->setBackgroundColor(ui::Color::whiteColor());
    picker->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    view()->addSubview(picker);
}
