/*
 * Carries one reading order to the service: an enquiry, then a submission, for either a package or
 * a drawn spread. Each step builds a ServiceRequest for the sign-in captured when the order began
 * and hands it to send. send passes the answer to a parse method, retries transport failures with
 * a growing delay, and ends the order when the sign-in has ended. Every state change goes through
 * changeReadingAssignmentStatus, which tells the placing screen and any onlookers. A package needs
 * checkAvailability to store a product id before purchase can submit; a spread's successful
 * enquiry goes straight on to its submission.
 */
#include "shop/ReadingOrder.h"

#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "service/AccountAlerts.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"
#include "spreads/UserSpreads.h"

#include <algorithm>
#include <climits>

namespace {

using foundation::jsonInteger;
using foundation::jsonMember;
using foundation::jsonText;

// Shown by refusedSubmission when ServiceRequest::error gives no text for the answer.
const char submissionFailure[] =
    "Reading submission failure. If you made a purchase your account will have been "
    "credited. Please try again or select a different reader. You will not be charged "
    "twice.";
// Shown where a reader's name is wanted but the service named nobody.
const char unnamedReader[] = "your reader";

// Removes every " Day" and " Month" from each entry and joins the results with commas, so {"12
// Day", "4 Month"} gives "12,4". The entries are taken by value, so the caller's vector is
// untouched. An empty list gives an empty string, which addIfNotEmpty then leaves out of the
// request.
std::string numerologyField(const std::vector<std::string>& entries) {
    std::string joined;
    for (std::string entry : entries) {
        for (const std::string suffix : {" Day", " Month"}) {
            // Searches again from the start after each erase, so every occurrence of the suffix
            // goes, not just the first.
            for (auto at = entry.find(suffix); at != std::string::npos; at = entry.find(suffix)) {
                entry.erase(at, suffix.size());
            }
        }
        // The comma test looks at what has been joined, not at the position: {" Day", "5"} gives
        // "5", because the first entry strips to nothing.
        joined += (joined.empty() ? "" : ",") + entry;
    }
    return joined;
}

// Turns a JSON number into an id. Anything outside 1..UINT_MAX, such as 0 or -3, gives 0, and the
// callers treat 0 as no id.
unsigned positiveID(const foundation::Json& value) {
    const long long id = jsonInteger(value);
    return id > 0 && id <= UINT_MAX ? static_cast<unsigned>(id) : 0;
}

void popUpAlertMessage(const std::string& title, const std::string& message) {
    AccountAlerts::popUpAlertMessage(title, message);
}

} // namespace

std::shared_ptr<ReadingOrder> ReadingOrder::forPackage(const ReadingPackage& package,
                                                       std::weak_ptr<MorvaneReadingObserver> placedBy) {
    // The constructor is private, so make_shared cannot reach it. The order is made with new and
    // owned by a shared_ptr at once, which shared_from_this in send depends on.
    std::shared_ptr<ReadingOrder> order(new ReadingOrder(std::move(placedBy)));
    order->readingPackage = package;
    return order;
}

std::shared_ptr<ReadingOrder> ReadingOrder::forSpread(std::shared_ptr<UserSpread> spread, unsigned reader,
                                                      std::weak_ptr<MorvaneReadingObserver> placedBy) {
    std::shared_ptr<ReadingOrder> order(new ReadingOrder(std::move(placedBy)));
    // The spread is shared, not copied: tellOpenSpread later writes its web id and reading into
    // this same object.
    order->readingSpread = std::move(spread);
    order->readerID = reader;
    return order;
}

bool ReadingOrder::isUnderWay() const {
    return assignmentState == ReadingAssignmentState::WaitingToRetry ||
           assignmentState == ReadingAssignmentState::Enquiring ||
           assignmentState == ReadingAssignmentState::Submitting;
}

bool ReadingOrder::isPlacedBy(const MorvaneReadingObserver& candidate) const {
    // Compares addresses with the live placing screen. Once that screen is destroyed, lock gives
    // null and no candidate matches.
    return screen().get() == &candidate;
}

