#include "DrawingRoadTest.h"
#include "app/HelpPopUpViewController.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadingViewController.h"
#include "readings/TarotReadingWebViewController.h"
#include "readings/TarotReadings.h"
#include "readings/UserTarotReadingsViewController.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "spreads/ShuffledDeckViewController.h"
#include "spreads/SpreadViewController.h"
#include "spreads/TarotMainMenuViewController.h"
#include "spreads/TarotSpread.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"
#include "standin/StandInReadings.h"
#include "standin/StandInService.h"

namespace {

using foundation::Json;

// The drawing road started from a reading whose reader asks for a new spread, against the stand-in.
class ReadingSpreadRoad : public DrawingRoadTest {
  protected:
    void SetUp() override {
        DrawingRoadTest::SetUp();
        service.start();
        ServiceRequest::setServiceURL(service.url());
    }
    void TearDown() override {
        DrawingRoadTest::TearDown();
        ServiceRequest::setServiceURL("");
    }
    // The demo client logged in on an iPhone 5, every guide of the road already seen.
    void launchLoggedIn() {
        start(ui::DeviceKind::IPhone5);
        for (const char* page :
             {"Welcome", "Tarot", "CardPicker", "Spreads", "CardGuide", "NewSpreadForReading"}) {
            HelpPopUpViewController::setPageHelperHasBeenSeen(page);
        }
        UserAccount::setMorvaneUserAccountEmailAddr(StandInService::demoClientEmail);
        UserAccount::setMorvaneUserAccountPassword(StandInService::demoClientPassword);
        launch();
        TarotReadings::getInstance().reset();
    }
    // Three cards drawn by hand from the grid of the open card picker.
    void drawThreeCards() {
        ASSERT_TRUE(shown<ShuffledDeckViewController>());
        settle();
        for (const char* card : {"gridCard5", "gridCard25", "gridCard45"}) {
            ASSERT_TRUE(driver->tap(card)) << card << ": " << driver->lastError();
        }
    }
    // The account's readings downloaded, then the reading's conversation opened from the tarot menu.
    std::shared_ptr<TarotReadingViewController> openConversation(long long id) {
        TarotReadings::getInstance().uploadAllReadings();
        driver->runUntilIdle();
        if (!driver->selectRow("tarotMenuTable", 2, 1)) {
            return nullptr;
        }
        const auto list = shown<UserTarotReadingsViewController>();
        std::size_t row = 0;
        while (list && row < list->readings.size() && list->readings[row]->webid != id) {
            ++row;
        }
        if (!list || row == list->readings.size() || !driver->selectRow("readingsTable", 0, row)) {
            return nullptr;
        }
        driver->runUntilIdle();
        return shown<TarotReadingViewController>();
    }
    // A reading of the demo client that its reader sent back asking for a new spread.
    long long readingAskingForASpread() {
        long long id = 0;
        service.changeReadings([&](StandInReadings& readings) {
            id = readings.addReading(StandInService::demoClientEmail, 1,
                                     {{"question", "Will the move go well?"}});
            readings.changeReading(id, {{"status", 9}, {"preamble", "Please draw the spread once more."}});
        });
        return id;
    }
    std::vector<StandInRequest> addSpreadRequests() const {
        std::vector<StandInRequest> found;
        for (const auto& request : service.journal()) {
            if (request.view == "reading" && request.task == "addspread") {
                found.push_back(request);
            }
        }
        return found;
    }

    StandInService service;
};

// A client's reading was sent with a three-card spread; the reader asks for another. From the
// conversation the tarot button opens the card picker for the same spread, and the drawn spread is
// saved, linked to the reading and sent to the reader, who then has the reading back; saving the
// spread returns to the conversation.
TEST_F(ReadingSpreadRoad, TheNewSpreadAReaderAsksForIsDrawnAndSent) {
    const long long id = readingAskingForASpread();
    launchLoggedIn();
    openCategoryPicker();
    chooseTemplate(1, 0);
    ASSERT_TRUE(driver->tap("continueButton")) << driver->lastError();
    drawThreeCards();
    const auto first = shown<SpreadViewController>();
    ASSERT_TRUE(first);
    TarotSpreads::updateSpreadAddReading(first->userSpread->savedObject, static_cast<unsigned>(id));
    ASSERT_TRUE(driver->tap("navControlButton")) << driver->lastError();
    ASSERT_TRUE(driver->tap("Save")) << driver->lastError();
    ASSERT_TRUE(shown<TarotMainMenuViewController>());

    const auto conversation = openConversation(id);
    ASSERT_TRUE(conversation);
    const auto reading = conversation->getReading();
    ASSERT_EQ(reading->status, 9u);
    const auto button = conversation->navigationItem()->rightBarButtonItem();
    ASSERT_EQ(button, conversation->tarotButton);
    button->trigger();

    const auto picker = shown<ShuffledDeckViewController>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->forReading, reading);
    EXPECT_EQ(picker->userSpread->type, first->userSpread->type);
    drawThreeCards();
    const auto drawn = shown<SpreadViewController>();
    ASSERT_TRUE(drawn);
    ASSERT_NE(drawn->userSpread, first->userSpread);
    driver->runUntilIdle();

    const auto sent = addSpreadRequests();
    ASSERT_EQ(sent.size(), 1u);
    const auto field = sent[0].fields.find("reading");
    ASSERT_NE(field, sent[0].fields.end());
    EXPECT_EQ(field->second, std::to_string(id));
    const auto spread = sent[0].fields.find("spread");
    ASSERT_NE(spread, sent[0].fields.end());
    const auto record = foundation::parseJson(spread->second).value_or(Json::object());
    EXPECT_EQ(record["cards"], drawn->userSpread->savedObject->cards);
    EXPECT_EQ(record["readings"], std::to_string(id));
    EXPECT_EQ(reading->status, 1u) << "the reading goes back to the reader";
    EXPECT_FALSE(driver->alert()) << driver->alert()->message();

    ASSERT_TRUE(driver->tap("navControlButton")) << driver->lastError();
    ASSERT_TRUE(driver->tap("Save")) << driver->lastError();
    driver->runUntilIdle();
    ASSERT_EQ(shown<TarotReadingViewController>(), conversation) << "back to the reading";
    EXPECT_EQ(conversation->navigationItem()->rightBarButtonItem(), conversation->tarotButton);
}

// Without a spread of the reading on the device there is nothing to draw again: the tarot button
// opens the reading's page, which says what the reader asks for.
TEST_F(ReadingSpreadRoad, WithoutTheReadingsSpreadTheButtonOpensTheReadingsPage) {
    const long long id = readingAskingForASpread();
    launchLoggedIn();
    ASSERT_TRUE(driver->tap("tarotButton")) << driver->lastError();
    const auto conversation = openConversation(id);
    ASSERT_TRUE(conversation);
    ASSERT_EQ(conversation->navigationItem()->rightBarButtonItem(), conversation->tarotButton);
    conversation->tarotButton->trigger();
    driver->runUntilIdle();
    EXPECT_TRUE(shown<TarotReadingWebViewController>());
    EXPECT_TRUE(addSpreadRequests().empty());
}

} // namespace
