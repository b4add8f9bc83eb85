#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "service/UserAccount.h"
#include "shop/MorvaneStoreManager.h"
#include "shop/ReadingOrder.h"
#include "spreads/SpreadStoreLinks.h"
#include "spreads/UserSpread.h"
#include "tests/service/ServiceTestFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// Hears what the store manager reports.
class RecordingObserver final : public MorvaneReadingObserver {
  public:
    void readingAssignmentStateChanged(ReadingAssignmentState state) override {
        // The state is stored as a long so each test can compare the whole history against a plain
        // list of numbers.
        states.push_back(static_cast<long>(state));
    }
    void readerStateChanged(long state) override { readerStates.push_back(state); }
    void packageAvailabilityResponse(bool available) override { availability.push_back(available); }
    bool actionRequiredForReading(const std::shared_ptr<TarotReading>& reading) override {
        actions.push_back(reading);
        // Returns takesActions to the store, and no test here sets it, so the store is always told
        // false.
        return takesActions;
    }

    std::vector<long> states;
    std::vector<long> readerStates;
    std::vector<bool> availability;
    std::vector<std::shared_ptr<TarotReading>> actions;
    bool takesActions = false;
};

class MorvaneStoreManagerTest : public ServiceTest {
  protected:
    // The store manager is a shared default instance that outlives each test, so its leftovers are
    // reset here once the login and the first catalogue fetch have settled.
    void SetUp() override {
        ServiceTest::SetUp();
        show();
        logInAsClient();
        auto& store = MorvaneStoreManager::defaultStore();
        // Made for the first time, the store manager fetches the deck catalogue.
        runUntilIdle();
        // Cleared after the catalogue fetch has run, so requests() in a test sees only what that
        // test caused.
        service.clearJournal();
        // A guide price fetched by an earlier test would otherwise still be held by the shared
        // store.
        store.pricedSpread.reset();
        // Each fixture instance makes a fresh RecordingObserver, so histories never carry over
        // between tests.
        store.readingObserver = observer;
    }

    // Web id 1 and reader 1; the tests expect the enquiry for this package to come back with
    // product id "pkg.heart".
    static ReadingPackage heartQuestions() {
        ReadingPackage package;
        package.webid = 1;
        package.title = "Heart Questions";
        package.reader_id = 1;
        package.reader_name = "Isolde Marrow";
        return package;
    }
    std::shared_ptr<UserSpread> drawnSpread() {
        auto spread = std::make_shared<UserSpread>();
        spread->type = 305;
        spread->deck = TarotDecks::getInstance().getSelectedDeck();
        // The card string is expected to reach the service unchanged as the "cards" field,
        // negative number included.
        spread->cards = UserSpread::extractTarotCardsFromString("12,-47,3", spread->deck);
        spread->question = "What next?";
        // Only the leading numbers of these entries are expected in the request: "5 Day" and "11
        // Month" go out as "numerology" "5,11".
        spread->numerology = std::vector<std::string>{"5 Day", "11 Month"};
        return spread;
    }
    MorvaneStoreManager& store() { return MorvaneStoreManager::defaultStore(); }
    // A package's order placed by the recording observer, as a package screen places it.
    std::shared_ptr<ReadingOrder> enquire() {
        return store().checkAvailabilityForPackage(heartQuestions(), observer);
    }
    std::shared_ptr<ReadingOrder> orderSpread(const std::shared_ptr<UserSpread>& spread, unsigned reader,
                                              const std::string& question) {
        return store().purchaseReadingForSpread(spread, reader, question, observer);
    }
    // Asks for the balance as a screen's login dialog does, keeping the answers.
    void checkLogin() {
        // Every answer is appended, so a test can tell one answer from none or from several by
        // comparing the whole vector.
        store().loginUserUpdateCreditBalance([this](LoginCheck check) { checks.push_back(check); });
    }

    std::vector<LoginCheck> checks;

    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
};