void ReadingOrder::addOnlooker(std::weak_ptr<MorvaneReadingObserver> onlooker) {
    const auto added = onlooker.lock();
    // Drops expired entries and any earlier entry for the same screen before adding, so a screen
    // added twice hears each change only once. An onlooker that is already gone is not added.
    std::erase_if(onlookers,
                  [&added](const auto& known) { return known.expired() || known.lock() == added; });
    if (added) {
        onlookers.push_back(std::move(onlooker));
    }
}

void ReadingOrder::changeReadingAssignmentStatus(ReadingAssignmentState state) {
    // The state is stored before anyone is told, so a screen that reads state() inside its
    // callback sees the new value. The placing screen hears first, then the onlookers in the order
    // they were added.
    assignmentState = state;
    if (auto placing = screen()) {
        placing->readingAssignmentStateChanged(state);
    }
    // A copy: an onlooker told of the end may close, and its screen go with it.
    const auto lookingOn = onlookers;
    for (const auto& weak : lookingOn) {
        if (auto onlooker = weak.lock()) {
            onlooker->readingAssignmentStateChanged(state);
        }
    }
}

bool ReadingOrder::deviceTokenKnown() {
    // A missing token and an empty stored token both count as unknown.
    return !UserDefaults::getDeviceToken().value_or("").empty();
}

void ReadingOrder::storeCredits(const foundation::Json& answer) {
    // Called on each of the four success paths, so the stored balance follows the count in the
    // service's latest successful answer.
    UserAccount::setMorvaneUserCredits(static_cast<long>(jsonInteger(jsonMember(answer, "credits"))));
}

void ReadingOrder::send(const ServiceRequest& request, Parse parse, Step attempt, Step givenUp) {
    // self is captured in every callback, so the order stays alive until its request has answered
    // or failed, even if its screen has let it go. The request is handed to parse along with the
    // answer so that parse can call succeeded on it. The third callback ends the order through
    // signInEnded.
    auto self = shared_from_this();
    request.send(
        [self, request, parse](const foundation::Json& answer) { (self.get()->*parse)(request, answer); },
        [self, attempt, givenUp](const services::HttpError&) {
            // Traced with maximumRetries 3: the first three failures in a row raise the count to
            // 1, 2 and 3 and wait count × 2 s. The fourth failure finds 3 and runs givenUp at
            // once. The entry points, the success parses and the given-up handlers each set the
            // count back to 0.
            if (self->networkFailRetrys >= maximumRetries) {
                (self.get()->*givenUp)();
                return;
            }
            ++self->networkFailRetrys;
            // Leaving Enquiring or Submitting here is what lets the retried step past its guard.
            // That guard returns at once in those states, so without this change the retry would
            // send nothing.
            self->changeReadingAssignmentStatus(ReadingAssignmentState::WaitingToRetry);
            foundation::RunLoop::main().postAfter(self->networkFailRetrys * 2.0,
                                                  [self, attempt] { (self.get()->*attempt)(); });
        },
        [self] { self->signInEnded(); });
}

// The order ends where it is, quietly: its next step would carry another account's credentials,
// and its alerts would show over that account's screens.
void ReadingOrder::signInEnded() {
    networkFailRetrys = 0;
    // The product id goes too, so a later purchase shows Product Unavailable instead of
    // submitting.
    readingProductID.reset();
    changeReadingAssignmentStatus(ReadingAssignmentState::Idle);
}

bool ReadingOrder::mayStartEnquiry() {
    if (assignmentState == ReadingAssignmentState::Enquiring) {
        return false;
    }
    // Without stored credentials the order returns to Idle, which the screens hear, and nothing is
    // sent.
    if (!ServiceRequest::hasCredentials()) {
        changeReadingAssignmentStatus(ReadingAssignmentState::Idle);
        return false;
    }
    return true;
}

// Refusals and given-up orders.

