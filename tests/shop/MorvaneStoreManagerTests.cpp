#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "service/UserAccount.h"
#include "shop/MorvaneStoreManager.h"
#include "spreads/UserSpread.h"
#include "tests/service/ServiceTestFixture.h"

#include <gtest/gtest.h>

namespace {

// Hears what the store manager reports.
class RecordingObserver final : public MorvaneReadingObserver {
  public:
    void readingAssignmentStateChanged(long state) override { states.push_back(state); }
    void readerStateChanged(long state) override { readerStates.push_back(state); }
    void packageAvailabilityResponse(bool available) override { availability.push_back(available); }
    bool actionRequiredForReading(const std::shared_ptr<TarotReading>& reading) override {
        actions.push_back(reading);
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
    void SetUp() override {
        ServiceTest::SetUp();
        show();
        logInAsClient();
        auto& store = MorvaneStoreManager::defaultStore();
        // Made for the first time, the store manager fetches the deck catalogue.
        runUntilIdle();
        service.clearJournal();
        store.readingAssignmentState = ReadingAssignmentIdle;
        store.networkFailRetrys = 0;
        store.readingProductID.reset();
        store.readingPackage.reset();
        store.pricedSpread.reset();
        store.readingObserver = observer;
    }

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
        spread->cards = UserSpread::extractTarotCardsFromString("12,-47,3", spread->deck);
        spread->question = "What next?";
        spread->numerology = std::vector<std::string>{"5 Day", "11 Month"};
        return spread;
    }
    MorvaneStoreManager& store() { return MorvaneStoreManager::defaultStore(); }
    // Asks for the balance as a screen's login dialog does, keeping the answers.
    void checkLogin() {
        store().loginUserUpdateCreditBalance([this](LoginCheck check) { checks.push_back(check); });
    }

    std::vector<LoginCheck> checks;

    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
};

TEST_F(MorvaneStoreManagerTest, APackageIsEnquiredThenSubmitted) {
    store().checkAvailabilityForPackage(heartQuestions());
    runUntilIdle();
    EXPECT_EQ(observer->states, (std::vector<long>{3, 0}));
    EXPECT_EQ(observer->availability, std::vector<bool>{true});
    EXPECT_EQ(store().readingProductID, "pkg.heart");

    store().purchaseReadingForPackage(heartQuestions(), "Will we move?", "2");
    runUntilIdle();
    EXPECT_EQ(observer->states, (std::vector<long>{3, 0, 6, 7}));
    EXPECT_EQ(UserAccount::getMorvaneUserCredits(), 5000 - 1200);
    const auto sent = requests("packages", "reading");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "question"), "Will we move?");
    EXPECT_EQ(field(sent[0], "medium"), "2");
    EXPECT_EQ(field(sent[0], "token"), "<absent>") << "no push token is known";
    EXPECT_EQ(alertTitle(), "Reading Notifications") << "without a token the user is asked for notifications";
    const auto reading = TarotReadings::getInstance().getReadingWithID(1);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->readerName, "Isolde Marrow");
}

TEST_F(MorvaneStoreManagerTest, APackageNeedsASuccessfulEnquiryFirst) {
    store().purchaseReadingForPackage(heartQuestions(), "", "");
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "Product Unavailable");
    EXPECT_TRUE(service.journal().empty());
}

TEST_F(MorvaneStoreManagerTest, RefusedEnquiriesTellTheObserver) {
    // Ottilie (reader 4) is on a break; her package is made here for the refusal.
    UserAccount::setMorvaneUserAccountPassword("wrong");
    store().checkAvailabilityForPackage(heartQuestions());
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "Login Error");
    EXPECT_EQ(UserAccount::getMorvaneUserAccountPassword(), "") << "a login error logs the user out";
    EXPECT_EQ(observer->availability, std::vector<bool>{false});
    ASSERT_TRUE(driver->answerAlert("OK"));

    logInAsClient();
    store().purchaseReadingForSpread(drawnSpread(), 4, "");
    runUntilIdle();
    EXPECT_EQ(observer->readerStates, std::vector<long>{7});
    EXPECT_EQ(store().readingAssignmentState, ReadingAssignmentIdle);
    EXPECT_EQ(UserAccount::getMorvaneUserAccountPassword(), StandInService::demoClientPassword);
}

