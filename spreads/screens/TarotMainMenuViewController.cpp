/*
 * Builds the tarot home table and routes its taps. viewDidLoad creates the intuitive switch, the
 * table and the Help button once. Each viewWillAppear refreshes the installed decks and rebuilds
 * tableSections, and every data source method reads that list through kindOf and
 * numberOfRowsInSection. Row taps lead to segues, the deck picker or a tip. The picker swaps Help
 * for Done; doneDeckSelection saves the chosen deck, then slideDownDidStop removes the picker and
 * restores Help. Button and switch callbacks capture only a weak pointer, so they do not keep the
 * controller alive.
 */
#include "spreads/screens/TarotMainMenuViewController.h"

#include "app/GuideInHTMLViewController.h"
#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "service/UserAccount.h"
#include "spreads/screens/DrawingScreens.h"

namespace {

// Titles and segue names are parallel arrays indexed by row, so Browse at row 0 pairs with
// toSpreadBrowserFromTarotMenu; both arrays must keep the same length and order.
const char* const spreadRows[] = {"Browse", "Saved", "Favourites"};
const char* const spreadSegues[] = {"toSpreadBrowserFromTarotMenu", "toSavedSpreadsFromTarotMenu",
                                    "toSpreadFavsFromTarotMenu"};
// The fourth reading row exists only when tableSectionsCompilation gives Readings 4 rows; with 3
// rows, My Clients and its segue are never reached.
const char* const readingRows[] = {"Specialized", "My Readings", "Readers", "My Clients"};
const char* const readingSegues[] = {"toReadingPackagesFromTarotMenu", "toTarotReadingFromTarotMenu",
                                     "toTarotReadersFromTarotMenu", "toTarotClientFromTarotMenu"};

// Builds a fresh Help item on each call. Its action holds only a weak reference, so a tap after
// the menu is gone does nothing.
std::shared_ptr<ui::BarButtonItem> helpItem(std::weak_ptr<TarotMainMenuViewController> weak) {
    return std::make_shared<ui::BarButtonItem>("Help", ui::BarButtonItemStyle::Plain,
                                               [weak](ui::BarButtonItem&) {
                                                   if (auto menu = weak.lock()) {
                                                       menu->helpButtonSelected();
                                                   }
                                               });
}

} // namespace

void TarotMainMenuViewController::viewDidLoad() {
    decksManager = &TarotDecks::getInstance();
    setTitle("Tarot");
    // shared_from_this returns the base type, so the cast recovers this class to pass as table
    // data source and delegate; closures capture the weak copy.
    auto self = std::dynamic_pointer_cast<TarotMainMenuViewController>(shared_from_this());
    std::weak_ptr<TarotMainMenuViewController> weak = self;
    // The switch is created once here; cellForRowAtIndexPath adds this same object to whichever
    // cell shows the Intuitive Select row.
    intuitiveSelectSwitch = std::make_shared<ui::Switch>(ui::Rect{251, 6, 51, 31});
    intuitiveSelectSwitch->setName("intuitiveSelectSwitch");
    intuitiveSelectSwitch->addAction(ui::ControlEvent::ValueChanged, [weak](ui::Control&) {
        if (auto menu = weak.lock()) {
            menu->intuitiveSelectionValueChanged();
        }
    });
    tableView = ui::TableView::addTo(*view(), "tarotMenuTable", ui::TableViewStyle::Grouped, self, self);
    navigationItem()->setRightBarButtonItem(helpItem(weak));
}

void TarotMainMenuViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    // The tips are a resource of the bundle, which never changes while the app runs.
    if (!tipsRead) {
        const auto file = foundation::Bundle::main().pathForResource("TarotTips", "plist");
        // A missing file or an unreadable list leaves tips empty, which gives the Tips section
        // zero rows. tipsRead is set either way, so a failed read is not retried.
        tips =
            file ? foundation::PropertyList::readArrayOfStringDictionaries(*file).value_or(std::vector<Tip>())
                 : std::vector<Tip>();
        tipsRead = true;
    }
    // Refreshed before reloadData because the Intuitive Select row forces the switch off when
    // installedDecks is empty.
    installedDecks = decksManager->getAvailableDecks();
    tableSectionsCompilation();
    tableView->reloadData();
}

void TarotMainMenuViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // On iPad the detail side gets its default page after every appearance.
    if (DrawingScreens::isPad()) {
        performSegue("TarotHomeDefaultDetail");
    }
}

unsigned TarotMainMenuViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

void TarotMainMenuViewController::tableSectionsCompilation() {
    // Membership in either of the two groups adds the fourth reading row. Each entry holds a
    // SectionKind in section and a row count in row; with 5 tips and a reader the list is
    // {0,3},{1,4},{2,4},{3,5}.
    const bool reader = UserAccount::isUserInGroup("10") || UserAccount::isUserInGroup("8");
    tableSections = {{Spreads, 3}, {Decks, 4}, {Readings, reader ? 4u : 3u}, {Tips, tips.size()}};
}

std::size_t TarotMainMenuViewController::kindOf(std::size_t section) const {
    // 99 matches no SectionKind, so a section past the list gets an empty header, no cell text,
    // and its taps are ignored.
    return section < tableSections.size() ? tableSections[section].section : 99;
}

std::size_t TarotMainMenuViewController::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section < tableSections.size() ? tableSections[section].row : 0;
}

std::string TarotMainMenuViewController::titleForHeaderInSection(ui::TableView&, std::size_t section) {
    switch (kindOf(section)) {
    case Spreads:
        return "Tarot Spreads";
    case Decks:
        return "Tarot Decks";
    case Readings:
        return "Tarot Readings";
    case Tips:
        return "Tarot Tips";
    default:
        return {};
    }
}

std::shared_ptr<ui::TableViewCell>
TarotMainMenuViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // Each row has its own reuse identifier (section 1 row 2 gives "Cells1r2"), so a reused cell
    // always showed the same row before, and the Value1 style of the deck-in-use cell never
    // reaches another row.
    const std::string identifier =
        "Cells" + std::to_string(indexPath.section) + "r" + std::to_string(indexPath.row);
    const std::size_t kind = kindOf(indexPath.section);
    const bool deckInUse = kind == Decks && indexPath.row == 0;
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(
            deckInUse ? ui::TableViewCellStyle::Value1 : ui::TableViewCellStyle::Default, identifier);
    }
    // These settings are reapplied on every call, not only on creation, because the branches below
    // override accessory and selection for some rows.
    cell->textLabel()->setTextAlignment(deckInUse ? ui::TextAlignment::Left : ui::TextAlignment::Center);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    const std::size_t row = indexPath.row;
    if (kind == Spreads && row < 3) {
        cell->textLabel()->setText(spreadRows[row]);
    } else if (kind == Readings && row < 4) {
        cell->textLabel()->setText(readingRows[row]);
    } else if (kind == Tips && row < tips.size()) {
        cell->textLabel()->setText(tips[row]["Title"]);
    } else if (deckInUse) {
        fillDeckInUseCell(*cell);
    } else if (kind == Decks && row == 2) {
        cell->textLabel()->setText("Intuitive Select");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        if (installedDecks.empty()) {
            intuitiveSelectSwitch->setOn(false);
            UserDefaults::saveIntuitiveDeckSelection(false);
        } else {
            intuitiveSelectSwitch->setOn(UserDefaults::getIntuitiveDeckSelection());
        }
        cell->contentView()->addSubview(intuitiveSelectSwitch);
    } else if (kind == Decks) {
        // Rows 1 and 3 of Decks.
        cell->textLabel()->setText(row == 1 ? "Deck Shop" : "Manage");
    }
    // The name follows the current text, so the deck-in-use cell is named Using.
    cell->setName(cell->textLabel()->text());
    return cell;
}

