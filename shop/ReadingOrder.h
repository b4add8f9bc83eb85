#pragma once

#include "platform/foundation/Json.h"
#include "service/AccountSignIn.h"
#include "service/marketplace/ReadingPackage.h"
#include "shop/MorvaneReadingObserver.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ServiceRequest;
class TarotReading;
class UserSpread;

// One reading ordered from the service: a package (enquired, then submitted once the client has
// asked the question) or a drawn spread read by a chosen reader (enquired and submitted at once).
// It keeps what it orders, its own enquiry's product id and its state; it retries transport
// failures after 2, 4 and 6 s on the main run loop, says refusals and the "purchased" outcome in
// alerts, and reports to the screen that placed it alone, held weakly. It is made for the account
// signed in when it was enquired: once that account has gone it ends without a word. Screens that open later
// on the same order may look on: they hear its state, never its answers. Made by the store manager; kept
// alive by its screen and by its requests in flight. Main thread only.
class ReadingOrder final : public std::enable_shared_from_this<ReadingOrder> {
  public:
    static constexpr int maximumRetries = 3;
    static constexpr char serviceUnreachable[] =
        "App unable to contact reading service. Please check internet connection and try again.";

    static std::shared_ptr<ReadingOrder> forPackage(const ReadingPackage& package,
                                                    std::weak_ptr<MorvaneReadingObserver> placedBy);
    static std::shared_ptr<ReadingOrder> forSpread(std::shared_ptr<UserSpread> spread, unsigned reader,
                                                   std::weak_ptr<MorvaneReadingObserver> placedBy);
    ReadingOrder(const ReadingOrder&) = delete;
    ReadingOrder& operator=(const ReadingOrder&) = delete;

    // The package's enquiry: the placing screen hears `packageAvailabilityResponse`.
    void checkAvailability();
    // Submits the package once its enquiry answered with a product; otherwise "Product Unavailable".
    void purchase(const std::string& question, const std::string& medium);
    // The spread's enquiry, followed by its submission.
    void purchaseSpread(const std::string& question);

    ReadingAssignmentState state() const { return assignmentState; }
    // Enquiring, submitting or waiting to send again.
    bool isUnderWay() const;
    const std::optional<ReadingPackage>& package() const { return readingPackage; }
    const std::shared_ptr<UserSpread>& spread() const { return readingSpread; }
    unsigned reader() const { return readerID; }
    const std::optional<std::string>& productID() const { return readingProductID; }
    bool isPlacedBy(const MorvaneReadingObserver& screen) const;
    // A screen shown later that says this order is under way hears its state from now on.
    void addOnlooker(std::weak_ptr<MorvaneReadingObserver> onlooker);

  private:
    ReadingOrder(std::weak_ptr<MorvaneReadingObserver> placedBy) : placedBy(std::move(placedBy)) {}

    using Parse = void (ReadingOrder::*)(const ServiceRequest&, const foundation::Json&);
    using Step = void (ReadingOrder::*)();
    // Sends the request; transport failures retry `attempt` after 2, 4 and 6 s, then run `givenUp`.
    void send(const ServiceRequest& request, Parse parse, Step attempt, Step givenUp);
    void changeReadingAssignmentStatus(ReadingAssignmentState state);
    // The account the order was placed for is no longer signed in.
    void signInEnded();
    std::shared_ptr<MorvaneReadingObserver> screen() const { return placedBy.lock(); }
    // No enquiry of this order is in flight and credentials are stored; without them it ends.
    bool mayStartEnquiry();

    void checkAvailabilityForPackageAttempt();
    void parsePackageAvailabilityResponse(const ServiceRequest& request, const foundation::Json& answer);
    void submitPackageReading();
    void parsePackageReadingSubmissionResponse(const ServiceRequest& request, const foundation::Json& answer);
    void purchaseReadingForSpreadAttempt();
    void parseSpreadEnquiryResponse(const ServiceRequest& request, const foundation::Json& answer);
    void submitSpreadForReading();
    void parseSpreadReadingSubmissionResponse(const ServiceRequest& request, const foundation::Json& answer);
    // The reading needs the client (a photo, a new spread): the placing screen may take it on.
    bool handToScreen(const std::shared_ptr<TarotReading>& reading) const;
    static void tellOpenSpread(UserSpread& spread, unsigned spreadID, const std::string& reference,
                               const std::shared_ptr<TarotReading>& reading);

    void enquiryGivenUp();
    void submissionGivenUp();
    void refusedEnquiry(const foundation::Json& answer, const std::string& message);
    void refusedSubmission(const foundation::Json& answer);
    static void storeCredits(const foundation::Json& answer);
    static void standardReadingPurchasedPopUp(const std::string& readerName);
    static void promptClientToEnableNotifications();
    static void registerForReadingNotifications();
    static bool deviceTokenKnown();

    std::weak_ptr<MorvaneReadingObserver> placedBy;
    // Whom the order is for: the sign-in its enquiry was made for; every later step is made for it.
    AccountSignIn signIn = AccountSignIn::current();
    std::vector<std::weak_ptr<MorvaneReadingObserver>> onlookers;
    ReadingAssignmentState assignmentState = ReadingAssignmentState::Idle;
    int networkFailRetrys = 0;
    std::optional<ReadingPackage> readingPackage;
    std::string readingMedium;
    std::string readersQuestion;
    std::shared_ptr<UserSpread> readingSpread;
    unsigned readerID = 0;
    std::optional<std::string> readingProductID;
};