TEST_F(MorvaneStoreManagerTest, TransportFailuresAreRetriedAfterTwoThenFourSeconds) {
    service.addFault("packages", "enquire", {StandInFault::Kind::DropConnection});
    service.addFault("packages", "enquire", {StandInFault::Kind::Refuse});
    store().checkAvailabilityForPackage(heartQuestions());
    runUntilIdle();
    EXPECT_EQ(observer->states, (std::vector<long>{3, 2}));
    driver->advance(1.9);
    EXPECT_EQ(requests("packages", "enquire").size(), 1u);
    driver->advance(0.1);
    EXPECT_EQ(requests("packages", "enquire").size(), 2u);
    EXPECT_EQ(observer->states, (std::vector<long>{3, 2, 3, 2}));
    driver->advance(3.9);
    EXPECT_EQ(requests("packages", "enquire").size(), 2u);
    driver->advance(0.1);
    EXPECT_EQ(observer->states, (std::vector<long>{3, 2, 3, 2, 3, 0}));
    EXPECT_EQ(observer->availability, std::vector<bool>{true});
}

TEST_F(MorvaneStoreManagerTest, FourFailuresGiveUpWithAnAlert) {
    for (int i = 0; i < 4; ++i) {
        service.addFault("packages", "enquire", {StandInFault::Kind::WrongContentType});
    }
    store().checkAvailabilityForPackage(heartQuestions());
    driver->advance(2 + 4 + 6);
    EXPECT_EQ(requests("packages", "enquire").size(), 4u);
    EXPECT_EQ(observer->states, (std::vector<long>{3, 2, 3, 2, 3, 2, 3, 0}));
    EXPECT_EQ(alertTitle(), "Connection Error");
    EXPECT_TRUE(observer->availability.empty());
}

TEST_F(MorvaneStoreManagerTest, ALostAnswerIsSentAgainUnchangedAndChargedOnce) {
    store().checkAvailabilityForPackage(heartQuestions());
    runUntilIdle();
    service.addFault("packages", "reading", {StandInFault::Kind::DropConnection});
    store().purchaseReadingForPackage(heartQuestions(), "Again?", "");
    runUntilIdle();
    EXPECT_EQ(store().readingAssignmentState, ReadingAssignmentWaitingToRetry);
    driver->advance(2);
    EXPECT_EQ(store().readingAssignmentState, ReadingAssignmentSubmitted);
    const auto sent = requests("packages", "reading");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].fields, sent[1].fields) << "the service can recognise the resent order";
    EXPECT_EQ(UserAccount::getMorvaneUserCredits(), 5000 - 1200);
    EXPECT_EQ(service.credits(StandInService::demoClientEmail), 5000 - 1200);
}

TEST_F(MorvaneStoreManagerTest, ASubmissionGivesUpAfterThreeRetries) {
    store().checkAvailabilityForPackage(heartQuestions());
    runUntilIdle();
    for (int i = 0; i < 4; ++i) {
        service.addFault("packages", "reading", {StandInFault::Kind::Refuse});
    }
    store().purchaseReadingForPackage(heartQuestions(), "", "");
    driver->advance(12);
    EXPECT_EQ(requests("packages", "reading").size(), 4u);
    EXPECT_EQ(alertTitle(), "Submission Error");
    EXPECT_EQ(store().readingAssignmentState, ReadingAssignmentIdle);
}

TEST_F(MorvaneStoreManagerTest, ASpreadIsEnquiredAndSubmittedWithoutAUserStep) {
    UserDefaults::saveDeviceToken("\x0a\x0b");
    store().purchaseReadingForSpread(drawnSpread(), 1, "Is it time?");
    runUntilIdle();
    EXPECT_EQ(observer->states, (std::vector<long>{3, 6, 7}));
    const auto sent = requests("reading", "spreadreading");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(field(sent[0], "cards"), "12,-47,3");
    EXPECT_EQ(field(sent[0], "numerology"), "5,11");
    EXPECT_EQ(field(sent[0], "pid"), "<absent>") << "the spread was never uploaded";
    EXPECT_EQ(field(sent[0], "squestion"), "What next?");
    EXPECT_EQ(field(sent[0], "rquestion"), "Is it time?");
    EXPECT_EQ(field(sent[0], "token"), "0a0b");
    EXPECT_EQ(alertTitle(), "Reading Submitted");
    EXPECT_EQ(alertMessage(), "Your Spread has been assigned to Isolde Marrow for a reading.");
    EXPECT_FALSE(UserDefaults::getSavedReadingQuestion()) << "the ordered question is forgotten";
}

