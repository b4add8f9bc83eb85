/*
 * Builds a reader's deck list from the profile's deck id strings. Ids that parse as numbers are
 * split into decks installed here and ids missing here. The missing ids are matched against the
 * store catalogue to fill the shop section. `tableSections` maps section indexes to kinds:
 * Installed always first, Shop only when the catalogue offers a missing deck. When decks are
 * missing and the catalogue's age is zero, an overlay shows during the catalogue fetch. Success
 * recomputes the shop decks and reloads; the other callback only hides the overlay.
 */
#include "service/screens/TarotReaderDecksViewController.h"

#include "app/MorvaneUtilities.h"
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/ui/ProgressOverlay.h"
#include "service/marketplace/TarotReader.h"
#include "service/screens/MarketplaceScreens.h"
#include "shop/StoreInventory.h"
#include "shop/screens/DeckInfoMasterViewController.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Accepts an id only when strtoul consumes all of it. For example, "12" gives 12, while "12a"
// stops at 'a' and gives nothing. The empty check rejects "", where nothing is consumed.
std::optional<unsigned> deckNumber(const std::string& id) {
    char* end = nullptr;
    const unsigned long number = std::strtoul(id.c_str(), &end, 10);
    if (id.empty() || *end != '\0') {
        return std::nullopt;
    }
    return static_cast<unsigned>(number);
}

} // namespace

unsigned TarotReaderDecksViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void TarotReaderDecksViewController::viewDidLoad() {
    setTitle("Decks");
    auto self = std::static_pointer_cast<TarotReaderDecksViewController>(shared_from_this());
    tableView = MarketplaceScreens::addTable(self, "readerDecksTable");
    if (profile) {
        auto& decks = TarotDecks::getInstance();
        // Ids that do not parse are dropped from both lists. An installed id whose deck cannot be
        // fetched also appears in neither.
        for (const std::string& id : profile->decks) {
            const auto number = deckNumber(id);
            if (!number) {
                continue;
            }
            if (!decks.isDeckInstalled(*number)) {
                missingDeckIDs.push_back(*number);
            } else if (auto deck = decks.getDeckWithID(*number)) {
                installedDecks.push_back(deck);
            }
        }
    }
    // The sections are computed before the catalogue check, so installed decks and decks from an
    // already-fetched catalogue show at once.
    findStoreDecks();
    tableView->reloadData();
    // A catalogue not yet fetched in this run would hide every shop deck of the reader.
    if (missingDeckIDs.empty() || StoreInventory::getInstance().inventoryAge != 0) {
        return;
    }
    HUD = ui::ProgressOverlay::showWaitingOn(*view(), "Checking Decks in Store", "Please wait");
    // The callbacks hold only a weak pointer, so a fetch still pending keeps no closed screen
    // alive and then does nothing.
    std::weak_ptr<TarotReaderDecksViewController> weak = self;
    StoreInventory::getInstance(
        [weak](const StoreInventory::DeckList&) {
            if (auto screen = weak.lock()) {
                screen->storeHasLoadedCallBack();
            }
        },
        [weak] {
            if (auto screen = weak.lock()) {
                ui::ProgressOverlay::hideAndForget(screen->HUD);
            }
        });
}

void TarotReaderDecksViewController::viewWillDisappear(bool) {
    // The overlay is hidden on leaving, so it is not left up while a catalogue fetch is still
    // pending.
    ui::ProgressOverlay::hideAndForget(HUD);
}

void TarotReaderDecksViewController::storeHasLoadedCallBack() {
    ui::ProgressOverlay::hideAndForget(HUD);
    findStoreDecks();
    tableView->reloadData();
}

void TarotReaderDecksViewController::findStoreDecks() {
    const StoreInventory& inventory = StoreInventory::getInstance();
    storeDecks.clear();
    for (const unsigned id : missingDeckIDs) {
        if (auto deck = inventory.getDeckSKUWithID(id)) {
            storeDecks.push_back(deck);
        }
    }
    // The sections are rebuilt on each call. Example: the reader lists decks 3 and 7, with 3
    // installed. If the catalogue has 7, the sections are {Installed, Shop} with one row each; if
    // not, they are {Installed} only.
    tableSections = {Installed};
    if (!storeDecks.empty()) {
        tableSections.push_back(Shop);
    }
}

std::size_t TarotReaderDecksViewController::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    // Any kind other than Installed is treated as Shop.
    return tableSections.at(section) == Installed ? installedDecks.size() : storeDecks.size();
}

std::string TarotReaderDecksViewController::titleForHeaderInSection(ui::TableView&, std::size_t section) {
    return tableSections.at(section) == Installed ? "Installed" : "Deck Shop";
}

std::shared_ptr<ui::TableViewCell>
TarotReaderDecksViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // Each cell gets an identifier unique to its position, for example "Cells1r2" for section 1,
    // row 2.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default,
                                                    "Cells" + std::to_string(indexPath.section) + "r" +
                                                        std::to_string(indexPath.row));
    cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
    if (tableSections.at(indexPath.section) == Shop) {
        cell->textLabel()->setText(storeDecks.at(indexPath.row)->title);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    const auto& deck = installedDecks.at(indexPath.row);
    cell->textLabel()->setText(deck->name);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Only the deck chosen in user defaults is checked. Installed rows have no selection style,
    // and selecting one does nothing.
    if (deck->deckID == UserDefaults::getSelectedTarotDeck()) {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    }
    return cell;
}

void TarotReaderDecksViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (tableSections.at(indexPath.section) == Shop) {
        performSegue(fromReaderToDeckStoreItem, storeDecks.at(indexPath.row));
    }
}

void TarotReaderDecksViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    auto page = std::dynamic_pointer_cast<DeckInfoMasterViewController>(
        MarketplaceScreens::contentOf(segue.destinationViewController()));
    // The pointer form of any_cast returns null for any other sender type instead of throwing. The
    // page gets the deck only when both casts succeed.
    if (const auto* deck = std::any_cast<std::shared_ptr<StoreItemDeck>>(&sender); page && deck) {
        page->deck = *deck;
    }
}