// Draws the deck-in-use row without a disclosure arrow or highlight. It shows either the intuition
// picture or the selected deck's name and cover.
void TarotMainMenuViewController::fillDeckInUseCell(ui::TableViewCell& cell) {
    cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The cover takes the cell's picture place, so the text starts after it.
    deckCover = cell.imageView();
    deckCover->setContentMode(ui::ContentMode::ScaleAspectFill);
    deckCover->setClipsToBounds(true);
    cell.textLabel()->setText("Using");
    if (UserDefaults::getIntuitiveDeckSelection()) {
        cell.detailTextLabel()->setText("Intuitive Selection");
        deckCover->setImage(ui::Image::named("intuition.png"));
    } else {
        // Relies on getSelectedDeck returning a non-null deck, since its result is dereferenced
        // directly.
        const auto deck = decksManager->getSelectedDeck();
        cell.detailTextLabel()->setText(deck->name);
        const auto cover = deck->existingPicturePath(deck->cover);
        // An empty path means there is no cover file; the image is cleared so a reused cell shows
        // no stale cover.
        deckCover->setImage(cover.empty() ? nullptr : ui::Image::fromFile(cover));
    }
    deckCover->setName("deckCover");
}

// Each branch checks the row against the fixed arrays or row numbers, so rows outside them do
// nothing.
void TarotMainMenuViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const std::size_t row = indexPath.row;
    switch (kindOf(indexPath.section)) {
    case Spreads:
        if (row < 3) {
            performSegue(spreadSegues[row]);
        }
        return;
    case Decks:
        // Row 0 opens the picker only while intuitive selection is off. Row 2, the switch row, has
        // no tap action.
        if (row == 0 && !UserDefaults::getIntuitiveDeckSelection()) {
            displayPickerView();
        } else if (row == 1) {
            performSegue("toTarotDeckShopFromTarotMenu");
        } else if (row == 3) {
            performSegue("toTarotDecksFromTarotMenu");
        }
        return;
    case Readings:
        if (row < 4) {
            performSegue(readingSegues[row]);
        }
        return;
    case Tips:
        openTip(row);
        return;
    default:
        return;
    }
}

// On iPad the guide is filled in by prepareForSegue, with the row passed as the sender. Otherwise
// it is built here and pushed, which needs a navigation controller, or nothing shows.
void TarotMainMenuViewController::openTip(std::size_t row) {
    if (row >= tips.size()) {
        return;
    }
    if (DrawingScreens::isPad()) {
        performSegue("toGuideInHTML", row);
        return;
    }
    tarotGuideVC = std::make_shared<GuideInHTMLViewController>();
    tarotGuideVC->setGuideTitle(tips[row]["Title"]);
    tarotGuideVC->setGuideFile(tips[row]["Filename"]);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(tarotGuideVC, true);
    }
}

void TarotMainMenuViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    if (segue.identifier() != "toGuideInHTML") {
        return;
    }
    // any_cast on a pointer yields null instead of throwing when the sender does not hold a
    // size_t.
    const auto* row = std::any_cast<std::size_t>(&sender);
    // On iPad the guide comes inside its own navigation controller.
    auto destination = segue.destinationViewController();
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(destination)) {
        destination = navigation->topViewController();
    }
    tarotGuideVC = std::dynamic_pointer_cast<GuideInHTMLViewController>(destination);
    // Title and file are set only when a row was passed and it still indexes tips.
    if (row && tarotGuideVC && *row < tips.size()) {
        tarotGuideVC->setGuideTitle(tips[*row]["Title"]);
        tarotGuideVC->setGuideFile(tips[*row]["Filename"]);
    }
}

void TarotMainMenuViewController::helpButtonSelected() {
    HelpPopUpViewController::presentPageHelper("Tarot", true, *this);
}

