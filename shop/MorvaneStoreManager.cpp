#include "shop/MorvaneStoreManager.h"

#include "app/AppLinks.h"
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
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

// The shop's two custom alerts are taller than their text, with a picture under it.
std::shared_ptr<ui::ImageView> addPicture(ui::AlertView& alert, double width, double height) {
    alert.setAlertHeight(420);
    auto picture =
        std::make_shared<ui::ImageView>(ui::Rect{alert.alertWidth() / 2 - width / 2, 100, width, height});
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    alert.contentView()->addSubview(picture);
    return picture;
}

const char submissionFailure[] =
    "Reading submission failure. If you made a purchase your account will have been "
    "credited. Please try again or select a different reader. You will not be charged "
    "twice.";
// Shown where a reader's name is wanted but the service named nobody.
const char unnamedReader[] = "your reader";
const char serviceUnreachable[] =
    "App unable to contact reading service. Please check internet connection and try again.";

std::string numerologyField(const std::vector<std::string>& entries) {
    std::string joined;
    for (std::string entry : entries) {
        for (const std::string suffix : {" Day", " Month"}) {
            for (auto at = entry.find(suffix); at != std::string::npos; at = entry.find(suffix)) {
                entry.erase(at, suffix.size());
            }
        }
        joined += (joined.empty() ? "" : ",") + entry;
    }
    return joined;
}

unsigned positiveID(const foundation::Json& value) {
    const long long id = jsonInteger(value);
    return id > 0 && id <= UINT_MAX ? static_cast<unsigned>(id) : 0;
}

} // namespace

MorvaneStoreManager& MorvaneStoreManager::defaultStore() {
    static const std::shared_ptr<MorvaneStoreManager> store = [] {
        std::shared_ptr<MorvaneStoreManager> made(new MorvaneStoreManager());
        made->start();
        return made;
    }();
    return *store;
}

