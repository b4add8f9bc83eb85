/*
 * Keeps each catalogue deck's shop status in step with the installed decks and moves it from New
 * to Offered once the store prices it (a free deck even unpriced), then through Downloading and
 * Installing to Installed, or to Failed. start fetches the catalogue, and its answer runs
 * updateStoreTarotDeckInventory, which gathers the waiting product ids and has
 * refreshDeckStoreInventory ask the store to price them. offerPricedDecks then lists the priced
 * decks and tells the deck store observer. requestDeckContent buys and starts a download, and the
 * store's content events then check, install and report it through runningDownloads and the
 * download observer.
 */
#include "shop/DeckShop.h"

#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Log.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "service/AccountAlerts.h"

#include <algorithm>

// The alert is made 420 tall and the picture is centred across it, 100 from the top: for an alert
// 300 wide and a picture 150 wide, x = 150 - 75 = 75.
std::shared_ptr<ui::ImageView> DeckShop::addPicture(ui::AlertView& alert, double width, double height) {
    alert.setAlertHeight(420);
    auto picture =
        std::make_shared<ui::ImageView>(ui::Rect{alert.alertWidth() / 2 - width / 2, 100, width, height});
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    alert.contentView()->addSubview(picture);
    return picture;
}

std::shared_ptr<DeckShop> DeckShop::make() {
    // The constructor is private, and start needs weak_from_this, which is empty until a
    // shared_ptr owns the object, so start runs here and not in the constructor.
    std::shared_ptr<DeckShop> made(new DeckShop());
    made->start();
    return made;
}

void DeckShop::start() {
    services::SandboxStore::shared().setContentObserver(weak_from_this());
    std::weak_ptr<DeckShop> self = weak_from_this();
    // A fresh catalogue answers before getInstance returns, and that answer goes on to price the
    // decks: it must find the catalogue already known here, or it would start all over again.
    deckStore = &StoreInventory::getInstance();
    // Raised before the call, not after it: an answer delivered inside getInstance clears it, and
    // raising it afterwards would leave whyNothingIsOffered on Waiting and keep
    // refreshDeckStoreInventory from ever fetching again.
    inventoryRequested = true;
    // Both answers clear the flag; a failed fetch only tells the list, which can then ask
    // whyNothingIsOffered. Through the weak self, a late answer does nothing once the shop is
    // gone.
    StoreInventory::getInstance(
        [self](const StoreInventory::DeckList& deckList) {
            if (auto store = self.lock()) {
                store->inventoryRequested = false;
                store->updateStoreTarotDeckInventory(deckList);
            }
        },
        [self] {
            if (auto store = self.lock()) {
                store->inventoryRequested = false;
                store->tellDeckStoreObserver();
            }
        });
}

void DeckShop::updateStoreTarotDeckInventory(const StoreInventory::DeckList& deckList) {
    // On a device with no saved list, every catalogue id is recorded as announced, so the starting
    // catalogue raises no new-deck alerts when its decks are priced later.
    std::set<std::string> announced = TarotDecks::getListOfDecksAlreadyInStore();
    const bool firstRun = announced.empty();
    const TarotDecks& decks = TarotDecks::getInstance();
    for (const auto& deck : deckList) {
        if (firstRun) {
            announced.insert(std::to_string(deck->deckID));
        }
        if (decks.isDeckInstalled(deck->deckID)) {
            // An installed deck waits for no price: left pending, it would keep the shop asking.
            deck->status = DeckShopStatusInstalled;
            std::erase(availableDecks, deck);
            deckProductIDs.erase(deck->productID);
            continue;
        }
        // An entry offered by an earlier pass is already in the list: it is not added twice.
        const bool listed =
            std::find(availableDecks.begin(), availableDecks.end(), deck) != availableDecks.end();
        // New entries only join the pricing set; Offered and Failed ones join the list now, and
        // only an Offered one can be announced. Downloading, Installing and other statuses leave
        // both lists as they are.
        switch (deck->status) {
        case DeckShopStatusNew:
            deckProductIDs.insert(deck->productID);
            break;
        case DeckShopStatusOffered:
            if (!listed) {
                availableDecks.push_back(deck);
                checkIfDeckIsNewInStore(deck);
            }
            break;
        case DeckShopStatusFailed:
            if (!listed) {
                availableDecks.push_back(deck);
            }
            break;
        default:
            break;
        }
    }
    // Saved only on the first run and when the catalogue held an entry; an empty catalogue leaves
    // the saved list empty, so the next pass still counts as the first.
    if (firstRun && !announced.empty()) {
        TarotDecks::saveListOfDecksAlreadyInStore(announced);
    }
    // Without an offering pass to follow, the list hears now that the catalogue is in.
    if (deckProductIDs.empty() || !refreshDeckStoreInventory()) {
        tellDeckStoreObserver();
    }
}