void ReadingOrder::refusedEnquiry(const foundation::Json& answer, const std::string& message) {
    // The alert's title is the answer's status and its text is the given message. An unavailable
    // reader is reported to the placing screen; otherwise a Login Error clears the stored
    // password. Both cases end at Idle.
    const std::string status = ServiceRequest::status(answer);
    popUpAlertMessage(status, message);
    if (jsonText(jsonMember(answer, "reader")) == "Unavailable") {
        if (auto placing = screen()) {
            placing->readerStateChanged(7);
        }
    } else if (status == "Login Error") {
        UserAccount::setMorvaneUserAccountPassword("");
    }
    changeReadingAssignmentStatus(ReadingAssignmentState::Idle);
}

void ReadingOrder::refusedSubmission(const foundation::Json& answer) {
    // Used both for answers the service refused and for ones the order cannot use: the wrong
    // state, no reading, or no reading id. The last kind may carry no error text, and then
    // submissionFailure is shown.
    changeReadingAssignmentStatus(ReadingAssignmentState::Idle);
    const std::string error = ServiceRequest::error(answer);
    popUpAlertMessage(ServiceRequest::status(answer), error.empty() ? submissionFailure : error);
}

void ReadingOrder::enquiryGivenUp() {
    // Resetting the count gives the next attempt its full run of retries.
    networkFailRetrys = 0;
    changeReadingAssignmentStatus(ReadingAssignmentState::Idle);
    popUpAlertMessage("Connection Error", serviceUnreachable);
}

void ReadingOrder::submissionGivenUp() {
    networkFailRetrys = 0;
    popUpAlertMessage(
        "Submission Error",
        "Your account has been credited however a temporary error prevented the reading being "
        "assigned. Check your network connection and select this reader again. You will not be "
        "charged twice. If this error persists contact the developer via the App Settings menu.");
    changeReadingAssignmentStatus(ReadingAssignmentState::Idle);
}

void ReadingOrder::standardReadingPurchasedPopUp(const std::string& readerName) {
    popUpAlertMessage("Reading Purchased", "Your reading has been assigned to " + readerName +
                                               ". You should also receive a confirmation email.");
}

void ReadingOrder::registerForReadingNotifications() {
    // Does nothing when no application is current.
    if (auto* application = ui::Application::current()) {
        application->registerUserNotificationSettings(7);
        application->registerForRemoteNotifications();
    }
}

void ReadingOrder::promptClientToEnableNotifications() {
    popUpAlertMessage("Reading Notifications",
                      "Please enable notifications for this App to receive immediate "
                      "updates on the status of your reading.");
    registerForReadingNotifications();
}

// A package.

void ReadingOrder::checkAvailability() {
    // Starts the package path afresh. The retry count, the sign-in that every later step uses, and
    // any product id from an earlier enquiry are all reset before the first attempt.
    networkFailRetrys = 0;
    signIn = AccountSignIn::current();
    readingProductID.reset();
    checkAvailabilityForPackageAttempt();
}

void ReadingOrder::checkAvailabilityForPackageAttempt() {
    // A spread order has no package, so this returns at once for it. A retry passes through here
    // again and is checked the same way.
    if (!readingPackage || !mayStartEnquiry()) {
        return;
    }
    ServiceRequest request("packages", "enquire", signIn);
    request.add("package", static_cast<long long>(readingPackage->webid));
    send(request, &ReadingOrder::parsePackageAvailabilityResponse,
         &ReadingOrder::checkAvailabilityForPackageAttempt, &ReadingOrder::enquiryGivenUp);
    changeReadingAssignmentStatus(ReadingAssignmentState::Enquiring);
}