void MorvaneStoreManager::start() {
    services::SandboxStore::shared().setContentObserver(weak_from_this());
    std::weak_ptr<MorvaneStoreManager> self = weak_from_this();
    // A fresh catalogue answers before getInstance returns, and that answer goes on to price the
    // decks: it must find the catalogue already known here, or it would start all over again.
    deckStore = &StoreInventory::getInstance();
    inventoryRequested = true;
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

void MorvaneStoreManager::promptUserVantorelInstall() {
    auto alert = std::make_shared<ui::AlertView>(
        "Also Available", "For quick, accurate, answers try our Vantorel App too", weak_from_this(),
        "Already Tried It", std::vector<std::string>{"Install", "Remind Me Later"});
    const auto banner = addPicture(*alert, 220, 180);
    banner->setName("adBanner");
    banner->setImage(ui::Image::named("Vantorel-In-App-Banner.png"));
    alert->show();
    UserDefaults::userWasPromptedVantorelAdToday();
}

void MorvaneStoreManager::alertViewDidDismissWithButtonIndex(ui::AlertView&, long buttonIndex) {
    static const char* const labels[] = {"Declined", "Install", "Later"};
    if (buttonIndex < 0 || buttonIndex > 2) {
        return;
    }
    UserDefaults::saveUserPromptedVantorelDownload(buttonIndex != 2);
    if (auto* application = ui::Application::current(); application && buttonIndex == 1) {
        application->openURL(AppLinks::vantorelStorePage);
    }
    foundation::Analytics::shared().event("Ads", "VT PopUp", labels[buttonIndex]);
}

void MorvaneStoreManager::popUpAlertMessage(const std::string& title, const std::string& message) {
    AccountAlerts::popUpAlertMessage(title, message);
}

void MorvaneStoreManager::changeReadingAssignmentStatus(long state) {
    readingAssignmentState = state;
    if (auto listener = observer()) {
        listener->readingAssignmentStateChanged(state);
    }
}

bool MorvaneStoreManager::deviceTokenKnown() {
    return !UserDefaults::getDeviceToken().value_or("").empty();
}

void MorvaneStoreManager::storeCredits(const foundation::Json& answer) {
    storeCreditBalance(static_cast<long>(jsonInteger(jsonMember(answer, "credits"))));
}

void MorvaneStoreManager::storeCreditBalance(long credits) {
    UserAccount::setMorvaneUserCredits(credits);
    foundation::NotificationCenter::defaultCenter().post(creditBalanceChangedNotification);
}

void MorvaneStoreManager::sendOrderRequest(const ServiceRequest& request,
                                           void (MorvaneStoreManager::*parse)(const ServiceRequest&,
                                                                              const foundation::Json&),
                                           void (MorvaneStoreManager::*attempt)(),
                                           void (MorvaneStoreManager::*givenUp)()) {
    auto self = shared_from_this();
    request.send(
        [self, request, parse](const foundation::Json& answer) { (self.get()->*parse)(request, answer); },
        [self, attempt, givenUp](const services::HttpError&) {
            if (self->networkFailRetrys >= maximumRetries) {
                (self.get()->*givenUp)();
                return;
            }
            ++self->networkFailRetrys;
            self->changeReadingAssignmentStatus(ReadingAssignmentWaitingToRetry);
            foundation::RunLoop::main().postAfter(self->networkFailRetrys * 2.0,
                                                  [self, attempt] { (self.get()->*attempt)(); });
        });
}

// Guide price.

void MorvaneStoreManager::getSpreadReadingGuidePrice(const std::shared_ptr<UserSpread>& spread) {
    pricedSpread.reset();
    readingCreditCost = 0;
    requestGuidePrice(spread, 0);
}

void MorvaneStoreManager::requestGuidePrice(std::shared_ptr<UserSpread> spread, int resends) {
    if (!spread) {
        return;
    }
    ServiceRequest request("tarotreaders", "guideprice");
    request.add("spread", static_cast<long long>(spread->type));
    auto self = shared_from_this();
    request.send(
        [self, request, spread](const foundation::Json& answer) {
            if (!request.succeeded(answer) || jsonInteger(jsonMember(answer, "spread")) != spread->type) {
                return;
            }
            self->readingCreditCost = jsonInteger(jsonMember(answer, "credits"));
            self->pricedSpread = spread;
            if (auto listener = self->observer()) {
                listener->displayPriceUpdatedForUserSpread(spread);
            }
        },
        [self, spread, resends](const services::HttpError&) {
            // Asked again a few times while no order is under way; an order in progress has its own retries.
            if (self->readingAssignmentState != ReadingAssignmentIdle &&
                self->readingAssignmentState != ReadingAssignmentSubmitted) {
                return;
            }
            if (resends < maximumRetries) {
                foundation::RunLoop::main().postAfter(
                    2.0, [self, spread, resends] { self->requestGuidePrice(spread, resends + 1); });
            }
        });
}

std::optional<std::string>
MorvaneStoreManager::getDisplayPriceForSpread(const std::shared_ptr<UserSpread>& spread) {
    if (spread && spread == pricedSpread) {
        return "Request Reading";
    }
    getSpreadReadingGuidePrice(spread);
    return std::nullopt;
}

std::string MorvaneStoreManager::getTitlePriceForSpread(const std::shared_ptr<UserSpread>& spread) {
    if (spread && spread == pricedSpread) {
        return std::to_string(readingCreditCost) + " Credits";
    }
    getSpreadReadingGuidePrice(spread);
    return "Readers";
}

// Refusals and given-up orders.

void MorvaneStoreManager::refusedEnquiry(const foundation::Json& answer, const std::string& message) {
    const std::string status = ServiceRequest::status(answer);
    popUpAlertMessage(status, message);
    if (jsonText(jsonMember(answer, "reader")) == "Unavailable") {
        if (auto listener = observer()) {
            listener->readerStateChanged(7);
        }
    } else if (status == "Login Error") {
        UserAccount::setMorvaneUserAccountPassword("");
    }
    changeReadingAssignmentStatus(ReadingAssignmentIdle);
    readerID = 0;
}

void MorvaneStoreManager::refusedSubmission(const foundation::Json& answer) {
    changeReadingAssignmentStatus(ReadingAssignmentIdle);
    const std::string error = ServiceRequest::error(answer);
    popUpAlertMessage(ServiceRequest::status(answer), error.empty() ? submissionFailure : error);
}

void MorvaneStoreManager::enquiryGivenUp() {
    readingSpread.reset();
    readerID = 0;
    networkFailRetrys = 0;
    changeReadingAssignmentStatus(ReadingAssignmentIdle);
    popUpAlertMessage("Connection Error", serviceUnreachable);
}

void MorvaneStoreManager::submissionGivenUp() {
    readingSpread.reset();
    readerID = 0;
    networkFailRetrys = 0;
    popUpAlertMessage(
        "Submission Error",
        "Your account has been credited however a temporary error prevented the reading being "
        "assigned. Check your network connection and select this reader again. You will not be "
        "charged twice. If this error persists contact the developer via the App Settings menu.");
    changeReadingAssignmentStatus(ReadingAssignmentIdle);
}

void MorvaneStoreManager::standardReadingPurchasedPopUp(const std::string& readerName) {
    popUpAlertMessage("Reading Purchased", "Your reading has been assigned to " + readerName +
                                               ". You should also receive a confirmation email.");
}

void MorvaneStoreManager::registerForReadingNotifications() {
    if (auto* application = ui::Application::current()) {
        application->registerUserNotificationSettings(7);
        application->registerForRemoteNotifications();
    }
}

void MorvaneStoreManager::promptClientToEnableNotifications() {
    popUpAlertMessage("Reading Notifications",
                      "Please enable notifications for this App to receive immediate "
                      "updates on the status of your reading.");
    registerForReadingNotifications();
}

// Order route 1: a reading package.

void MorvaneStoreManager::checkAvailabilityForPackage(const ReadingPackage& package) {
    networkFailRetrys = 0;
    readingPackage = package;
    readingProductID.reset();
    readingSpread.reset();
    checkAvailabilityForPackageAttempt();
}

bool MorvaneStoreManager::mayStartEnquiry() {
    if (readingAssignmentState == ReadingAssignmentEnquiring) {
        return false;
    }
    if (!ServiceRequest::hasCredentials()) {
        changeReadingAssignmentStatus(ReadingAssignmentIdle);
        return false;
    }
    return true;
}

void MorvaneStoreManager::checkAvailabilityForPackageAttempt() {
    if (!readingPackage || !mayStartEnquiry()) {
        return;
    }
    ServiceRequest request("packages", "enquire");
    request.add("package", static_cast<long long>(readingPackage->webid));
    sendOrderRequest(request, &MorvaneStoreManager::parsePackageAvailabilityResponse,
                     &MorvaneStoreManager::checkAvailabilityForPackageAttempt,
                     &MorvaneStoreManager::enquiryGivenUp);
    changeReadingAssignmentStatus(ReadingAssignmentEnquiring);
}

void MorvaneStoreManager::parsePackageAvailabilityResponse(const ServiceRequest& request,
                                                           const foundation::Json& answer) {
    if (request.succeeded(answer)) {
        changeReadingAssignmentStatus(ReadingAssignmentIdle);
        storeCredits(answer);
        const std::string product = jsonText(jsonMember(answer, "productID"));
        readingProductID = product.empty() ? std::nullopt : std::optional(product);
        networkFailRetrys = 0;
        if (auto listener = observer()) {
            listener->packageAvailabilityResponse(true);
        }
        return;
    }
    refusedEnquiry(answer, answer.empty() ? "System busy. Please try again in a few moments"
                                          : ServiceRequest::error(answer));
    readingPackage.reset();
    readingProductID.reset();
    if (auto listener = observer()) {
        listener->packageAvailabilityResponse(false);
    }
}

void MorvaneStoreManager::purchaseReadingForPackage(const ReadingPackage& package,
                                                    const std::string& question, const std::string& medium) {
    networkFailRetrys = 0;
    readingPackage = package;
    readingMedium = medium;
    readingSpread.reset();
    readersQuestion = question;
    if (!readingProductID) {
        popUpAlertMessage(
            "Product Unavailable",
            "A system error prevents this product from being purchase. Please try again later.");
        return;
    }
    submitPackageReading();
}

void MorvaneStoreManager::submitPackageReading() {
    if (readingAssignmentState == ReadingAssignmentSubmitting || !readingPackage) {
        return;
    }
    ServiceRequest request("packages", "reading");
    request.add("package", static_cast<long long>(readingPackage->webid))
        .addDeviceTrio()
        .addBirthDate("dd-MM-yyyy")
        .addIfNotEmpty("question", readersQuestion)
        .addIfNotEmpty("medium", readingMedium);
    sendOrderRequest(request, &MorvaneStoreManager::parsePackageReadingSubmissionResponse,
                     &MorvaneStoreManager::submitPackageReading, &MorvaneStoreManager::submissionGivenUp);
    changeReadingAssignmentStatus(ReadingAssignmentSubmitting);
}

void MorvaneStoreManager::parsePackageReadingSubmissionResponse(const ServiceRequest& request,
                                                                const foundation::Json& answer) {
    // An "ok" without a reading would report an order the device cannot show: it counts as a failure.
    const auto reading = TarotReading::initWithAttributes(jsonMember(answer, "reading"));
    if (!request.succeeded(answer) || readingAssignmentState != ReadingAssignmentSubmitting || !reading) {
        refusedSubmission(answer);
        return;
    }
    storeCredits(answer);
    TarotReadings::getInstance().saveNewReading(reading);
    networkFailRetrys = 0;
    changeReadingAssignmentStatus(ReadingAssignmentSubmitted);
    std::string name = reading->readerName;
    if (name.empty()) {
        name = readingPackage && !readingPackage->reader_name.empty() ? readingPackage->reader_name
                                                                      : unnamedReader;
    }
    const auto handedToObserver = [this, &reading] {
        auto listener = observer();
        return listener && listener->actionRequiredForReading(reading);
    };
    switch (reading->status) {
    case 1:
        if (deviceTokenKnown()) {
            standardReadingPurchasedPopUp(name);
        } else {
            promptClientToEnableNotifications();
        }
        break;
    case 8:
    case 9:
        popUpAlertMessage("Reading Purchased",
                          "Your reading will be assigned to " + name +
                              (reading->status == 8 ? " after you have submitted the required photo."
                                                    : " after you have created the initial spread."));
        if (!handedToObserver()) {
            standardReadingPurchasedPopUp(name);
        }
        break;
    default:
        standardReadingPurchasedPopUp(name);
        handedToObserver();
    }
}

// Order route 2: a drawn spread, read by a chosen reader.

void MorvaneStoreManager::purchaseReadingForSpread(const std::shared_ptr<UserSpread>& spread, unsigned reader,
                                                   const std::string& question) {
    networkFailRetrys = 0;
    readerID = reader;
    readingSpread = spread;
    readersQuestion = question;
    UserDefaults::savedReadingQuestion(question);
    purchaseReadingForSpreadAttempt();
}

void MorvaneStoreManager::purchaseReadingForSpreadAttempt() {
    if (!readingSpread || !mayStartEnquiry()) {
        return;
    }
    ServiceRequest request("reading", "enquire");
    request.add("spread", static_cast<long long>(readingSpread->type))
        .add("reader", static_cast<long long>(readerID));
    sendOrderRequest(request, &MorvaneStoreManager::parseSpreadEnquiryResponse,
                     &MorvaneStoreManager::purchaseReadingForSpreadAttempt,
                     &MorvaneStoreManager::enquiryGivenUp);
    changeReadingAssignmentStatus(ReadingAssignmentEnquiring);
}

void MorvaneStoreManager::parseSpreadEnquiryResponse(const ServiceRequest& request,
                                                     const foundation::Json& answer) {
    if (!request.succeeded(answer)) {
        refusedEnquiry(answer, ServiceRequest::error(answer));
        return;
    }
    if (const std::string email = jsonText(jsonMember(answer, "email")); !email.empty()) {
        UserAccount::setMorvaneUserAccountEmailAddr(email);
    }
    storeCredits(answer);
    networkFailRetrys = 0;
    submitSpreadForReading();
}

void MorvaneStoreManager::submitSpreadForReading() {
    if (readingAssignmentState == ReadingAssignmentSubmitting || !readingSpread) {
        return;
    }
    const UserSpread& spread = *readingSpread;
    ServiceRequest request("reading", "spreadreading");
    request.add("spread", static_cast<long long>(spread.type))
        .add("cards", UserSpreads::cardsInCSVStringFormat(spread.cards))
        .add("deck", static_cast<long long>(spread.deck ? spread.deck->deckID : 0))
        .add("reader", static_cast<long long>(readerID));
    if (spread.webid != 0) {
        request.add("pid", static_cast<long long>(spread.webid));
    }
    request.addDeviceTrio()
        .addBirthDate("dd-MM-yyyy")
        .addIfNotEmpty("numerology", spread.numerology ? numerologyField(*spread.numerology) : std::string())
        .addIfNotEmpty("squestion", spread.question)
        .addIfNotEmpty("rquestion", readersQuestion);
    sendOrderRequest(request, &MorvaneStoreManager::parseSpreadReadingSubmissionResponse,
                     &MorvaneStoreManager::submitSpreadForReading, &MorvaneStoreManager::submissionGivenUp);
    changeReadingAssignmentStatus(ReadingAssignmentSubmitting);
}

void MorvaneStoreManager::parseSpreadReadingSubmissionResponse(const ServiceRequest& request,
                                                               const foundation::Json& answer) {
    const unsigned spreadID = positiveID(jsonMember(answer, "spreadID"));
    const unsigned readingID = positiveID(jsonMember(answer, "readingID"));
    if (!request.succeeded(answer) || readingAssignmentState != ReadingAssignmentSubmitting ||
        !readingSpread || readingID == 0) {
        refusedSubmission(answer);
        return;
    }
    storeCredits(answer);
    std::shared_ptr<TarotSpread> record;
    if (readingSpread->savedObject) {
        record = TarotSpreads::getInstance().findSpreadByFilename(readingSpread->savedObject->filename);
    }
    if (record) {
        TarotSpreads::saveAttributeWebid(record, spreadID);
        TarotSpreads::saveAttributeWebReference(record, jsonText(jsonMember(answer, "spreadRef")));
        TarotSpreads::updateSpreadAddReading(record, readingID);
    }
    auto reading = TarotReading::initWithAttributes(jsonMember(answer, "reading"));
    const std::string name = reading && !reading->readerName.empty() ? reading->readerName : unnamedReader;
    if (!reading) {
        reading = std::make_shared<TarotReading>();
        reading->webid = readingID;
        reading->package = "Tarot consultation with " + name;
        reading->title = reading->package;
        reading->status = 1;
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
    changeReadingAssignmentStatus(ReadingAssignmentSubmitted);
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
void MorvaneStoreManager::tellOpenSpread(UserSpread& spread, unsigned spreadID, const std::string& reference,
                                         const std::shared_ptr<TarotReading>& reading) {
    if (spreadID != 0) {
        spread.webid = spreadID;
    }
    if (!reference.empty()) {
        spread.reference = reference;
    }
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

// Balance refresh.

void MorvaneStoreManager::loginUserUpdateCreditBalance(std::function<void(LoginCheck)> answered) {
    if (!ServiceRequest::hasCredentials()) {
        if (answered) {
            answered(LoginCheck::Refused);
        }
        return;
    }
    ServiceRequest request("private", "credits");
    auto self = shared_from_this();
    request.send([self, request, answered](
                     const foundation::Json& answer) { self->parseLoginResponse(request, answer, answered); },
                 [self, answered](const services::HttpError&) {
                     // Unlike a refusal, this says nothing of the password: the user is told so, not asked
                     // again.
                     self->popUpAlertMessage("Connection Error", serviceUnreachable);
                     if (answered) {
                         answered(LoginCheck::Unreachable);
                     }
                 });
}

void MorvaneStoreManager::parseLoginResponse(const ServiceRequest& request, const foundation::Json& answer,
                                             const std::function<void(LoginCheck)>& answered) {
    const bool accepted = request.succeeded(answer);
    if (accepted) {
        if (const std::string email = jsonText(jsonMember(answer, "email")); !email.empty()) {
            UserAccount::setMorvaneUserAccountEmailAddr(email);
        }
        const long credits = static_cast<long>(jsonInteger(jsonMember(answer, "credits")));
        if (credits != UserAccount::getMorvaneUserCredits()) {
            storeCreditBalance(credits);
            popUpAlertMessage("New Credit Balance",
                              "Your balance is now " + std::to_string(credits) + " credits");
        }
        UserAccount::setMorvaneUserGroups(jsonText(jsonMember(answer, "groups")));
    }
    if (answered) {
        answered(accepted ? LoginCheck::Accepted : LoginCheck::Refused);
    }
}

// The shop.

void MorvaneStoreManager::updateStoreTarotDeckInventory(const StoreInventory::DeckList& deckList) {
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
    if (firstRun && !announced.empty()) {
        TarotDecks::saveListOfDecksAlreadyInStore(announced);
    }
    // Without an offering pass to follow, the list hears now that the catalogue is in.
    if (deckProductIDs.empty() || !refreshDeckStoreInventory()) {
        tellDeckStoreObserver();
    }
}

MorvaneStoreManager::NothingOffered MorvaneStoreManager::whyNothingIsOffered() const {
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

void MorvaneStoreManager::tellDeckStoreObserver() {
    if (auto observer = deckStoreObserver.lock()) {
        observer->deckStoreInventoryUpdated();
    }
}

bool MorvaneStoreManager::refreshDeckStoreInventory() {
    if (!deckStore || deckStore->deckList.empty()) {
        if (!inventoryRequested) {
            start();
        }
        return false;
    }
    if (deckProductIDs.empty()) {
        return false;
    }
    if (productsRequested) {
        return true;
    }
    productsRequested = true;
    std::weak_ptr<MorvaneStoreManager> self = weak_from_this();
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
void MorvaneStoreManager::offerPricedDecks(const std::vector<services::StoreProduct>& products) {
    for (const std::string& productID : deckProductIDs) {
        const auto deck = deckStore->getDeckSKUWithProductID(productID);
        if (!deck || deck->status != DeckShopStatusNew) {
            continue;
        }
        const auto product = std::find_if(products.begin(), products.end(), [&](const auto& sold) {
            return sold.productIdentifier == productID;
        });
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

void MorvaneStoreManager::checkIfDeckIsNewInStore(const std::shared_ptr<StoreItemDeck>& deck) {
    std::set<std::string> announced = TarotDecks::getListOfDecksAlreadyInStore();
    if (!announced.insert(std::to_string(deck->deckID)).second) {
        return;
    }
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

void MorvaneStoreManager::productPurchasedInstalled(const std::string& productID) {
    if (const auto deck = deckStore ? deckStore->getDeckSKUWithProductID(productID) : nullptr) {
        deck->status = DeckShopStatusInstalled;
        std::erase(availableDecks, deck);
        deckProductIDs.erase(productID);
    }
}

void MorvaneStoreManager::requestDeckContent(const std::shared_ptr<StoreItemDeck>& deck,
                                             std::function<void(bool started)> answered) {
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
    if (!deck->skproduct || deck->skproduct->price <= 0 || store.isPurchased(deck->productID)) {
        download();
        return;
    }
    store.purchase(*deck->skproduct, [download, answered](services::PurchaseResult result) {
        if (result == services::PurchaseResult::Purchased) {
            download();
            return;
        }
        answered(false);
    });
}

void MorvaneStoreManager::setStatus(const std::string& productID, long status) {
    if (const auto deck = deckStore ? deckStore->getDeckSKUWithProductID(productID) : nullptr) {
        deck->status = status;
    }
}

void MorvaneStoreManager::contentDownloadProgress(const std::string& productID, float fraction) {
    setStatus(productID, DeckShopStatusDownloading);
    deckDownloadUpdated(productID, fraction);
}

void MorvaneStoreManager::contentDownloadFinished(const std::string& productID,
                                                  const std::filesystem::path& contentFolder) {
    if (TarotDecks::getInstance().getDeckWithProductID(productID)) {
        deckDownloadComplete(productID);
        return;
    }
    if (const auto refusal = refusalOfDeckContent(contentFolder / "Contents", productID)) {
        contentDownloadFailed(productID, *refusal);
        return;
    }
    setStatus(productID, DeckShopStatusInstalling);
    if (!TarotDecks::getInstance().installDeckFromPackage(contentFolder, productID)) {
        contentDownloadFailed(productID, "the deck could not be installed");
        return;
    }
    productPurchasedInstalled(productID);
    deckDownloadComplete(productID);
}

std::optional<std::string> MorvaneStoreManager::refusalOfDeckContent(const std::filesystem::path& contents,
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

void MorvaneStoreManager::contentDownloadFailed(const std::string& productID, const std::string& reason) {
    foundation::Log::message("The deck " + productID + " was not installed: " + reason);
    setStatus(productID, DeckShopStatusFailed);
    deckDownloadFailed(productID);
}

void MorvaneStoreManager::contentDownloadCancelled(const std::string& productID) {
    setStatus(productID, DeckShopStatusFailed);
    deckDownloadFailed(productID);
}

void MorvaneStoreManager::deckDownloadUpdated(const std::string& productID, float progress) {
    runningDownloads[productID] = progress;
    if (auto observer = downloadObserver.lock()) {
        observer->deckDownloadUpdated(productID, progress);
    }
}

void MorvaneStoreManager::deckDownloadComplete(const std::string& productID) {
    runningDownloads.erase(productID);
    if (auto observer = downloadObserver.lock()) {
        observer->deckDownloadComplete(productID);
    }
}

// A download runs on after the user leaves the deck's page, so its failure is said here, where
// every download ends, and not by the page alone.
void MorvaneStoreManager::deckDownloadFailed(const std::string& productID) {
    runningDownloads.erase(productID);
    if (auto observer = downloadObserver.lock()) {
        observer->deckDownloadFailed(productID);
    }
    // A free deck was never purchased, and the row to try again is named as the user sees it.
    const auto deck = deckStore ? deckStore->getDeckSKUWithProductID(productID) : nullptr;
    popUpAlertMessage("Install Failed",
                      std::string(deck && !deck->free ? "The installation of your purchased deck failed. "
                                                      : "The installation of this deck failed. ") +
                          "Please choose Download & Install Deck to try again.");
}

bool MorvaneStoreManager::unInstallPurchasedDeck(const std::shared_ptr<TarotDeck>& deck) {
    if (!deck || !TarotDecks::getInstance().uninstallTarotDeck(deck)) {
        return false;
    }
    if (const auto entry = deckStore ? deckStore->getDeckSKUWithID(deck->deckID) : nullptr) {
        entry->status = DeckShopStatusNew;
        deckProductIDs.insert(entry->productID);
        refreshDeckStoreInventory();
    }
    return true;
}
