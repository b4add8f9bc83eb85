#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/HttpClient.h"
#include "platform/ui/AlertViewDelegate.h"
#include "service/ReadingPackage.h"
#include "shop/MorvaneReadingObserver.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ServiceRequest;
class TarotReading;
class UserSpread;

// The store manager: the one instance, made on first use. Its ordering half orders readings from
// the service (a package: enquire, then submit once the client has asked the question; a drawn
// spread: enquire and submit at once), asks for the guide price of a spread, and refreshes the
// account's balance; it reports the order's state to one weakly held observer and retries
// transport failures after 2, 4 and 6 s on the main run loop. Its shop half so far only invites
// the user to the maker's other app. Main thread only.
class MorvaneStoreManager final : public ui::AlertViewDelegate,
                                  public std::enable_shared_from_this<MorvaneStoreManager> {
  public:
    static constexpr int maximumRetries = 3;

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
    // Asks the service for the account's balance and groups; the observer hears whether the
    // stored credentials were accepted.
    void loginUserUpdateCreditBalance();
    void changeReadingAssignmentStatus(long state);

    static void popUpAlertMessage(const std::string& title, const std::string& message);

  private:
    MorvaneStoreManager() = default;
    std::shared_ptr<MorvaneReadingObserver> observer() const { return readingObserver.lock(); }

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
    void parseLoginResponse(const ServiceRequest& request, const foundation::Json& answer);

    // Sends the request; transport failures retry `attempt` after 2, 4 and 6 s, then run `givenUp`.
    void sendOrderRequest(const ServiceRequest& request,
                          void (MorvaneStoreManager::*parse)(const ServiceRequest&, const foundation::Json&),
                          void (MorvaneStoreManager::*attempt)(), void (MorvaneStoreManager::*givenUp)());
    void enquiryGivenUp();
    void submissionGivenUp();
    void refusedEnquiry(const foundation::Json& answer, const std::string& message);
    void refusedSubmission(const foundation::Json& answer);
    void storeCredits(const foundation::Json& answer);
    void standardReadingPurchasedPopUp(const std::string& readerName);
    void promptClientToEnableNotifications();
    static void registerForReadingNotifications();
    static bool deviceTokenKnown();
};