void ReadingOrder::parsePackageAvailabilityResponse(const ServiceRequest& request,
                                                    const foundation::Json& answer) {
    const bool available = request.succeeded(answer);
    // On success the product id is kept only if it is non-empty, so an "ok" without productID
    // leaves purchase to show Product Unavailable. An empty answer is reported as the service
    // being busy.
    if (available) {
        changeReadingAssignmentStatus(ReadingAssignmentState::Idle);
        storeCredits(answer);
        const std::string product = jsonText(jsonMember(answer, "productID"));
        readingProductID = product.empty() ? std::nullopt : std::optional(product);
        networkFailRetrys = 0;
    } else {
        refusedEnquiry(answer, answer.empty() ? "System busy. Please try again in a few moments"
                                              : ServiceRequest::error(answer));
        readingProductID.reset();
    }
    // The placing screen hears the outcome either way; onlookers hear only the state change.
    if (auto placing = screen()) {
        placing->packageAvailabilityResponse(available);
    }
}

void ReadingOrder::purchase(const std::string& question, const std::string& medium) {
    networkFailRetrys = 0;
    // Kept on the order so that a retried submitPackageReading sends the same question and medium
    // again.
    readingMedium = medium;
    readersQuestion = question;
    if (!readingProductID) {
        popUpAlertMessage(
            "Product Unavailable",
            "A system error prevents this product from being purchase. Please try again later.");
        return;
    }
    submitPackageReading();
}

void ReadingOrder::submitPackageReading() {
    // Refuses only while a submission is in flight. From WaitingToRetry it goes ahead, which is
    // how send's retry sends it again. The product-id check lives in purchase, so retries do not
    // repeat it.
    if (assignmentState == ReadingAssignmentState::Submitting || !readingPackage) {
        return;
    }
    ServiceRequest request("packages", "reading", signIn);
    // The package is named by its webid; the product id from the enquiry is not part of this
    // request.
    request.add("package", static_cast<long long>(readingPackage->webid))
        .addDeviceTrio()
        .addBirthDate("dd-MM-yyyy")
        .addIfNotEmpty("question", readersQuestion)
        .addIfNotEmpty("medium", readingMedium);
    send(request, &ReadingOrder::parsePackageReadingSubmissionResponse, &ReadingOrder::submitPackageReading,
         &ReadingOrder::submissionGivenUp);
    changeReadingAssignmentStatus(ReadingAssignmentState::Submitting);
}

bool ReadingOrder::handToScreen(const std::shared_ptr<TarotReading>& reading) const {
    // False when the placing screen is gone or declines the reading, so the caller can fall back
    // to the standard alert.
    auto placing = screen();
    return placing && placing->actionRequiredForReading(reading);
}

void ReadingOrder::parsePackageReadingSubmissionResponse(const ServiceRequest& request,
                                                         const foundation::Json& answer) {
    // An "ok" without a reading would report an order the device cannot show: it counts as a failure.
    const auto reading = TarotReading::initWithAttributes(jsonMember(answer, "reading"));
    // An answer that finds the order no longer Submitting, for example after signInEnded set it to
    // Idle, is handled as a refusal too.
    if (!request.succeeded(answer) || assignmentState != ReadingAssignmentState::Submitting || !reading) {
        refusedSubmission(answer);
        return;
    }
    storeCredits(answer);
    // The reading is saved before any alert or hand-off, so it is stored even when no screen is
    // left to show it.
    TarotReadings::getInstance().saveNewReading(reading);
    networkFailRetrys = 0;
    changeReadingAssignmentStatus(ReadingAssignmentState::Submitted);
    std::string name = reading->readerName;
    if (name.empty()) {
        // Only a package order reaches this parse, since submitPackageReading returns without a
        // package. The name falls back from the reading's reader to the package's reader, then to
        // unnamedReader.
        name = !readingPackage->reader_name.empty() ? readingPackage->reader_name : unnamedReader;
    }
    // Assigned gives the confirmation alert, or the notification prompt when no device token is
    // stored. MediaRequired and NewSpreadRequested give an alert naming what the client must do,
    // then offer the reading to the placing screen, with the standard alert as well if no screen
    // takes it. Any other status gives the standard alert and offers the reading, ignoring the
    // answer.
    switch (reading->status) {
    case ReadingStatus::Assigned:
        if (deviceTokenKnown()) {
            standardReadingPurchasedPopUp(name);
        } else {
            promptClientToEnableNotifications();
        }
        break;
    case ReadingStatus::MediaRequired:
    case ReadingStatus::NewSpreadRequested:
        popUpAlertMessage("Reading Purchased", "Your reading will be assigned to " + name +
                                                   (reading->status == ReadingStatus::MediaRequired
                                                        ? " after you have submitted the required photo."
                                                        : " after you have created the initial spread."));
        if (!handToScreen(reading)) {
            standardReadingPurchasedPopUp(name);
        }
        break;
    default:
        standardReadingPurchasedPopUp(name);
        handToScreen(reading);
    }
}

