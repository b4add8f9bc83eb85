#pragma once

#include "platform/services/SandboxStore.h"
#include "shop/MorvaneDeckStoreObserver.h"
#include "shop/MorvaneDownloadObserver.h"
#include "shop/StoreInventory.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TarotDeck;
namespace ui {
class AlertView;
class ImageView;
} // namespace ui

// The deck shop behind the store manager: it keeps every catalogue deck's shop state in step with
// the installed decks, offers the decks not installed (priced by the store), announces each new
// deck once, buys and downloads a deck's content, checks the delivered package and installs it,
// and reports downloads to one weakly held observer. Made with the store manager, which starts the
// catalogue fetch. Main thread only.
class DeckShop final : public services::StoreContentObserver, public std::enable_shared_from_this<DeckShop> {
  public:
    // Registers for the store's content events and starts the catalogue fetch.
    static std::shared_ptr<DeckShop> make();
    DeckShop(const DeckShop&) = delete;
    DeckShop& operator=(const DeckShop&) = delete;

    // The shop's custom alerts (a new deck, the invitation to the maker's other app) are taller
    // than their text, with a picture under it.
    static std::shared_ptr<ui::ImageView> addPicture(ui::AlertView& alert, double width, double height);

    // The one receiver of download reports, held weakly; a later call replaces it.
    void setDownloadObserver(std::weak_ptr<MorvaneDownloadObserver> observer) {
        downloadObserver = std::move(observer);
    }
    // Reports to the download observer, keeping count of the downloads that run. A failure is also
    // said to the user, whichever screen is on view by then.
    void deckDownloadUpdated(const std::string& productID, float progress);
    void deckDownloadComplete(const std::string& productID);
    void deckDownloadFailed(const std::string& productID);
    // Whether a download of that product has reported progress and not yet ended.
    bool isDeckDownloadRunning(const std::string& productID) const {
        return runningDownloads.contains(productID);
    }
    // The fraction (0-1) a running download of that product reported last; 0 before its first report.
    float deckDownloadProgress(const std::string& productID) const {
        const auto found = runningDownloads.find(productID);
        return found == runningDownloads.end() ? 0 : found->second;
    }

    // Removes an installed shop deck from the registry and its folder and offers it again; false
    // when it was refused.
    bool unInstallPurchasedDeck(const std::shared_ptr<TarotDeck>& deck);

    StoreInventory* deckStore = nullptr;
    // The offered decks, in the order they were offered; entries of the catalogue's list.
    std::vector<std::shared_ptr<StoreItemDeck>> availableDecks;
    // Product ids of catalogue decks waiting to be offered.
    std::set<std::string> deckProductIDs;
    void setDeckStoreObserver(std::weak_ptr<MorvaneDeckStoreObserver> observer) {
        deckStoreObserver = std::move(observer);
    }
    // The catalogue pass: each entry's state from the installed decks; new ones wait to be offered.
    void updateStoreTarotDeckInventory(const StoreInventory::DeckList& deckList);
    // True when an offering pass was started (it ends when the store has priced the decks).
    bool refreshDeckStoreInventory();
    // Why the shop offers no deck: the catalogue or the prices are on their way, the shop did not
    // answer (no catalogue, or none of its waiting decks priced), its catalogue lists no deck, or
    // every deck is installed.
    enum class NothingOffered { Waiting, Unreachable, NoDecks, AllInstalled };
    NothingOffered whyNothingIsOffered() const;
    // Announces a deck the first time it is offered on this device.
    void checkIfDeckIsNewInStore(const std::shared_ptr<StoreItemDeck>& deck);
    void productPurchasedInstalled(const std::string& productID);
    // Starts getting an offered deck's content: a free or bought deck is downloaded at once, another
    // is bought on the store's confirmation sheet first. `answered(false)` when the purchase was
    // cancelled or failed (the deck is offered as before); the download's reports follow otherwise.
    void requestDeckContent(const std::shared_ptr<StoreItemDeck>& deck,
                            std::function<void(bool started)> answered);

    // The store's content events.
    void contentDownloadProgress(const std::string& productID, float fraction) override;
    void contentDownloadFinished(const std::string& productID,
                                 const std::filesystem::path& contentFolder) override;
    void contentDownloadFailed(const std::string& productID, const std::string& reason) override;
    void contentDownloadCancelled(const std::string& productID) override;

  private:
    DeckShop() = default;
    void start();
    void offerPricedDecks(const std::vector<services::StoreProduct>& products);
    void tellDeckStoreObserver();
    // Why delivered content is not a deck this shop may install; nothing when it is one.
    static std::optional<std::string> refusalOfDeckContent(const std::filesystem::path& contents,
                                                           const std::string& productID);
    void setStatus(const std::string& productID, long status);

    // A catalogue fetch or a pricing request is on its way: a screen that asks again meanwhile
    // waits for that answer instead of sending the request twice.
    bool inventoryRequested = false;
    bool productsRequested = false;

    std::weak_ptr<MorvaneDownloadObserver> downloadObserver;
    std::weak_ptr<MorvaneDeckStoreObserver> deckStoreObserver;
    // Each running download's product id and the fraction it reported last.
    std::map<std::string, float> runningDownloads;
};