TEST_F(MorvaneStoreManagerTest, APackageIsEnquiredThenSubmitted) {
    const auto order = enquire();
    runUntilIdle();
    // The enquiry alone reports 3 then 0, and availability is answered true exactly once.
    EXPECT_EQ(observer->states, (std::vector<long>{3, 0}));
    EXPECT_EQ(observer->availability, std::vector<bool>{true});
    EXPECT_EQ(order->productID(), "pkg.heart");

    store().purchaseReadingForPackage(order, "Will we move?", "2");
    runUntilIdle();
    // Submission appends 6 and 7 to the enquiry's history, and the client's 5000 credits drop by
    // the package's 1200 to 3800.
    EXPECT_EQ(observer->states, (std::vector<long>{3, 0, 6, 7}));
    EXPECT_EQ(UserAccount::getMorvaneUserCredits(), 5000 - 1200);
    const auto sent = requests("packages", "reading");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "question"), "Will we move?");
    EXPECT_EQ(field(sent[0], "medium"), "2");
    // The token field is left out of the request, not sent empty, because no device token has been
    // saved.
    EXPECT_EQ(field(sent[0], "token"), "<absent>") << "no push token is known";
    EXPECT_EQ(alertTitle(), "Reading Notifications") << "without a token the user is asked for notifications";
    const auto reading = TarotReadings::getInstance().getReadingWithID(1);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->readerName, "Isolde Marrow");
}

// An order built directly with ReadingOrder::forPackage has never been enquired, and a null order
// has nothing to submit; both get the same alert.
TEST_F(MorvaneStoreManagerTest, APackageNeedsASuccessfulEnquiryFirst) {
    store().purchaseReadingForPackage(ReadingOrder::forPackage(heartQuestions(), observer), "", "");
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "Product Unavailable");
    // The first alert is dismissed so that the second call's alert is the one read next.
    ASSERT_TRUE(driver->answerAlert("OK"));
    store().purchaseReadingForPackage(nullptr, "", "");
    EXPECT_EQ(alertTitle(), "Product Unavailable");
    // The empty journal shows that neither refused purchase sent anything.
    EXPECT_TRUE(service.journal().empty());
}

TEST_F(MorvaneStoreManagerTest, RefusedEnquiriesTellTheObserver) {
    // Ottilie (reader 4) is on a break; her package is made here for the refusal.
    UserAccount::setMorvaneUserAccountPassword("wrong");
    enquire();
    runUntilIdle();
    // A wrong password is treated as a login error: the stored password is cleared and
    // availability is answered false.
    EXPECT_EQ(alertTitle(), "Login Error");
    EXPECT_EQ(UserAccount::getMorvaneUserAccountPassword(), "") << "a login error logs the user out";
    EXPECT_EQ(observer->availability, std::vector<bool>{false});
    ASSERT_TRUE(driver->answerAlert("OK"));

    // Logging in again restores the client, so the spread order below is refused by the reader and
    // not by the login.
    logInAsClient();
    const auto order = orderSpread(drawnSpread(), 4, "");
    runUntilIdle();
    // A reader's refusal comes through readerStateChanged with 7, puts the order back to Idle and,
    // unlike a login error, keeps the password.
    EXPECT_EQ(observer->readerStates, std::vector<long>{7});
    EXPECT_EQ(order->state(), ReadingAssignmentState::Idle);
    EXPECT_EQ(UserAccount::getMorvaneUserAccountPassword(), StandInService::demoClientPassword);
}