DeckShop::NothingOffered DeckShop::whyNothingIsOffered() const {
    // The checks run in this order. Once all else is ruled out, any deck not installed stayed
    // unoffered: three decks, two installed and one the store did not price, give Unreachable.
    if (inventoryRequested || productsRequested) {
        return NothingOffered::Waiting;
    }
    if (!deckStore || deckStore->inventoryAge == 0) {
        return NothingOffered::Unreachable;
    }
    if (deckStore->deckList.empty()) {
        return NothingOffered::NoDecks;
    }
    const bool allInstalled = std::ranges::all_of(
        deckStore->deckList, [](const auto& deck) { return deck->status == DeckShopStatusInstalled; });
    return allInstalled ? NothingOffered::AllInstalled : NothingOffered::Unreachable;
}

void DeckShop::tellDeckStoreObserver() {
    if (auto observer = deckStoreObserver.lock()) {
        observer->deckStoreInventoryUpdated();
    }
}

bool DeckShop::refreshDeckStoreInventory() {
    // With no catalogue yet, a fetch is started unless one is on its way; false tells the caller
    // that no pricing pass follows.
    if (!deckStore || deckStore->deckList.empty()) {
        if (!inventoryRequested) {
            start();
        }
        return false;
    }
    if (deckProductIDs.empty()) {
        return false;
    }
    // A caller who asks while prices are on their way waits for the same answer.
    if (productsRequested) {
        return true;
    }
    productsRequested = true;
    std::weak_ptr<DeckShop> self = weak_from_this();
    services::SandboxStore::shared().requestProducts(
        deckProductIDs, [self](const std::vector<services::StoreProduct>& products) {
            if (auto store = self.lock()) {
                store->productsRequested = false;
                store->offerPricedDecks(products);
            }
        });
    return true;
}

// Free decks need no product; a paid deck the store does not sell stays waiting.
void DeckShop::offerPricedDecks(const std::vector<services::StoreProduct>& products) {
    // Ids stay in the set once offered; the status check below skips them on later passes.
    for (const std::string& productID : deckProductIDs) {
        const auto deck = deckStore->getDeckSKUWithProductID(productID);
        if (!deck || deck->status != DeckShopStatusNew) {
            continue;
        }
        const auto product = std::find_if(products.begin(), products.end(), [&](const auto& sold) {
            return sold.productIdentifier == productID;
        });
        // With waiting ids a and b and the store returning only a, a is offered at its localized
        // price; b is offered as Free if it is a free deck and otherwise stays New for the next
        // pass.
        if (product == products.end() && !deck->free) {
            continue;
        }
        deck->status = DeckShopStatusOffered;
        deck->skproduct = product == products.end() ? std::nullopt : std::optional(*product);
        deck->price = deck->skproduct ? product->localizedPrice : "Free";
        if (std::find(availableDecks.begin(), availableDecks.end(), deck) == availableDecks.end()) {
            availableDecks.push_back(deck);
            checkIfDeckIsNewInStore(deck);
        }
    }
    tellDeckStoreObserver();
}

void DeckShop::checkIfDeckIsNewInStore(const std::shared_ptr<StoreItemDeck>& deck) {
    std::set<std::string> announced = TarotDecks::getListOfDecksAlreadyInStore();
    // insert fails for an id already saved, so a deck is announced at most once while the saved
    // list keeps its id.
    if (!announced.insert(std::to_string(deck->deckID)).second) {
        return;
    }
    // Saved before the setting is read, so a deck offered while updates are off is not announced
    // after they are turned on.
    TarotDecks::saveListOfDecksAlreadyInStore(announced);
    if (!UserDefaults::getTarotDeckShopUpdates()) {
        return;
    }
    auto alert = std::make_shared<ui::AlertView>(
        "New Deck Available", deck->title + "\nadded to Tarot Deck Shop\n(" + deck->price + ")",
        std::weak_ptr<ui::AlertViewDelegate>(), "OK", std::vector<std::string>{});
    const auto cover = addPicture(*alert, 150, 255);
    cover->setName("deckCover");
    services::ImageLoader::shared().setImageWithURL(cover, deck->cover,
                                                    ui::Image::named("DefaultDeckCover.png"));
    alert->show();
    foundation::Analytics::shared().event("Decks", "New Deck Displayed", deck->title);
}

void DeckShop::productPurchasedInstalled(const std::string& productID) {
    if (const auto deck = deckStore ? deckStore->getDeckSKUWithProductID(productID) : nullptr) {
        deck->status = DeckShopStatusInstalled;
        std::erase(availableDecks, deck);
        deckProductIDs.erase(productID);
    }
}

void DeckShop::requestDeckContent(const std::shared_ptr<StoreItemDeck>& deck,
                                  std::function<void(bool started)> answered) {
    // Only an Offered or Failed entry can be requested; for any other status, or a null deck,
    // answered is never called.
    if (!deck || (deck->status != DeckShopStatusOffered && deck->status != DeckShopStatusFailed)) {
        return;
    }
    auto& store = services::SandboxStore::shared();
    const auto download = [deck, answered] {
        // Marked at once, so a second tap cannot start a second delivery.
        deck->status = DeckShopStatusDownloading;
        services::SandboxStore::shared().startDownload(deck->productID);
        answered(true);
    };
    // A deck with no store product, a price of 0 or less, or a product the store counts as
    // purchased skips the confirmation sheet.
    if (!deck->skproduct || deck->skproduct->price <= 0 || store.isPurchased(deck->productID)) {
        download();
        return;
    }
    // Any other result leaves the status as it was, so the deck can be requested again.
    store.purchase(*deck->skproduct, [download, answered](services::PurchaseResult result) {
        if (result == services::PurchaseResult::Purchased) {
            download();
            return;
        }
        answered(false);
    });
}