// With decks installed, the switch state is stored and the table reloaded, so the deck-in-use row
// switches between the intuition picture and the chosen deck. With none, the switch stays on until
// the alert is dismissed.
void TarotMainMenuViewController::intuitiveSelectionValueChanged() {
    if (!installedDecks.empty()) {
        UserDefaults::saveIntuitiveDeckSelection(intuitiveSelectSwitch->isOn());
        tableView->reloadData();
        return;
    }
    std::make_shared<ui::AlertView>(
        installMoreDecks,
        "To use Intuitive Deck Selection you need to have more than 1 deck installed. Use the Deck Shop to "
        "install "
        "more decks. Some decks are FREE!",
        std::dynamic_pointer_cast<TarotMainMenuViewController>(shared_from_this()), "OK",
        std::vector<std::string>{})
        ->show();
}

// The alert from intuitiveSelectionValueChanged is recognised by its title and turns the switch
// back off with animation.
void TarotMainMenuViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long) {
    if (alert.title() == installMoreDecks) {
        intuitiveSelectSwitch->setOn(false, true);
    }
}

// Lists installed decks, then user-created ones. With fewer than two it shows an alert that has no
// delegate. Otherwise it scrolls to the top, adds the picker and swaps Help for Done. Calling it
// while a picker is showing does nothing.
void TarotMainMenuViewController::displayPickerView() {
    if (deckPicker) {
        return;
    }
    availableDecks = decksManager->installed();
    for (const auto& deck : decksManager->created()) {
        availableDecks.push_back(deck);
    }
    if (availableDecks.size() < 2) {
        std::make_shared<ui::AlertView>(
            "Add Decks", "Visit our Deck Shop to add more decks. Some decks are FREE!",
            std::weak_ptr<ui::AlertViewDelegate>(), "OK", std::vector<std::string>{})
            ->show();
        return;
    }
    tableView->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, true);
    auto self = std::dynamic_pointer_cast<TarotMainMenuViewController>(shared_from_this());
    deckPicker = ui::PickerView::addTo(*view(), "deckPicker", 216, self, self);
    const auto selected = decksManager->getSelectedDeck();
    // shared_ptr equality compares pointers, so if the selected deck object is not in the list, no
    // row is preselected.
    for (std::size_t i = 0; i < availableDecks.size(); ++i) {
        if (availableDecks[i] == selected) {
            deckPicker->selectRow(i, 0, false);
            break;
        }
    }
    std::weak_ptr<TarotMainMenuViewController> weak = self;
    doneButton =
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
            if (auto menu = weak.lock()) {
                menu->doneDeckSelection();
            }
        });
    navigationItem()->setRightBarButtonItem(doneButton);
}

std::string TarotMainMenuViewController::titleForRow(ui::PickerView&, std::size_t row, std::size_t) {
    return row < availableDecks.size() ? availableDecks[row]->name : std::string();
}

// The picked row is bounds-checked, and the deck is saved only when its deckID differs from the
// stored one; installedDecks is then refreshed and the table reloaded. The picker is closed either
// way.
void TarotMainMenuViewController::doneDeckSelection() {
    if (!deckPicker) {
        return;
    }
    const long row = deckPicker->selectedRowInComponent(0);
    if (row >= 0 && static_cast<std::size_t>(row) < availableDecks.size() &&
        availableDecks[static_cast<std::size_t>(row)]->deckID != UserDefaults::getSelectedTarotDeck()) {
        UserDefaults::saveSelectedTarotDeck(availableDecks[static_cast<std::size_t>(row)]->deckID);
        installedDecks = decksManager->getAvailableDecks();
        tableView->reloadData();
    }
    slideDownDidStop();
}

// Releasing deckPicker lets displayPickerView open it again; a new Help item replaces Done.
void TarotMainMenuViewController::slideDownDidStop() {
    if (deckPicker) {
        deckPicker->removeFromSuperview();
        deckPicker.reset();
    }
    navigationItem()->setRightBarButtonItem(
        helpItem(std::dynamic_pointer_cast<TarotMainMenuViewController>(shared_from_this())));
}