// The faults are used up one per request: the first enquiry is dropped, the second refused and the
// third answered.
TEST_F(MorvaneStoreManagerTest, TransportFailuresAreRetriedAfterTwoThenFourSeconds) {
    service.addFault("packages", "enquire", {StandInFault::Kind::DropConnection});
    service.addFault("packages", "enquire", {StandInFault::Kind::Refuse});
    enquire();
    runUntilIdle();
    // Each failed attempt reports 3 then 2 and leaves the order waiting for its retry.
    EXPECT_EQ(observer->states, (std::vector<long>{3, 2}));
    // At 1.9 seconds the first retry has not gone out; the next 0.1 seconds brings the clock to 2
    // and it does.
    driver->advance(1.9);
    EXPECT_EQ(requests("packages", "enquire").size(), 1u);
    driver->advance(0.1);
    EXPECT_EQ(requests("packages", "enquire").size(), 2u);
    EXPECT_EQ(observer->states, (std::vector<long>{3, 2, 3, 2}));
    // The second wait is twice as long: nothing by 3.9 seconds, and the third attempt at 4, which
    // succeeds with 3, 0 and a true answer.
    driver->advance(3.9);
    EXPECT_EQ(requests("packages", "enquire").size(), 2u);
    driver->advance(0.1);
    EXPECT_EQ(observer->states, (std::vector<long>{3, 2, 3, 2, 3, 0}));
    EXPECT_EQ(observer->availability, std::vector<bool>{true});
}

TEST_F(MorvaneStoreManagerTest, FourFailuresGiveUpWithAnAlert) {
    // Four faults of the same kind fail the first attempt and all three retries.
    for (int i = 0; i < 4; ++i) {
        service.addFault("packages", "enquire", {StandInFault::Kind::WrongContentType});
    }
    enquire();
    // 2 + 4 + 6 = 12 seconds of clock leaves room for the three waits between four attempts.
    driver->advance(2 + 4 + 6);
    EXPECT_EQ(requests("packages", "enquire").size(), 4u);
    // After the fourth failure the order ends with 0 instead of waiting again, and observers get
    // no availability answer, only the alert.
    EXPECT_EQ(observer->states, (std::vector<long>{3, 2, 3, 2, 3, 2, 3, 0}));
    EXPECT_EQ(alertTitle(), "Connection Error");
    EXPECT_TRUE(observer->availability.empty());
}

TEST_F(MorvaneStoreManagerTest, ALostAnswerIsSentAgainUnchangedAndChargedOnce) {
    const auto order = enquire();
    runUntilIdle();
    // Only the submission is made to fail; the enquiry above has already succeeded.
    service.addFault("packages", "reading", {StandInFault::Kind::DropConnection});
    store().purchaseReadingForPackage(order, "Again?", "");
    runUntilIdle();
    EXPECT_EQ(order->state(), ReadingAssignmentState::WaitingToRetry);
    // One two-second wait is enough for the resend to succeed and the order to reach Submitted.
    driver->advance(2);
    EXPECT_EQ(order->state(), ReadingAssignmentState::Submitted);
    const auto sent = requests("packages", "reading");
    ASSERT_EQ(sent.size(), 2u);
    // Both requests carry identical fields, so the service can treat the second as the same order.
    EXPECT_EQ(sent[0].fields, sent[1].fields) << "the service can recognise the resent order";
    EXPECT_EQ(UserAccount::getMorvaneUserCredits(), 5000 - 1200);
    // Both the local balance and the service's own balance show a single 1200 charge.
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000 - 1200);
}

TEST_F(MorvaneStoreManagerTest, ASubmissionGivesUpAfterThreeRetries) {
    const auto order = enquire();
    runUntilIdle();
    // Four refusals cover the first submission and three retries; 12 seconds of clock lets all
    // four go out.
    for (int i = 0; i < 4; ++i) {
        service.addFault("packages", "reading", {StandInFault::Kind::Refuse});
    }
    store().purchaseReadingForPackage(order, "", "");
    driver->advance(12);
    EXPECT_EQ(requests("packages", "reading").size(), 4u);
    EXPECT_EQ(alertTitle(), "Submission Error");
    // Giving up returns the order to Idle with a Submission Error alert.
    EXPECT_EQ(order->state(), ReadingAssignmentState::Idle);
}