void DeckShop::setStatus(const std::string& productID, long status) {
    if (const auto deck = deckStore ? deckStore->getDeckSKUWithProductID(productID) : nullptr) {
        deck->status = status;
    }
}

void DeckShop::contentDownloadProgress(const std::string& productID, float fraction) {
    setStatus(productID, DeckShopStatusDownloading);
    deckDownloadUpdated(productID, fraction);
}

void DeckShop::contentDownloadFinished(const std::string& productID,
                                       const std::filesystem::path& contentFolder) {
    // A deck already in the registry under this product is not installed again; the download just
    // ends as complete.
    if (TarotDecks::getInstance().getDeckWithProductID(productID)) {
        deckDownloadComplete(productID);
        return;
    }
    // The package is checked in its Contents folder, while the installer is handed the whole
    // content folder.
    if (const auto refusal = refusalOfDeckContent(contentFolder / "Contents", productID)) {
        contentDownloadFailed(productID, *refusal);
        return;
    }
    setStatus(productID, DeckShopStatusInstalling);
    if (!TarotDecks::getInstance().installDeckFromPackage(contentFolder, productID)) {
        contentDownloadFailed(productID, "the deck could not be installed");
        return;
    }
    // Marked installed and taken off both lists before the observer hears of the completion, so a
    // screen that refreshes then finds the deck gone from the offered list.
    productPurchasedInstalled(productID);
    deckDownloadComplete(productID);
}

std::optional<std::string> DeckShop::refusalOfDeckContent(const std::filesystem::path& contents,
                                                          const std::string& productID) {
    const auto deck = TarotDecks::loadTarotDeck(contents);
    if (!deck) {
        return "the package holds no deck (its database is missing, unreadable or lacks its meta row or "
               "suites)";
    }
    // Installed under one product's folder, a deck of another product would never be found by it.
    if (deck->productID != productID) {
        return "the package holds the deck of another product (" + deck->productID + ")";
    }
    return std::nullopt;
}

void DeckShop::contentDownloadFailed(const std::string& productID, const std::string& reason) {
    foundation::Log::message("The deck " + productID + " was not installed: " + reason);
    // Failed lets requestDeckContent try the deck again and puts it back on the offered list at
    // the next catalogue pass.
    setStatus(productID, DeckShopStatusFailed);
    deckDownloadFailed(productID);
}

void DeckShop::contentDownloadCancelled(const std::string& productID) {
    setStatus(productID, DeckShopStatusFailed);
    deckDownloadFailed(productID);
}

void DeckShop::deckDownloadUpdated(const std::string& productID, float progress) {
    // The first report makes isDeckDownloadRunning true; each later one overwrites the fraction.
    runningDownloads[productID] = progress;
    if (auto observer = downloadObserver.lock()) {
        observer->deckDownloadUpdated(productID, progress);
    }
}

void DeckShop::deckDownloadComplete(const std::string& productID) {
    runningDownloads.erase(productID);
    if (auto observer = downloadObserver.lock()) {
        observer->deckDownloadComplete(productID);
    }
}

// A download runs on after the user leaves the deck's page, so its failure is said here, where
// every download ends, and not by the page alone.
void DeckShop::deckDownloadFailed(const std::string& productID) {
    runningDownloads.erase(productID);
    if (auto observer = downloadObserver.lock()) {
        observer->deckDownloadFailed(productID);
    }
    // A free deck was never purchased, and the row to try again is named as the user sees it.
    const auto deck = deckStore ? deckStore->getDeckSKUWithProductID(productID) : nullptr;
    AccountAlerts::popUpAlertMessage(
        "Install Failed", std::string(deck && !deck->free ? "The installation of your purchased deck failed. "
                                                          : "The installation of this deck failed. ") +
                              "Please choose Download & Install Deck to try again.");
}

bool DeckShop::unInstallPurchasedDeck(const std::shared_ptr<TarotDeck>& deck) {
    if (!deck || !TarotDecks::getInstance().uninstallTarotDeck(deck)) {
        return false;
    }
    if (const auto entry = deckStore ? deckStore->getDeckSKUWithID(deck->deckID) : nullptr) {
        // Back to New and into the pricing set, so the refresh below prices it and
        // offerPricedDecks lists it again; a deck with no catalogue entry is still reported as
        // uninstalled.
        entry->status = DeckShopStatusNew;
        deckProductIDs.insert(entry->productID);
        refreshDeckStoreInventory();
    }
    return true;
}