TEST_F(MorvaneStoreManagerTest, TheOrderedSpreadLearnsItsWebIDReferenceAndReading) {
    const auto spread = drawnSpread();
    store().purchaseReadingForSpread(spread, 1, "Is it time?");
    runUntilIdle();
    ASSERT_EQ(store().readingAssignmentState, ReadingAssignmentSubmitted);
    EXPECT_GT(spread->webid, 1u) << "a fresh service never hands out the demonstration spread's id";
    EXPECT_EQ(spread->reference, "SPR-" + std::to_string(spread->webid));
    ASSERT_TRUE(spread->readings);
    ASSERT_EQ(spread->readings->size(), 1u);
    EXPECT_EQ(spread->readings->front()->reader, 1u) << "the readers' screens show it as assigned";
    ASSERT_TRUE(driver->answerAlert("OK"));

    const auto webid = spread->webid;
    store().purchaseReadingForSpread(spread, 2, "");
    runUntilIdle();
    const auto sent = requests("reading", "spreadreading");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(field(sent[1], "pid"), std::to_string(webid)) << "the second order names the spread";
    ASSERT_EQ(spread->readings->size(), 2u);
    EXPECT_NE(spread->readings->at(0)->webid, spread->readings->at(1)->webid);
}

TEST_F(MorvaneStoreManagerTest, AnUnreachableServiceIsNotTakenForAWrongPassword) {
    service.addFault("private", "credits", {StandInFault::Kind::DropConnection});
    checkLogin();
    runUntilIdle();
    EXPECT_EQ(checks, std::vector<LoginCheck>{LoginCheck::Unreachable}) << "the login is not asked for again";
    EXPECT_EQ(alertTitle(), "Connection Error");
    EXPECT_EQ(UserAccount::getMorvaneUserAccountPassword(), StandInService::demoClientPassword);
}

TEST_F(MorvaneStoreManagerTest, NoOrderStartsWithoutCredentials) {
    UserAccount::setMorvaneUserAccountPassword("");
    store().checkAvailabilityForPackage(heartQuestions());
    store().purchaseReadingForSpread(drawnSpread(), 1, "");
    checkLogin();
    runUntilIdle();
    EXPECT_TRUE(service.journal().empty());
    EXPECT_EQ(observer->states, (std::vector<long>{0, 0}));
    EXPECT_EQ(checks, std::vector<LoginCheck>{LoginCheck::Refused});
}

TEST_F(MorvaneStoreManagerTest, TheBalanceRefreshTellsOfANewBalance) {
    UserAccount::setMorvaneUserCredits(5000);
    checkLogin();
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "") << "an unchanged balance says nothing";
    UserAccount::setMorvaneUserCredits(10);
    store().loginUserUpdateCreditBalance();
    runUntilIdle();
    EXPECT_EQ(alertMessage(), "Your balance is now 5000 credits");
    EXPECT_EQ(checks, std::vector<LoginCheck>{LoginCheck::Accepted}) << "only the caller hears the answer";
    EXPECT_EQ(UserAccount::getMorvaneUserGroups(), (std::set<std::string>{"2"}));
}

TEST_F(MorvaneStoreManagerTest, TheGuidePriceNeverDisturbsAnOrder) {
    const auto spread = drawnSpread();
    EXPECT_EQ(store().getTitlePriceForSpread(spread), "Readers");
    runUntilIdle();
    EXPECT_EQ(store().getTitlePriceForSpread(spread), "600 Credits");

    store().checkAvailabilityForPackage(heartQuestions());
    store().getTitlePriceForSpread(drawnSpread());
    runUntilIdle();
    EXPECT_EQ(observer->availability, std::vector<bool>{true});
    EXPECT_EQ(store().readingProductID, "pkg.heart");
}

} // namespace
