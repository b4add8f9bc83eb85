/*
 * Builds the page of one installed deck as a grouped table whose sections are chosen once, in
 * viewDidLoad, by buildTableSections and kept in tableSections. Every data-source method therefore
 * first turns the shown section into its kind through kindOf. A tapped row either saves a choice
 * in UserDefaults and reloads the table to move the checkmark, or leaves through a storyboard
 * segue, where prepareForSegue hands on the deck, or the suite passed as sender. On iPad the page
 * shows the deck detail pane when it appears and, while visible, opens suite pages that are
 * requested by notification. Uninstalling goes through an alert whose dismissal this class also
 * handles.
 */
#include "decks/browser/TarotDeckViewController.h"

#include "app/PopUps.h"
#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/TarotTableCloth.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "decks/browser/DeckDetailViewController.h"
#include "decks/browser/DeckIDDestination.h"
#include "decks/browser/TarotSuiteViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "shop/MorvaneStoreManager.h"

#include <algorithm>

namespace {

// The built-in deck ID is also the deck for spreads that an uninstalled deck in use falls back to.
constexpr std::uint32_t builtInDeckID = 1;
constexpr std::uint32_t lastShopDeckID = 99999999;
const char uninstallButton[] = "Uninstall";

// Shop decks have IDs above the built-in one, up to lastShopDeckID. For example, ID 1 is not a
// shop deck and 42 is. A deck with ID 100000000 is not one either, and it gets neither Artists,
// Details nor Uninstall sections.
bool isShopDeck(const TarotDeck& deck) {
    return deck.deckID > builtInDeckID && deck.deckID <= lastShopDeckID;
}

// The row that carries the checkmark of a choice stored by name: the row of that name, or the
// first row when nothing is stored.
template <class Record>
bool isChosen(const std::vector<Record>& records, std::size_t row, const std::optional<std::string>& stored) {
    // For example, a stored "Gold" checks the row named Gold wherever it sits. A stored name that
    // matches no row leaves every row unchecked.
    return stored ? records[row].name == *stored : row == 0;
}

// Colors the cell and its content view alike and makes the label text white, as for the red
// Uninstall row and the orange update row.
void setWhiteOn(ui::TableViewCell& cell, const ui::Color& background) {
    cell.setBackgroundColor(background);
    cell.contentView()->setBackgroundColor(background);
    cell.textLabel()->setTextColor(ui::Color::whiteColor());
}

} // namespace

void TarotDeckViewController::viewDidLoad() {
    // A page reached without setDeck, as from a segue with no deck sender, shows the deck
    // currently selected for spreads.
    if (!deck) {
        deck = TarotDecks::getInstance().getSelectedDeck();
    }
    auto& analytics = foundation::Analytics::shared();
    analytics.screen("View Installed Deck: " + deck->name);
    // The sections must exist before the table is created and reloaded, since every data-source
    // answer reads tableSections.
    buildTableSections();
    setTitle(deck->name);
    // The page serves as both data source and delegate, and shared_from_this requires it to be
    // owned by a shared_ptr.
    auto self = std::dynamic_pointer_cast<TarotDeckViewController>(shared_from_this());
    tableView = ui::TableView::addTo(*view(), "deckTable", ui::TableViewStyle::Grouped, self, self);
    tableView->reloadData();
}

void TarotDeckViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // Only on iPad is there a detail pane to fill and a suite request to answer.
    if (!DeckBrowserScreens::isPad()) {
        return;
    }
    // Puts the deck detail pane beside this page, and prepareForSegue hands it the deck.
    performSegue("tarotDeckDetailHomePage");
    std::weak_ptr<TarotDeckViewController> weak =
        std::dynamic_pointer_cast<TarotDeckViewController>(shared_from_this());
    // The observer holds a weak pointer, so it never keeps the page alive. It ignores any
    // notification whose object is not a TarotSuite, since any_cast on a pointer then returns
    // null. The token lives until viewWillDisappear resets it.
    suiteRequests = foundation::NotificationCenter::defaultCenter().addObserver(
        "SuiteDetailRequested", [weak](const foundation::Notification& notification) {
            const auto* suite = std::any_cast<TarotSuite>(&notification.object);
            if (auto page = weak.lock(); page && suite) {
                page->performSegue("toTarotSuiteView", *suite);
            }
        });
}

void TarotDeckViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Dropping the token ends the suite observation, so a hidden page no longer segues on
    // requests.
    suiteRequests.reset();
}

unsigned TarotDeckViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

void TarotDeckViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto& destination = segue.destinationViewController();
    // The three casts are tested separately, so a destination that matches more than one gets each
    // setting. The deck ID is set only when a deck exists.
    if (auto deckPage = std::dynamic_pointer_cast<DeckIDDestination>(destination); deckPage && deck) {
        deckPage->setDeckID(deck->deckID);
    }
    if (auto suitePage = std::dynamic_pointer_cast<TarotSuiteViewController>(destination)) {
        suitePage->setDeck(deck);
        // A suite is passed only when the sender holds a TarotSuite, as it does for a tapped suite
        // row or a SuiteDetailRequested notification.
        if (const auto* suite = std::any_cast<TarotSuite>(&sender)) {
            suitePage->setSuite(*suite);
        }
    }
    if (auto pane = std::dynamic_pointer_cast<DeckDetailViewController>(destination)) {
        pane->setDeck(deck);
    }
}

void TarotDeckViewController::buildTableSections() {
    // Each entry reuses IndexPath, with section holding the kind and row the row count, and the
    // push order is the order on screen. Card backs, table cloths and languages appear only when
    // there are at least two to choose from.
    tableSections = {{Status, 1}, {BrowseSuites, deck->suites.size()}};
    if (deck->cardBacks.size() >= 2) {
        tableSections.push_back({CardBacks, deck->cardBacks.size()});
    }
    if (deck->tablecloths.size() >= 2) {
        tableSections.push_back({TableCloths, deck->tablecloths.size()});
    }
    if (deck->multilingual && deck->languages.size() >= 2) {
        tableSections.push_back({Languages, deck->languages.size()});
    }
    // Artists shows for every deck up to lastShopDeckID, the built-in one included, even when its
    // artist list is empty.
    if (deck->deckID <= lastShopDeckID) {
        tableSections.push_back({Artists, deck->artists.size()});
    }
    if (isShopDeck(*deck)) {
        tableSections.push_back({Details, 3});
    }
    // The cover section appears only when existingPicturePath finds a path for the cover picture.
    if (!deck->existingPicturePath(deck->cover).empty()) {
        tableSections.push_back({Cover, 1});
    }
    // For example, a shop deck with one card back, three cloths, no second language and a cover
    // gets Status, BrowseSuites, TableCloths, Artists, Details, Cover and Uninstall, so shown
    // section 2 is TableCloths.
    if (isShopDeck(*deck)) {
        tableSections.push_back({Uninstall, 1});
    }
}

std::size_t TarotDeckViewController::kindOf(std::size_t section) const {
    // A section past the end maps to Uninstall + 1, a kind no switch here handles, so it falls to
    // their default branches.
    return section < tableSections.size() ? tableSections[section].section : Uninstall + 1;
}

std::size_t TarotDeckViewController::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    // An out-of-range section reports no rows.
    return section < tableSections.size() ? tableSections[section].row : 0;
}

std::string TarotDeckViewController::titleForHeaderInSection(ui::TableView&, std::size_t section) {
    switch (kindOf(section)) {
    case Status:
        return "Status";
    case BrowseSuites:
        return "Browse Suites";
    case CardBacks:
        return "Card Backs";
    case TableCloths:
        return "Table Cloths";
    case Languages:
        return "Languages";
    case Artists:
        // The heading is singular for one artist and also for none.
        return deck->artists.size() < 2 ? "Artist" : "Artists";
    case Details:
        return "Details";
    case Cover:
        return "Cover";
    case Uninstall:
        return "Uninstall";
    default:
        return {};
    }
}

double TarotDeckViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // Only the cover row gets a fixed height, coverRowHeight, which is also the height
    // fillCoverCell gives the cover view. Every other row returns -1.
    return kindOf(indexPath.section) == Cover ? coverRowHeight : -1;
}

std::shared_ptr<ui::TableViewCell> TarotDeckViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  ui::IndexPath indexPath) {
    const std::size_t kind = kindOf(indexPath.section);
    // Only the third Details row of a deck without an update shows the version. It needs the
    // Value1 style for its detail label, with the title left-aligned beside it.
    const bool version = kind == Details && indexPath.row == 2 && !deck->update;
    // The identifier comes from section and row, so a reused cell is always the one made for the
    // same position. That is why style and alignment are set only when the cell is made.
    const std::string identifier = DeckBrowserScreens::cellIdentifier(indexPath.section, indexPath.row);
    auto cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(
            version ? ui::TableViewCellStyle::Value1 : ui::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setTextAlignment(version ? ui::TextAlignment::Left : ui::TextAlignment::Center);
    }
    // Reset before filling, since a reused cell keeps its old accessory; fillCell sets it again
    // where it applies.
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    fillCell(*cell, kind, indexPath.row);
    cell->setName(cell->textLabel()->text());
    return cell;
}