// A drawn spread, read by a chosen reader.

void ReadingOrder::purchaseSpread(const std::string& question) {
    networkFailRetrys = 0;
    signIn = AccountSignIn::current();
    readersQuestion = question;
    // Saved to defaults as well; it is deleted only when the spread's submission succeeds.
    UserDefaults::savedReadingQuestion(question);
    purchaseReadingForSpreadAttempt();
}

void ReadingOrder::purchaseReadingForSpreadAttempt() {
    // A package order has no spread, so this returns at once for it.
    if (!readingSpread || !mayStartEnquiry()) {
        return;
    }
    ServiceRequest request("reading", "enquire", signIn);
    request.add("spread", static_cast<long long>(readingSpread->type))
        .add("reader", static_cast<long long>(readerID));
    send(request, &ReadingOrder::parseSpreadEnquiryResponse, &ReadingOrder::purchaseReadingForSpreadAttempt,
         &ReadingOrder::enquiryGivenUp);
    changeReadingAssignmentStatus(ReadingAssignmentState::Enquiring);
}

void ReadingOrder::parseSpreadEnquiryResponse(const ServiceRequest& request, const foundation::Json& answer) {
    if (!request.succeeded(answer)) {
        refusedEnquiry(answer, ServiceRequest::error(answer));
        return;
    }
    // A non-empty email in the answer replaces the stored account email; an absent one leaves it
    // as it was.
    if (const std::string email = jsonText(jsonMember(answer, "email")); !email.empty()) {
        UserAccount::setMorvaneUserAccountEmailAddr(email);
    }
    storeCredits(answer);
    networkFailRetrys = 0;
    // Submits at once with the state still Enquiring, which passes submitSpreadForReading's guard
    // against Submitting.
    submitSpreadForReading();
}

void ReadingOrder::submitSpreadForReading() {
    if (assignmentState == ReadingAssignmentState::Submitting || !readingSpread) {
        return;
    }
    const UserSpread& spread = *readingSpread;
    ServiceRequest request("reading", "spreadreading", signIn);
    // A spread with no deck sends deck 0.
    request.add("spread", static_cast<long long>(spread.type))
        .add("cards", UserSpreads::cardsInCSVStringFormat(spread.cards))
        .add("deck", static_cast<long long>(spread.deck ? spread.deck->deckID : 0))
        .add("reader", static_cast<long long>(readerID));
    // pid goes only with a spread that already has a web id, for example one set by tellOpenSpread
    // after an earlier order of it.
    if (spread.webid != 0) {
        request.add("pid", static_cast<long long>(spread.webid));
    }
    request.addDeviceTrio()
        .addBirthDate("dd-MM-yyyy")
        .addIfNotEmpty("numerology", spread.numerology ? numerologyField(*spread.numerology) : std::string())
        .addIfNotEmpty("squestion", spread.question)
        .addIfNotEmpty("rquestion", readersQuestion);
    send(request, &ReadingOrder::parseSpreadReadingSubmissionResponse, &ReadingOrder::submitSpreadForReading,
         &ReadingOrder::submissionGivenUp);
    changeReadingAssignmentStatus(ReadingAssignmentState::Submitting);
}