TEST_F(MorvaneStoreManagerTest, ASpreadIsEnquiredAndSubmittedWithoutAUserStep) {
    // A saved device token is sent hex-encoded, as the token field checked below shows.
    UserDefaults::saveDeviceToken("\x0a\x0b");
    orderSpread(drawnSpread(), 1, "Is it time?");
    runUntilIdle();
    // The spread order runs its enquiry and submission in one go: 3, then 6 and 7, with no 0
    // between them.
    EXPECT_EQ(observer->states, (std::vector<long>{3, 6, 7}));
    const auto sent = requests("reading", "spreadreading");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "cards"), "12,-47,3");
    EXPECT_EQ(field(sent[0], "numerology"), "5,11");
    // A spread that has never been uploaded has no web id, so its request carries no pid field.
    EXPECT_EQ(field(sent[0], "pid"), "<absent>") << "the spread was never uploaded";
    // The spread's own question and the order's question travel as separate fields.
    EXPECT_EQ(field(sent[0], "squestion"), "What next?");
    EXPECT_EQ(field(sent[0], "rquestion"), "Is it time?");
    EXPECT_EQ(field(sent[0], "token"), "0a0b");
    EXPECT_EQ(alertTitle(), "Reading Submitted");
    EXPECT_EQ(alertMessage(), "Your Spread has been assigned to Isolde Marrow for a reading.");
    // Submission clears the saved reading question.
    EXPECT_FALSE(UserDefaults::getSavedReadingQuestion()) << "the ordered question is forgotten";
}

TEST_F(MorvaneStoreManagerTest, TheOrderedSpreadLearnsItsWebIDReferenceAndReading) {
    const auto spread = drawnSpread();
    // Right after the call returns, the order is already in Enquiring, before the main loop has
    // run.
    ASSERT_EQ(orderSpread(spread, 1, "Is it time?")->state(), ReadingAssignmentState::Enquiring);
    runUntilIdle();
    ASSERT_EQ(alertTitle(), "Reading Submitted");
    // The service's answer gives the spread its web id, and its reference is "SPR-" followed by
    // that id.
    EXPECT_GT(spread->webid, 1u) << "a fresh service never hands out the demonstration spread's id";
    EXPECT_EQ(spread->reference, "SPR-" + std::to_string(spread->webid));
    ASSERT_TRUE(spread->readings);
    ASSERT_EQ(spread->readings->size(), 1u);
    // The new reading is added to the spread's own readings list, with the reader it was ordered
    // from.
    EXPECT_EQ(spread->readings->front()->reader, 1u) << "the readers' screens show it as assigned";
    // The first submission's alert is dismissed before the second order is placed.
    ASSERT_TRUE(driver->answerAlert("OK"));

    const auto webid = spread->webid;
    orderSpread(spread, 2, "");
    runUntilIdle();
    const auto sent = requests("reading", "spreadreading");
    ASSERT_EQ(sent.size(), 2u);
    // Once the spread has a web id, a second order, here from reader 2, sends it as pid.
    EXPECT_EQ(field(sent[1], "pid"), std::to_string(webid)) << "the second order names the spread";
    ASSERT_EQ(spread->readings->size(), 2u);
    // The second order adds a second reading to the spread with a web id different from the first.
    EXPECT_NE(spread->readings->at(0)->webid, spread->readings->at(1)->webid);
}