void TarotDeckViewController::fillCell(ui::TableViewCell& cell, std::size_t kind, std::size_t row) {
    // Every choice row is marked through this, and room for the accessory is kept whether or not
    // the row is checked.
    const auto checkmarkIf = [&cell](bool chosen) {
        cell.setAccessoryType(chosen ? ui::TableViewCellAccessoryType::Checkmark
                                     : ui::TableViewCellAccessoryType::None);
        cell.setKeepsAccessoryRoom(true);
    };
    switch (kind) {
    case Status: {
        // The page's deck is in use when its ID equals the one saved as the deck for spreads.
        const bool inUse = UserDefaults::getSelectedTarotDeck() == deck->deckID;
        cell.textLabel()->setText(inUse ? "Deck used for Spreads" : "Set as Deck for Spreads");
        checkmarkIf(inUse);
        return;
    }
    case BrowseSuites:
        fillSuiteCell(cell, row);
        return;
    case CardBacks:
        cell.textLabel()->setText(deck->cardBacks[row].name);
        cell.imageView()->setImage(
            DeckBrowserScreens::pictureAt(deck->picturePath(deck->cardBacks[row].filename)));
        // Card back and table cloth choices are stored per deck under its choices product ID, so
        // each deck keeps its own.
        checkmarkIf(isChosen(deck->cardBacks, row, UserDefaults::getCardBack(deck->choicesProductID())));
        return;
    case TableCloths:
        cell.textLabel()->setText(deck->tablecloths[row].name);
        cell.imageView()->setImage(TarotTableCloth::createTableCellIconForCloth(deck->tablecloths[row]));
        checkmarkIf(isChosen(deck->tablecloths, row, UserDefaults::getTableCloth(deck->choicesProductID())));
        return;
    case Languages:
        cell.textLabel()->setText(deck->languages[row]);
        // The checkmark follows currentLanguage, so a saved language the deck does not offer
        // checks the English row.
        checkmarkIf(deck->languages[row] == currentLanguage());
        return;
    case Artists:
        // Artist rows only show a name, and didSelectRowAtIndexPath has no branch for them.
        cell.textLabel()->setText(deck->artists[row]);
        return;
    case Details:
        fillDetailsCell(cell, row);
        return;
    case Cover:
        fillCoverCell(cell);
        return;
    case Uninstall:
        cell.textLabel()->setText("Uninstall Deck");
        setWhiteOn(cell, ui::Color::redColor());
        return;
    default:
        return;
    }
}

void TarotDeckViewController::fillSuiteCell(ui::TableViewCell& cell, std::size_t row) {
    const TarotSuite& suite = deck->suites[row];
    cell.textLabel()->setText(suite.name);
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    // The row shows the picture of card 1 of the suite. When no such card is made the image is set
    // to null, which also clears a picture left on a reused cell.
    const auto first = TarotCard::initFromSuite(deck, suite.suiteID, 1);
    cell.imageView()->setImage(first ? DeckBrowserScreens::pictureAt(deck->picturePath(first->image))
                                     : nullptr);
}

void TarotDeckViewController::fillDetailsCell(ui::TableViewCell& cell, std::size_t row) {
    // Rows 0 and 1 lead on to other pages. Row 2 shows the version, or a notice when the deck has
    // an update.
    if (row < 2) {
        cell.textLabel()->setText(row == 0 ? "Deck Web Site" : "Description");
        cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        return;
    }
    if (deck->update) {
        cell.textLabel()->setText("Update Available");
        // Full red with half green and no blue gives the update row its orange.
        setWhiteOn(cell, ui::Color::rgb(1, 0.5, 0));
        return;
    }
    cell.textLabel()->setText("Version");
    // The detail label is there because cellForRowAtIndexPath made this cell with the Value1
    // style.
    cell.detailTextLabel()->setText(deck->version);
}

void TarotDeckViewController::fillCoverCell(ui::TableViewCell& cell) {
    auto& content = *cell.contentView();
    // The cell's own picture and text views are always there: look for the cover itself.
    if (std::ranges::any_of(content.subviews(),
                            [](const auto& view) { return view->name() == "deckCover"; })) {
        return;
    }
    // The cover view is 300 wide and coverRowHeight tall, centered on the content view. Flexible
    // left and right margins keep it centered when the cell width changes.
    auto cover = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 300, coverRowHeight});
    cover->setCenter({content.bounds().width() / 2, coverRowHeight / 2});
    cover->setContentMode(ui::ContentMode::ScaleAspectFit);
    cover->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    cover->setImage(DeckBrowserScreens::pictureAt(deck->picturePath(deck->cover)));
    // The name is what the check above looks for, so a reused cell never gets a second cover.
    cover->setName("deckCover");
    content.addSubview(cover);
}

std::string TarotDeckViewController::currentLanguage() const {
    const std::string language = UserDefaults::getUserLanguage();
    // Falls back to English when the saved language is not one of the deck's. A saved French on a
    // deck that offers English and German gives English.
    const bool offered = std::ranges::find(deck->languages, language) != deck->languages.end();
    return offered ? language : "English";
}

// Taps.

void TarotDeckViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // Rows act on tap and do not stay highlighted.
    table.deselectRowAtIndexPath(indexPath, true);
    const std::size_t row = indexPath.row;
    switch (kindOf(indexPath.section)) {
    case Status:
        selectStatus();
        return;
    case BrowseSuites:
        // The suite goes as sender so prepareForSegue can pass it to the suite page.
        performSegue("toTarotSuiteView", deck->suites[row]);
        return;
    case CardBacks:
        chooseCardBack(row);
        return;
    case TableCloths:
        chooseTableCloth(row);
        return;
    case Languages:
        chooseLanguage(row);
        return;
    case Details:
        selectDetails(row);
        return;
    case Uninstall:
        confirmUninstall();
        return;
    // Artists, Cover and unknown kinds do nothing on tap.
    default:
        return;
    }
}

void TarotDeckViewController::sendControlEvent(const std::string& action) {
    // Every control event carries the deck name as its label.
    foundation::Analytics::shared().event("Tarot Deck Control", action, deck->name);
}

void TarotDeckViewController::selectStatus() {
    // Tapping the deck already in use does nothing: no save, no event and no reload.
    if (UserDefaults::getSelectedTarotDeck() == deck->deckID) {
        return;
    }
    UserDefaults::saveSelectedTarotDeck(deck->deckID);
    sendControlEvent("Deck selected");
    // The reload updates the Status text and its checkmark.
    tableView->reloadData();
}

void TarotDeckViewController::chooseCardBack(std::size_t row) {
    const std::string name = deck->cardBacks[row].name;
    UserDefaults::saveCardBack(name, deck->choicesProductID());
    sendControlEvent("Card back: " + name);
    if (DeckBrowserScreens::isPad()) {
        // On iPad the detail pane is shown again after the choice.
        performSegue("tarotDeckDetailHomePage");
    }
    tableView->reloadData();
}

void TarotDeckViewController::chooseTableCloth(std::size_t row) {
    const std::string name = deck->tablecloths[row].name;
    UserDefaults::saveTableCloth(name, deck->choicesProductID());
    sendControlEvent("Table cloth: " + name);
    if (DeckBrowserScreens::isPad()) {
        performSegue("tarotDeckDetailHomePage");
    }
    tableView->reloadData();
}

void TarotDeckViewController::chooseLanguage(std::size_t row) {
    const std::string language = deck->languages[row];
    // The language is saved app-wide rather than under the deck's product ID, so the same language
    // is checked on every deck that offers it.
    UserDefaults::saveUserLanguage(language);
    sendControlEvent("Change language to " + language);
    tableView->reloadData();
}

void TarotDeckViewController::selectDetails(std::size_t row) {
    if (row == 0) {
        performSegue("toInstalledDeckArtistPage");
        sendControlEvent("Viewed Deck Webpage");
    } else if (row == 1) {
        performSegue("toInstalledDeckDescription");
        sendControlEvent("View description");
    } else {
        // Row 2, the version or update notice, answers only with a pop-up.
        checkForDeckUpdatedVersion();
    }
}

void TarotDeckViewController::checkForDeckUpdatedVersion() {
    // The answer rests on the deck's update flag alone, and the only route offered is to uninstall
    // and reinstall.
    if (deck->update) {
        PopUps::popUpWithTitle(
            "Update Deck", "An updated version of this deck is available. To install it, uninstall the deck "
                           "with \"Uninstall Deck\" at the end of this page, then install it again from the "
                           "Deck Shop. Your saved spreads and readings are not lost.");
        return;
    }
    PopUps::popUpWithTitle("No Updates", "You have the latest version of this deck installed");
}

void TarotDeckViewController::confirmUninstall() {
    // The page is the alert's delegate, so the dismissal arrives at
    // alertViewDidDismissWithButtonIndex.
    auto alert = std::make_shared<ui::AlertView>(
        "Remove Tarot Deck", "Are you sure you want to uninstall this Tarot Deck?",
        std::dynamic_pointer_cast<TarotDeckViewController>(shared_from_this()), "Cancel",
        std::vector<std::string>{uninstallButton});
    alert->show();
}

void TarotDeckViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) {
    // The button is recognised by its title, not its index, so Cancel or any other title returns
    // without change.
    if (alert.buttonTitleAtIndex(buttonIndex) != uninstallButton) {
        return;
    }
    // The deck in use goes back to the built-in deck rather than naming a deck that is gone.
    if (MorvaneStoreManager::defaultStore().unInstallPurchasedDeck(deck) &&
        UserDefaults::getSelectedTarotDeck() == deck->deckID) {
        UserDefaults::saveSelectedTarotDeck(builtInDeckID);
    }
    if (auto navigation = navigationController()) {
        // After Uninstall is tapped the page is popped, back to the screen that pushed it.
        navigation->popViewController(true);
    }
}
