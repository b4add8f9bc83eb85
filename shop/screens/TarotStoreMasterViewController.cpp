/*
 * Runs the deck shop list. It reads the store's available decks, then filters and sorts them using
 * the genre, deckType, artistFilter and sortType fields, which the sort screen writes in place. It
 * refreshes the list each time it appears and whenever the store reports new inventory. On iPad it
 * also refreshes the shelf pane and listens for shelf taps. Observer registration and the tap
 * listener last only from appearing to disappearing.
 */
#include "shop/screens/TarotStoreMasterViewController.h"

#include "app/HelpPopUpViewController.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "shop/MorvaneStoreManager.h"
#include "shop/StoreInventory.h"
#include "shop/screens/DeckInfoMasterViewController.h"
#include "shop/screens/DeckSortTableViewController.h"
#include "shop/screens/DeckTableViewCell.h"
#include "shop/screens/TarotStoreDetailHomeViewController.h"

#include <algorithm>

namespace {

using Deck = std::shared_ptr<StoreItemDeck>;

} // namespace

// Filters first and then orders. An ID of 0 means that filter is off. The artist filter matches by
// the catalogue name for the ID, so a deck must list exactly that name.
TarotStoreMasterViewController::DeckList
TarotStoreMasterViewController::sortFilterDeckList(DeckList decks, unsigned sortType, unsigned genre,
                                                   unsigned deckType, unsigned artistFilter,
                                                   const StoreInventory& inventory) {
    if (genre != 0) {
        std::erase_if(decks, [genre](const Deck& deck) { return deck->genreID != genre; });
    }
    if (deckType != 0) {
        std::erase_if(decks, [deckType](const Deck& deck) { return deck->typeID != deckType; });
    }
    if (artistFilter != 0) {
        const std::string artist = inventory.getArtistWithID(artistFilter);
        std::erase_if(decks, [&artist](const Deck& deck) {
            // If the ID has no catalogue name, only decks that list the looked-up name itself
            // survive.
            return std::find(deck->artists.begin(), deck->artists.end(), artist) == deck->artists.end();
        });
    }
    // Prices are compared exactly: a deck of 0.99 is neither free nor as dear as one of 0.49.
    const auto by = [&decks](auto less) { std::stable_sort(decks.begin(), decks.end(), less); };
    switch (sortType) {
    // Free filters rather than sorts. Only decks priced exactly 0 remain, in their incoming order.
    case Free:
        std::erase_if(decks, [](const Deck& deck) { return deck->numericPrice() != 0; });
        break;
    case PriceLowToHigh:
        by([](const Deck& a, const Deck& b) { return a->numericPrice() < b->numericPrice(); });
        break;
    case PriceHighToLow:
        by([](const Deck& a, const Deck& b) { return a->numericPrice() > b->numericPrice(); });
        break;
    case Newest:
        by([](const Deck& a, const Deck& b) { return a->deckID > b->deckID; });
        break;
    case Oldest:
        by([](const Deck& a, const Deck& b) { return a->deckID < b->deckID; });
        break;
    // Every other sort value orders by ascending sales rank. Stable sorting keeps the incoming
    // order among equal keys.
    default:
        by([](const Deck& a, const Deck& b) { return a->salesRank < b->salesRank; });
    }
    return decks;
}

// Sorts the current deckList in place, so the caller must first reload it from the store, as
// reloadDeckList does.
void TarotStoreMasterViewController::sortFilterDeckList() {
    deckList =
        sortFilterDeckList(deckList, sortType, genre, deckType, artistFilter, StoreInventory::getInstance());
    // Sending the shelf the newly filtered list through the segue keeps the iPad pane in step with
    // the table.
    if (DeckBrowserScreens::isPad() && !MorvaneStoreManager::defaultStore().availableDecks().empty()) {
        performSegue("toTarotStoreDetailHome");
    }
}

void TarotStoreMasterViewController::viewDidLoad() {
    setTitle("Deck Shop");
    auto self = std::dynamic_pointer_cast<TarotStoreMasterViewController>(shared_from_this());
    tableView = ui::TableView::addTo(*view(), "shopTable", ui::TableViewStyle::Plain, self, self);
    navigationItem()->setRightBarButtonItem(
        DeckBrowserScreens::barButton("Sort", std::weak_ptr<TarotStoreMasterViewController>(self),
                                      &TarotStoreMasterViewController::sortAction));
    foundation::Analytics::shared().screen("Tarot Deck Store browse");
}

// Sort choices take effect here, because popping back from the sort screen triggers this reload
// with the updated fields.
void TarotStoreMasterViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    MorvaneStoreManager::defaultStore().setDeckStoreObserver(
        std::dynamic_pointer_cast<TarotStoreMasterViewController>(shared_from_this()));
    reloadDeckList();
}

void TarotStoreMasterViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The waiting overlay appears only when nothing is available, the refresh call returns false,
    // the store says it is still waiting, and no overlay is already up.
    auto& store = MorvaneStoreManager::defaultStore();
    // Only while the catalogue is on its way: with every deck installed nothing more will come.
    if (store.availableDecks().empty() && !store.refreshDeckStoreInventory() &&
        store.whyNothingIsOffered() == MorvaneStoreManager::NothingOffered::Waiting && !HUD) {
        HUD = ui::ProgressOverlay::showWaitingOn(
            *view(), "Contacting iTunes", "Requesting Deck Shop inventory from iTunes. Please wait...");
    }
    showWhyEmpty();
    // Shelf taps arrive as notifications. The token is kept in shelfRequests and dropped on
    // disappearing.
    if (DeckBrowserScreens::isPad()) {
        std::weak_ptr<TarotStoreMasterViewController> weak =
            std::dynamic_pointer_cast<TarotStoreMasterViewController>(shared_from_this());
        shelfRequests = foundation::NotificationCenter::defaultCenter().addObserver(
            "StoreDeckDetailRequested", [weak](const foundation::Notification& notification) {
                // A notification whose object is not a deck pointer, or is a null deck, is
                // ignored.
                const auto* deck = std::any_cast<std::shared_ptr<StoreItemDeck>>(&notification.object);
                if (auto screen = weak.lock(); screen && deck && *deck) {
                    screen->userSelectedDeckInDetailView(*deck);
                }
            });
    }
    HelpPopUpViewController::presentPageHelper("DeckShop", false, *this);
}

// Undoes viewWillAppear and viewDidAppear: clears the store observer, drops the shelf listener and
// hides any overlay.
void TarotStoreMasterViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    MorvaneStoreManager::defaultStore().setDeckStoreObserver({});
    shelfRequests.reset();
    ui::ProgressOverlay::hideAndForget(HUD);
}

void TarotStoreMasterViewController::motionShakeEnded() {
    HelpPopUpViewController::presentPageHelper("DeckShop", true, *this);
}

unsigned TarotStoreMasterViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

// The order matters: fresh decks, then filtering, then the hint, then the table, so the hint
// reflects the filtered result.
void TarotStoreMasterViewController::reloadDeckList() {
    deckList = MorvaneStoreManager::defaultStore().availableDecks();
    sortFilterDeckList();
    showWhyEmpty();
    tableView->reloadData();
}

void TarotStoreMasterViewController::showWhyEmpty() {
    tableView->setEmptyHint(emptyListHint(MorvaneStoreManager::defaultStore()));
}

// Decks that are available but yield an empty table mean the filters exclude them all.
std::string TarotStoreMasterViewController::emptyListHint(const MorvaneStoreManager& store) {
    if (!store.availableDecks().empty()) {
        return "No deck in the shop matches your choice.\nTap Sort to choose again.";
    }
    switch (store.whyNothingIsOffered()) {
    // No hint is shown while waiting, since the progress overlay covers that case.
    case MorvaneStoreManager::NothingOffered::Waiting:
        return "";
    case MorvaneStoreManager::NothingOffered::NoDecks:
        return "The Deck Shop has no decks on offer just now.\nPlease look in again later.";
    case MorvaneStoreManager::NothingOffered::AllInstalled:
        return "Every deck in the shop is installed.\nYou find them all on the Decks home.";
    // Unreachable, and any value outside these cases, falls through to the connection message.
    case MorvaneStoreManager::NothingOffered::Unreachable:
        break;
    }
    return "The Deck Shop cannot be reached just now.\nCheck your connection, then open the shop again.";
}

// The overlay is hidden before the reload, so the hint that follows is not covered.
void TarotStoreMasterViewController::deckStoreInventoryUpdated() {
    ui::ProgressOverlay::hideAndForget(HUD);
    reloadDeckList();
}

// Kept in sortVC and given only a weak reference to this list, so the pair forms no ownership
// cycle.
void TarotStoreMasterViewController::sortAction() {
    sortVC = std::make_shared<DeckSortTableViewController>(
        std::dynamic_pointer_cast<TarotStoreMasterViewController>(shared_from_this()));
    if (auto navigation = navigationController()) {
        navigation->pushViewController(sortVC, true);
    }
}

void TarotStoreMasterViewController::userSelectedDeckInDetailView(
    const std::shared_ptr<StoreItemDeck>& deck) {
    performSegue("toStoreDeckInfoMaster", deck);
}

void TarotStoreMasterViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    if (segue.identifier() == "toStoreDeckInfoMaster") {
        auto page =
            std::dynamic_pointer_cast<DeckInfoMasterViewController>(segue.destinationViewController());
        // If the sender holds anything other than a deck pointer, the page is left without a deck.
        if (const auto* deck = std::any_cast<std::shared_ptr<StoreItemDeck>>(&sender); page && deck) {
            page->deck = *deck;
        }
    } else if (segue.identifier() == "toTarotStoreDetailHome") {
        // The shelf is given the filtered list, so its covers match the table.
        if (auto shelf = std::dynamic_pointer_cast<TarotStoreDetailHomeViewController>(
                segue.destinationViewController())) {
            shelf->deckList = deckList;
        }
    }
}

std::shared_ptr<ui::TableViewCell>
TarotStoreMasterViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // A dequeued cell of any other class fails the cast and is replaced by a new
    // DeckTableViewCell.
    auto cell = std::dynamic_pointer_cast<DeckTableViewCell>(table.dequeueReusableCell("Cell"));
    if (!cell) {
        cell = std::make_shared<DeckTableViewCell>("Cell");
    }
    // at() throws if the table asks for a row beyond deckList, which stays in step as long as
    // reloadData follows every change.
    cell->setDeck(deckList.at(indexPath.row));
    return cell;
}

double TarotStoreMasterViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    return DeckTableViewCell::heightForCellWithDeck(*deckList.at(indexPath.row));
}

void TarotStoreMasterViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // Out-of-range taps are ignored, unlike cellForRowAtIndexPath, which throws.
    if (indexPath.row < deckList.size()) {
        performSegue("toStoreDeckInfoMaster", deckList[indexPath.row]);
    }
}