// Two screens, an order each: every answer goes to the screen that placed that order; a screen
// that opened later on an order under way hears its state, and none of its answers.
TEST_F(MorvaneStoreManagerTest, EachOrderReportsToTheScreenThatPlacedItAlone) {
    const auto other = std::make_shared<RecordingObserver>();
    const auto onlooker = std::make_shared<RecordingObserver>();
    const auto spread = drawnSpread();
    const auto spreadOrder = orderSpread(spread, 1, "");
    // The package order is placed with a second observer, so each order has its own screen.
    const auto packageOrder = store().checkAvailabilityForPackage(heartQuestions(), other);
    // orderOf is looked up by spread and reader, and orderUnderWay by package.
    EXPECT_EQ(store().orderOf(spread, 1), spreadOrder);
    EXPECT_FALSE(store().orderOf(spread, 2)) << "another reader's order is not this one";
    EXPECT_EQ(store().orderUnderWay(heartQuestions()), packageOrder);
    spreadOrder->addOnlooker(onlooker);
    // The onlooker is added twice, yet the checks below expect it to hear each state only once.
    spreadOrder->addOnlooker(onlooker);
    runUntilIdle();

    EXPECT_EQ(observer->states, (std::vector<long>{3, 6, 7}));
    EXPECT_TRUE(observer->availability.empty());
    // The second observer hears only its package order, and the first observer hears only its
    // spread order.
    EXPECT_EQ(other->states, (std::vector<long>{3, 0}));
    EXPECT_EQ(other->availability, std::vector<bool>{true});
    EXPECT_EQ(onlooker->states, (std::vector<long>{6, 7})) << "heard once, from when it looked on";
    EXPECT_TRUE(onlooker->availability.empty() && onlooker->actions.empty());
    EXPECT_FALSE(spreadOrder->isUnderWay()) << "a finished order is under way no more";
    // A finished order stops being under way but can still be found through orderOf for that
    // spread and reader.
    EXPECT_EQ(store().orderOf(spread, 1), spreadOrder) << "but still the spread's order from that reader";
}

TEST_F(MorvaneStoreManagerTest, AnUnreachableServiceIsNotTakenForAWrongPassword) {
    // Only the balance request is dropped, so the failure is in transport, not in the credentials.
    service.addFault("private", "credits", {StandInFault::Kind::DropConnection});
    checkLogin();
    runUntilIdle();
    // Unreachable is kept apart from Refused, the stored password is left alone and a Connection
    // Error alert is shown.
    EXPECT_EQ(checks, std::vector<LoginCheck>{LoginCheck::Unreachable}) << "the login is not asked for again";
    EXPECT_EQ(alertTitle(), "Connection Error");
    EXPECT_EQ(UserAccount::getMorvaneUserAccountPassword(), StandInService::demoClientPassword);
}

TEST_F(MorvaneStoreManagerTest, NoOrderStartsWithoutCredentials) {
    // With an empty password, nothing should reach the service at all.
    UserAccount::setMorvaneUserAccountPassword("");
    enquire();
    orderSpread(drawnSpread(), 1, "");
    checkLogin();
    runUntilIdle();
    EXPECT_TRUE(service.journal().empty());
    // Each order, the package enquiry and the spread order, reports a single 0 and sends nothing;
    // the balance check is answered Refused.
    EXPECT_EQ(observer->states, (std::vector<long>{0, 0}));
    EXPECT_EQ(checks, std::vector<LoginCheck>{LoginCheck::Refused});
}

TEST_F(MorvaneStoreManagerTest, TheBalanceRefreshTellsOfANewBalance) {
    // 5000 matches what the service holds, so the refresh finds nothing new to announce.
    UserAccount::setMorvaneUserCredits(5000);
    checkLogin();
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "") << "an unchanged balance says nothing";
    UserAccount::setMorvaneUserCredits(10);
    // This second refresh passes no callback, so only the alert tells of the new balance.
    store().loginUserUpdateCreditBalance();
    runUntilIdle();
    EXPECT_EQ(alertMessage(), "Your balance is now 5000 credits");
    // The single Accepted answer comes from the first call, since only it passed a callback.
    EXPECT_EQ(checks, std::vector<LoginCheck>{LoginCheck::Accepted}) << "only the caller hears the answer";
    // The refresh also stores the account's groups as the service returns them.
    EXPECT_EQ(UserAccount::getMorvaneUserGroups(), (std::set<std::string>{"2"}));
}