void ReadingOrder::parseSpreadReadingSubmissionResponse(const ServiceRequest& request,
                                                        const foundation::Json& answer) {
    // Both ids go through positiveID, so a missing, zero or negative id reads as 0. Only the
    // reading id is required; a spreadID of 0 leaves the open spread's web id as it was.
    const unsigned spreadID = positiveID(jsonMember(answer, "spreadID"));
    const unsigned readingID = positiveID(jsonMember(answer, "readingID"));
    if (!request.succeeded(answer) || assignmentState != ReadingAssignmentState::Submitting ||
        readingID == 0) {
        refusedSubmission(answer);
        return;
    }
    storeCredits(answer);
    std::shared_ptr<TarotSpread> record;
    // The spread's stored record is looked up by its saved file name. A spread never saved has no
    // record, so no web id, reference or reading is written to storage for it.
    if (readingSpread->savedObject) {
        record = TarotSpreads::getInstance().findSpreadByFilename(readingSpread->savedObject->filename);
    }
    if (record) {
        TarotSpreads::saveAttributeWebid(record, spreadID);
        TarotSpreads::saveAttributeWebReference(record, jsonText(jsonMember(answer, "spreadRef")));
        TarotSpreads::updateSpreadAddReading(record, readingID);
    }
    auto reading = TarotReading::initWithAttributes(jsonMember(answer, "reading"));
    // The name is worked out before any fallback reading is built, so that fallback carries the
    // service's reader name or unnamedReader.
    const std::string name = reading && !reading->readerName.empty() ? reading->readerName : unnamedReader;
    // With no reading in the answer, a minimal one is built from the ids at hand, so there is
    // always a reading to save and to attach to the open spread. For example, spreadID 42 gives
    // spreads "42".
    if (!reading) {
        reading = std::make_shared<TarotReading>();
        reading->webid = readingID;
        reading->package = "Tarot consultation with " + name;
        reading->title = reading->package;
        reading->status = ReadingStatus::Assigned;
        reading->question = readersQuestion;
        reading->reader = positiveID(jsonMember(answer, "readerID"));
        reading->readerName = name;
        reading->started = foundation::Date::now();
        reading->spreads = std::to_string(spreadID);
        if (record) {
            reading->spreadObjects.push_back(record);
        }
    }
    TarotReadings::getInstance().saveNewReading(reading);
    tellOpenSpread(*readingSpread, spreadID, jsonText(jsonMember(answer, "spreadRef")), reading);
    networkFailRetrys = 0;
    changeReadingAssignmentStatus(ReadingAssignmentState::Submitted);
    // The question saved by purchaseSpread is no longer needed once the spread is assigned.
    UserDefaults::deleteSavedReadingQuestion();
    const std::string message = "Your Spread has been assigned to " + name + " for a reading.";
    if (deviceTokenKnown()) {
        popUpAlertMessage("Reading Submitted", message);
        return;
    }
    popUpAlertMessage("Reading Submitted", message + " Please enable notifications for this App.");
    registerForReadingNotifications();
}

// The screens still show the ordered spread: it learns its web id (so a later order names it as
// `pid`), its reference and the reading, which the readers' screens then show as assigned. A
// resent order that the service answered with the same reading adds it only once.
void ReadingOrder::tellOpenSpread(UserSpread& spread, unsigned spreadID, const std::string& reference,
                                  const std::shared_ptr<TarotReading>& reading) {
    if (spreadID != 0) {
        spread.webid = spreadID;
    }
    if (!reference.empty()) {
        spread.reference = reference;
    }
    // A spread with no readings list yet gets an empty one, so the first reading has somewhere to
    // go.
    if (!spread.readings) {
        spread.readings.emplace();
    }
    auto& readings = *spread.readings;
    const bool known = std::any_of(readings.begin(), readings.end(), [&reading](const auto& listed) {
        return listed == reading || (listed && listed->webid == reading->webid);
    });
    if (!known) {
        readings.push_back(reading);
    }
}
