#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/HttpClient.h"
#include "platform/services/SandboxStore.h"
#include "platform/ui/AlertViewDelegate.h"
#include "service/marketplace/ReadingPackage.h"
#include "shop/DeckShop.h"
#include "shop/MorvaneDeckStoreObserver.h"
#include "shop/MorvaneDownloadObserver.h"
#include "shop/MorvaneReadingObserver.h"
#include "shop/StoreInventory.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class ReadingOrder;
class ServiceRequest;
class TarotDeck;
class TarotReading;
class UserSpread;

// The store manager: the one instance, made on first use, a thin front. It places reading orders
// from the service (a package: enquire, then submit once the client has asked the question; a
// drawn spread: enquire and submit at once), each an order object of its own that reports to the
// screen that placed it; it asks for the guide price of a spread, which it tells the one screen in
// its slot, refreshes the account's balance and invites the user to the maker's other app. The
// deck shop behind it (catalogue, purchase, downloads, installs) is made with it, which starts the
// catalogue fetch. Main thread only.
class MorvaneStoreManager final : public ui::AlertViewDelegate,
                                  public std::enable_shared_from_this<MorvaneStoreManager> {
  public:
    static MorvaneStoreManager& defaultStore();
    MorvaneStoreManager(const MorvaneStoreManager&) = delete;
    MorvaneStoreManager& operator=(const MorvaneStoreManager&) = delete;

    // Shows the invitation ("Already Tried It", "Install", "Remind Me Later") and records that the
    // user was invited today.
    void promptUserVantorelInstall();
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

    // The one screen that shows a spread's guide price; orders report to the screens that placed them.
    std::weak_ptr<MorvaneReadingObserver> readingObserver;
    // The guide price, kept apart from the orders so that asking a price never disturbs one.
    std::shared_ptr<UserSpread> pricedSpread;
    long long readingCreditCost = 0;

    void getSpreadReadingGuidePrice(const std::shared_ptr<UserSpread>& spread);
    // "Request Reading" once the spread's price is known; otherwise none, and the price is asked.
    std::optional<std::string> getDisplayPriceForSpread(const std::shared_ptr<UserSpread>& spread);
    // "<n> Credits" once the spread's price is known; otherwise "Readers", and the price is asked.
    std::string getTitlePriceForSpread(const std::shared_ptr<UserSpread>& spread);
    // A package's order, placed by `placedBy`, starts with its enquiry; the screen keeps the order
    // to submit it once the client has asked the question.
    std::shared_ptr<ReadingOrder> checkAvailabilityForPackage(const ReadingPackage& package,
                                                              std::weak_ptr<MorvaneReadingObserver> placedBy);
    void purchaseReadingForPackage(const std::shared_ptr<ReadingOrder>& order, const std::string& question,
                                   const std::string& medium);
    // A spread is ordered once from one reader: while its order is under way or placed, that order
    // is answered and the screen looks on at it.
    std::shared_ptr<ReadingOrder> purchaseReadingForSpread(const std::shared_ptr<UserSpread>& spread,
                                                           unsigned reader, const std::string& question,
                                                           std::weak_ptr<MorvaneReadingObserver> placedBy);
    // The order of that spread (opened on any screen) from that reader, while it is under way or
    // once it was placed.
    std::shared_ptr<ReadingOrder> orderOf(const std::shared_ptr<UserSpread>& spread, unsigned reader) const;
    // The order of that package while it is under way.
    std::shared_ptr<ReadingOrder> orderUnderWay(const ReadingPackage& package) const;
    // Asks the service for the account's balance and groups. Only the caller hears how the stored
    // credentials fared (through `answered`): the app refreshes the balance on its own while a
    // screen may be waiting for the answer to its login dialog, and must not answer for it.
    void loginUserUpdateCreditBalance(std::function<void(LoginCheck)> answered = {});

    static void popUpAlertMessage(const std::string& title, const std::string& message);

    // The deck shop, behind these names.
    void setDownloadObserver(std::weak_ptr<MorvaneDownloadObserver> observer) {
        shop->setDownloadObserver(std::move(observer));
    }
    void deckDownloadUpdated(const std::string& productID, float progress) {
        shop->deckDownloadUpdated(productID, progress);
    }
    void deckDownloadComplete(const std::string& productID) { shop->deckDownloadComplete(productID); }
    void deckDownloadFailed(const std::string& productID) { shop->deckDownloadFailed(productID); }
    bool isDeckDownloadRunning(const std::string& productID) const {
        return shop->isDeckDownloadRunning(productID);
    }
    float deckDownloadProgress(const std::string& productID) const {
        return shop->deckDownloadProgress(productID);
    }
    bool unInstallPurchasedDeck(const std::shared_ptr<TarotDeck>& deck) {
        return shop->unInstallPurchasedDeck(deck);
    }
    StoreInventory* deckStore() const { return shop->deckStore; }
    const std::vector<std::shared_ptr<StoreItemDeck>>& availableDecks() const { return shop->availableDecks; }
    const std::set<std::string>& deckProductIDs() const { return shop->deckProductIDs; }
    void setDeckStoreObserver(std::weak_ptr<MorvaneDeckStoreObserver> observer) {
        shop->setDeckStoreObserver(std::move(observer));
    }
    void updateStoreTarotDeckInventory(const StoreInventory::DeckList& deckList) {
        shop->updateStoreTarotDeckInventory(deckList);
    }
    bool refreshDeckStoreInventory() { return shop->refreshDeckStoreInventory(); }
    using NothingOffered = DeckShop::NothingOffered;
    NothingOffered whyNothingIsOffered() const { return shop->whyNothingIsOffered(); }
    void checkIfDeckIsNewInStore(const std::shared_ptr<StoreItemDeck>& deck) {
        shop->checkIfDeckIsNewInStore(deck);
    }
    void productPurchasedInstalled(const std::string& productID) {
        shop->productPurchasedInstalled(productID);
    }
    void requestDeckContent(const std::shared_ptr<StoreItemDeck>& deck,
                            std::function<void(bool started)> answered) {
        shop->requestDeckContent(deck, std::move(answered));
    }
    // The store's content events, as the store delivers them to the shop.
    services::StoreContentObserver& contentObserver() { return *shop; }

  private:
    MorvaneStoreManager() : shop(DeckShop::make()) {}
    void requestGuidePrice(std::shared_ptr<UserSpread> spread, int resends);
    // Remembers an order placed, so that a screen opened later can say it is under way.
    std::shared_ptr<ReadingOrder> placed(std::shared_ptr<ReadingOrder> order);
    bool anyOrderUnderWay() const;
    void parseLoginResponse(const ServiceRequest& request, const foundation::Json& answer,
                            const std::function<void(LoginCheck)>& answered);

    std::shared_ptr<DeckShop> shop;
    // The orders placed, held weakly: each keeps its own state and lives as long as its screen
    // or its requests need it.
    std::vector<std::weak_ptr<ReadingOrder>> orders;
};