TEST_F(MorvaneStoreManagerTest, TheGuidePriceNeverDisturbsAnOrder) {
    const auto spread = drawnSpread();
    // The first ask returns "Readers" while the price is fetched; once the loop has run, the same
    // spread gets "600 Credits".
    EXPECT_EQ(store().getTitlePriceForSpread(spread), "Readers");
    runUntilIdle();
    EXPECT_EQ(store().getTitlePriceForSpread(spread), "600 Credits");

    const auto order = enquire();
    // A price fetch for another spread, started while the enquiry is under way, must not change
    // that enquiry's answer or its product id.
    store().getTitlePriceForSpread(drawnSpread());
    runUntilIdle();
    EXPECT_EQ(observer->availability, std::vector<bool>{true});
    EXPECT_EQ(order->productID(), "pkg.heart");
}

} // namespace

namespace {

// What the keychain holds of the account: e-mail, password, credits and groups.
std::vector<std::string> storedAccount() {
    // The groups are joined with commas in set order, so the result can be compared as one string.
    const auto groups = UserAccount::getMorvaneUserGroups();
    std::string joined;
    for (const auto& group : groups.value_or(std::set<std::string>{})) {
        joined += (joined.empty() ? "" : ",") + group;
    }
    return {UserAccount::getMorvaneUserAccountEmailAddr().value_or("<none>"),
            UserAccount::getMorvaneUserAccountPassword().value_or("<none>"),
            std::to_string(UserAccount::getMorvaneUserCredits()), joined};
}

} // namespace

// The client's request is on its way when the client logs out, or the reader signs in on the
// device; its answer lands after that. Nothing of it is stored or shown, and an order ends there:
// its submission never goes out with the reader's credentials.
TEST_F(MorvaneStoreManagerTest, AnAnswerForAnAccountThatHasGoneChangesNothing) {
    // Three requests, each crossed with two account switches, give six runs, each labelled by
    // SCOPED_TRACE.
    const struct {
        const char* label;
        std::function<void()> send;
    } requestsHeld[] = {
        {"a spread's order", [this] { orderSpread(drawnSpread(), 1, "Is it time?"); }},
        {"a package's enquiry", [this] { enquire(); }},
        {"a balance refresh", [this] { checkLogin(); }},
    };
    const struct {
        const char* label;
        std::function<void()> change;
    } switches[] = {
        {"logout", [] { UserAccount::deleteMorvaneUserAccount(); }},
        {"the reader's sign-in",
         [] {
             UserAccount::deleteMorvaneUserAccount();
             UserAccount::setMorvaneUserAccountLogin(StandInService::demoReaderEmail,
                                                     StandInService::demoReaderPassword, 900, "2,10");
         }},
    };
    for (const auto& held : requestsHeld) {
        for (const auto& change : switches) {
            SCOPED_TRACE(std::string(held.label) + " across " + change.label);
            // Every run logs the client back in, since the previous run's switch removed the
            // client's account.
            logInAsClient();
            service.clearJournal();
            observer->states.clear();
            checks.clear();
            // The request is sent, then the account changes before the main loop runs again, so
            // its answer arrives for an account that is gone.
            held.send();
            // The answer waits on the main queue until the loop runs again.
            change.change();
            // Taken after the switch, so any change the late answer makes to the keychain shows up
            // as a difference.
            const auto afterSwitch = storedAccount();
            runUntilIdle();
            EXPECT_EQ(storedAccount(), afterSwitch);
            EXPECT_EQ(alertTitle(), "") << alertMessage();
            EXPECT_TRUE(requests("reading", "spreadreading").empty());
            // The client's credits on the service stay at 5000, so no submission went out and
            // nothing was charged.
            EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000);
            // Not every held request reports states; when one does, its last state must be 0.
            if (!observer->states.empty()) {
                EXPECT_EQ(observer->states.back(), 0) << "the order ends";
            }
            EXPECT_TRUE(observer->availability.empty());
            // The balance callback may stay silent or be told Dropped, but is never given a real
            // answer.
            EXPECT_TRUE(checks.empty() || checks == std::vector<LoginCheck>{LoginCheck::Dropped});
        }
    }
}

