#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/HttpClient.h"
#include "platform/services/SandboxStore.h"
#include "platform/ui/AlertViewDelegate.h"
#include "service/marketplace/ReadingPackage.h"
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

class ServiceRequest;
class TarotDeck;
class TarotReading;
class UserSpread;

// The store manager: the one instance, made on first use. Its ordering half orders readings from
// the service (a package: enquire, then submit once the client has asked the question; a drawn
// spread: enquire and submit at once), asks for the guide price of a spread, and refreshes the
// account's balance; it reports the order's state to one weakly held observer and retries
// transport failures after 2, 4 and 6 s on the main run loop. Its shop half so far invites the
// user to the maker's other app and runs the deck shop: it keeps every catalogue deck's shop state
// in step with the installed decks, offers the decks not installed (priced by the store), announces
// each new deck once, buys and downloads a deck's content, checks the delivered package and
// installs it. Made on first use, which starts the catalogue fetch. Main thread only.
class MorvaneStoreManager final : public ui::AlertViewDelegate,
                                  public services::StoreContentObserver,
                                  public std::enable_shared_from_this<MorvaneStoreManager> {
  public:
    static constexpr int maximumRetries = 3;
    // Posted on the main thread whenever the stored credit balance changes, whoever asked for it.
    static constexpr char creditBalanceChangedNotification[] = "MorvaneCreditBalanceChanged";

    static MorvaneStoreManager& defaultStore();
    MorvaneStoreManager(const MorvaneStoreManager&) = delete;
    MorvaneStoreManager& operator=(const MorvaneStoreManager&) = delete;

    // Shows the invitation ("Already Tried It", "Install", "Remind Me Later") and records that the
    // user was invited today.
    void promptUserVantorelInstall();
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

    std::weak_ptr<MorvaneReadingObserver> readingObserver;
    long readingAssignmentState = ReadingAssignmentIdle;
    int networkFailRetrys = 0;
    std::optional<ReadingPackage> readingPackage;
    std::string readingMedium;
    std::string readersQuestion;
    std::shared_ptr<UserSpread> readingSpread;
    unsigned readerID = 0;
    std::optional<std::string> readingProductID;
    // The guide price, kept apart from the order so that asking a price never disturbs one.
    std::shared_ptr<UserSpread> pricedSpread;
    long long readingCreditCost = 0;

    void getSpreadReadingGuidePrice(const std::shared_ptr<UserSpread>& spread);
    // "Request Reading" once the spread's price is known; otherwise none, and the price is asked.
    std::optional<std::string> getDisplayPriceForSpread(const std::shared_ptr<UserSpread>& spread);
    // "<n> Credits" once the spread's price is known; otherwise "Readers", and the price is asked.
    std::string getTitlePriceForSpread(const std::shared_ptr<UserSpread>& spread);
    void checkAvailabilityForPackage(const ReadingPackage& package);
    void purchaseReadingForPackage(const ReadingPackage& package, const std::string& question,
                                   const std::string& medium);
    void purchaseReadingForSpread(const std::shared_ptr<UserSpread>& spread, unsigned reader,
                                  const std::string& question);
    // Asks the service for the account's balance and groups. Only the caller hears how the stored
    // credentials fared (through `answered`): the app refreshes the balance on its own while a
    // screen may be waiting for the answer to its login dialog, and must not answer for it.
    void loginUserUpdateCreditBalance(std::function<void(LoginCheck)> answered = {});
    void changeReadingAssignmentStatus(long state);

    static void popUpAlertMessage(const std::string& title, const std::string& message);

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

    // The shop.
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
    MorvaneStoreManager() = default;
    // Registers for content events and starts the catalogue fetch.
    void start();
    void offerPricedDecks(const std::vector<services::StoreProduct>& products);
    void tellDeckStoreObserver();
    // Why delivered content is not a deck this shop may install; nothing when it is one.
    static std::optional<std::string> refusalOfDeckContent(const std::filesystem::path& contents,
                                                           const std::string& productID);
    void setStatus(const std::string& productID, long status);
    void installDeliveredDeck(const std::string& productID, const std::filesystem::path& contentFolder);
    std::shared_ptr<MorvaneReadingObserver> observer() const { return readingObserver.lock(); }

    // A catalogue fetch or a pricing request is on its way: a screen that asks again meanwhile
    // waits for that answer instead of sending the request twice.
    bool inventoryRequested = false;
    bool productsRequested = false;

    // No enquiry is in flight and credentials are stored; without them the order ends (state 0).
    bool mayStartEnquiry();
    void requestGuidePrice(std::shared_ptr<UserSpread> spread, int resends);
    void checkAvailabilityForPackageAttempt();
    void parsePackageAvailabilityResponse(const ServiceRequest& request, const foundation::Json& answer);
    void submitPackageReading();
    void parsePackageReadingSubmissionResponse(const ServiceRequest& request, const foundation::Json& answer);
    void purchaseReadingForSpreadAttempt();
    void parseSpreadEnquiryResponse(const ServiceRequest& request, const foundation::Json& answer);
    void submitSpreadForReading();
    void parseSpreadReadingSubmissionResponse(const ServiceRequest& request, const foundation::Json& answer);
    static void tellOpenSpread(UserSpread& spread, unsigned spreadID, const std::string& reference,
                               const std::shared_ptr<TarotReading>& reading);
    void parseLoginResponse(const ServiceRequest& request, const foundation::Json& answer,
                            const std::function<void(LoginCheck)>& answered);

    // Sends the request; transport failures retry `attempt` after 2, 4 and 6 s, then run `givenUp`.
    void sendOrderRequest(const ServiceRequest& request,
                          void (MorvaneStoreManager::*parse)(const ServiceRequest&, const foundation::Json&),
                          void (MorvaneStoreManager::*attempt)(), void (MorvaneStoreManager::*givenUp)());
    void enquiryGivenUp();
    void submissionGivenUp();
    void refusedEnquiry(const foundation::Json& answer, const std::string& message);
    void refusedSubmission(const foundation::Json& answer);
    void storeCredits(const foundation::Json& answer);
    static void storeCreditBalance(long credits);
    void standardReadingPurchasedPopUp(const std::string& readerName);
    void promptClientToEnableNotifications();
    static void registerForReadingNotifications();
    static bool deviceTokenKnown();

    std::weak_ptr<MorvaneDownloadObserver> downloadObserver;
    std::weak_ptr<MorvaneDeckStoreObserver> deckStoreObserver;
    // Each running download's product id and the fraction it reported last.
    std::map<std::string, float> runningDownloads;
};