// An order waiting to send again after a transport failure does not send again for the account
// signed in meanwhile.
TEST_F(MorvaneStoreManagerTest, AnOrderDoesNotRetryForTheNextAccount) {
    // One refused enquiry puts the order into its wait before a retry.
    service.addFault("reading", "enquire", {StandInFault::Kind::Refuse});
    const auto order = orderSpread(drawnSpread(), 1, "");
    runUntilIdle();
    ASSERT_EQ(order->state(), ReadingAssignmentState::WaitingToRetry);
    UserAccount::deleteMorvaneUserAccount();
    // The client's account is replaced by the reader's while the order waits.
    UserAccount::setMorvaneUserAccountLogin(StandInService::demoReaderEmail,
                                            StandInService::demoReaderPassword, 900, "2,10");
    // Ten seconds is well past the first retry delay of two seconds.
    driver->advance(10);
    runUntilIdle();
    EXPECT_EQ(requests("reading", "enquire").size(), 1u) << "only the first, with the client's credentials";
    EXPECT_EQ(order->state(), ReadingAssignmentState::Idle);
    EXPECT_EQ(alertTitle(), "");
    // 900 is the balance given with the reader's login, untouched by the client's order.
    EXPECT_EQ(UserAccount::getMorvaneUserCredits(), 900);
}

// The spread drawn and saved, then opened again from the saved spreads: one spread. Its order from
// a reader, under way or placed, is found from either, and ordered once.
TEST_F(MorvaneStoreManagerTest, ASpreadIsOrderedOnceWhereverItIsShown) {
    // The current links are copied so that they can be restored at the end of the test.
    const SpreadStoreLinks before = SpreadStoreLinks::current();
    SpreadStoreLinks links = before;
    // Spread readings are read from the TarotReadings registry, which lets a reopened spread find
    // the readings the store adds.
    links.getSpreadReadings = [](const std::string& ids) {
        return TarotReadings::getInstance().getSpreadReadings(ids);
    };
    SpreadStoreLinks::install(links);
    const auto drawn = drawnSpread();
    // Saving gives the spread a savedObject, which the spread is reopened from below.
    ASSERT_TRUE(drawn->saveTofile());
    const auto order = orderSpread(drawn, 1, "Is it time?");
    const auto reopened = UserSpread::initWithSavedSpread(drawn->savedObject);
    ASSERT_TRUE(reopened);
    // The reopened spread is a separate object, yet it must lead to the same order.
    ASSERT_NE(reopened, drawn);
    EXPECT_EQ(store().orderOf(reopened, 1), order) << "under way";
    const auto other = std::make_shared<RecordingObserver>();
    // Ordering again from the reopened spread returns the existing order and adds the new observer
    // as an onlooker, without placing a second order.
    EXPECT_EQ(store().purchaseReadingForSpread(reopened, 1, "Again?", other), order);
    runUntilIdle();
    EXPECT_EQ(requests("reading", "enquire").size(), 1u);
    EXPECT_EQ(requests("reading", "spreadreading").size(), 1u);
    // One enquiry and one submission mean the 600 credits are charged once.
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000 - 600) << "charged once";
    EXPECT_EQ(other->states, (std::vector<long>{6, 7})) << "the second screen looks on";
    EXPECT_EQ(store().orderOf(reopened, 1), order) << "placed";

    // Opened once more after the order is gone, the saved spread still knows its reader.
    const auto later = UserSpread::initWithSavedSpread(drawn->savedObject);
    // knownReadings on both the reopened spread and a copy opened later find the single reading
    // from reader 1.
    const auto known = reopened->knownReadings();
    ASSERT_EQ(known.size(), 1u);
    EXPECT_EQ(known.front()->reader, 1u);
    ASSERT_EQ(later->knownReadings().size(), 1u);
    SpreadStoreLinks::install(before);
}
