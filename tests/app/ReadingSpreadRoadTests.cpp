#include "DrawingRoadTest.h"
#include "app/HelpPopUpViewController.h"
#include "platform/ui/TableViewCell.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "readings/screens/ReadingPopUpViewController.h"
#include "readings/screens/TarotReadingViewController.h"
#include "readings/screens/TarotReadingWebViewController.h"
#include "readings/screens/UserTarotReadingsViewController.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "service/marketplace/TarotReader.h"
#include "service/marketplace/TarotReaders.h"
#include "service/screens/SpreadWithReadingsViewController.h"
#include "shop/MorvaneStoreManager.h"
#include "spreads/TarotSpread.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/ShuffledDeckMasterViewController.h"
#include "spreads/screens/ShuffledDeckViewController.h"
#include "spreads/screens/SpreadMasterViewController.h"
#include "spreads/screens/SpreadViewController.h"
#include "spreads/screens/SuperSaveSpreadsViewController.h"
#include "spreads/screens/TarotMainMenuViewController.h"
#include "standin/StandInReadings.h"
#include "standin/StandInService.h"
#include "tests/CaseName.h"

#include <optional>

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
    // The demo client logged in (on an iPhone 5 unless told), every guide of the road already seen.
    void launchLoggedIn(ui::DeviceKind device = ui::DeviceKind::IPhone5) {
        start(device);
        for (const char* page :
             {"Welcome", "Tarot", "CardPicker", "Spreads", "CardGuide", "NewSpreadForReading"}) {
            HelpPopUpViewController::setPageHelperHasBeenSeen(page);
        }
        UserAccount::setMorvaneUserAccountEmailAddr(StandInService::demoClientEmail);
        UserAccount::setMorvaneUserAccountPassword(StandInService::demoClientPassword);
        launch();
        TarotReadings::getInstance().reset();
    }
    // Three cards drawn by hand from the grid of the open card picker (on iPad in the detail pane).
    void drawThreeCards() {
        ASSERT_TRUE(shown<ShuffledDeckViewController>() || detail<ShuffledDeckViewController>());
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
        return selectReading(id);
    }
    // The reading's row of the readings list shown.
    std::shared_ptr<TarotReadingViewController> selectReading(long long id) {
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
    // The one new spread sent to the service, which names reading `id`.
    std::optional<StandInRequest> onlySpreadSentFor(long long id) const {
        const auto sent = addSpreadRequests();
        if (sent.size() != 1) {
            ADD_FAILURE() << sent.size() << " spreads sent, not one";
            return std::nullopt;
        }
        const auto field = sent[0].fields.find("reading");
        EXPECT_TRUE(field != sent[0].fields.end() && field->second == std::to_string(id))
            << "the spread names reading " << id;
        return sent[0];
    }

    StandInService service{{":memory:", PasswordHash::Cost::Interactive, StandInOptions::Journal::Kept}};
};

// Where the client opens a reading from: every road reaches the same tarot button.
enum class Entry { TarotMenu, Account, SpreadReadings, PopUp };

void PrintTo(Entry entry, std::ostream* out) {
    static const char* const names[] = {"TarotMenu", "Account", "SpreadReadings", "PopUp"};
    *out << names[static_cast<int>(entry)];
}

class ReadingSpreadEntry : public ReadingSpreadRoad, public ::testing::WithParamInterface<Entry> {
  protected:
    // The reading shown from the entry, as a screen with the reading and its tarot button.
    struct Opened {
        std::shared_ptr<ui::ViewController> screen;
        std::shared_ptr<TarotReading> reading;
        std::shared_ptr<ui::BarButtonItem> tarotButton;
    };
    template <typename Screen> Opened opened(const std::shared_ptr<Screen>& screen) {
        if (!screen) {
            return {};
        }
        return {screen, screen->getReading(), screen->tarotButton};
    }
    Opened open(Entry entry, long long id) {
        TarotReadings::getInstance().uploadAllReadings();
        driver->runUntilIdle();
        switch (entry) {
        case Entry::TarotMenu:
            return opened(openConversation(id));
        case Entry::Account:
            if (!driver->tap("settingsButton") || !driver->tap("userAccountCell") ||
                !driver->tap("Tarot Readings")) {
                return {};
            }
            return opened(selectReading(id));
        case Entry::SpreadReadings:
            return opened(fromSpreadReadings());
        case Entry::PopUp:
            driver->push({{"url", "morvane://tarot/reading?task=spread&id=" + std::to_string(id)}});
            backgroundAndReturn();
            driver->runUntilIdle();
            return opened(shown<ReadingPopUpViewController>());
        }
        return {};
    }
    // The saved spread opened from the tarot menu's saved spreads, then its readers' readings.
    std::shared_ptr<TarotReadingViewController> fromSpreadReadings() {
        if (!driver->tap("tarotButton") || !driver->selectRow("tarotMenuTable", 0, 1)) {
            return nullptr;
        }
        const auto list = shown<SuperSaveSpreadsViewController>();
        if (!list) {
            return nullptr;
        }
        list->groupingButton->trigger();
        settle();
        if (!driver->selectRow("savedSpreadsTable", 0, 0)) {
            return nullptr;
        }
        settle();
        const auto spread = shown<SpreadViewController>();
        if (!spread) {
            return nullptr;
        }
        spread->tarotReadersButton();
        if (!shown<SpreadWithReadingsViewController>() || !driver->selectRow("spreadReadingsTable", 0, 0)) {
            return nullptr;
        }
        driver->runUntilIdle();
        return shown<TarotReadingViewController>();
    }
};

// A client's reading was sent with a three-card spread; the reader asks for another. Wherever the
// reading is opened from, the tarot button opens the card picker for the same spread, and the drawn
// spread is saved, linked to the reading and sent to the reader, who then has the reading back;
// saving the spread returns to the screen the reading was shown on.
TEST_P(ReadingSpreadEntry, TheNewSpreadAReaderAsksForIsDrawnAndSent) {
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
    if (GetParam() != Entry::TarotMenu) {
        shown<TarotMainMenuViewController>()->navigationController()->popToRootViewController(false);
        driver->runUntilIdle();
        ASSERT_TRUE(homeShows());
    }

    const auto [screen, reading, tarotButton] = open(GetParam(), id);
    ASSERT_TRUE(screen) << driver->lastError();
    ASSERT_EQ(reading->webid, id);
    ASSERT_EQ(reading->status, 9u);
    const auto button = screen->navigationItem()->rightBarButtonItem();
    ASSERT_EQ(button, tarotButton);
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

    const auto sent = onlySpreadSentFor(id);
    ASSERT_TRUE(sent);
    const auto spread = sent->fields.find("spread");
    ASSERT_NE(spread, sent->fields.end());
    const auto record = foundation::parseJson(spread->second).value_or(Json::object());
    EXPECT_EQ(record["cards"], drawn->userSpread->savedObject->cards);
    EXPECT_EQ(record["readings"], std::to_string(id));
    EXPECT_EQ(reading->status, 1u) << "the reading goes back to the reader";
    EXPECT_FALSE(driver->alert()) << driver->alert()->message();

    ASSERT_TRUE(driver->tap("navControlButton")) << driver->lastError();
    ASSERT_TRUE(driver->tap("Save")) << driver->lastError();
    driver->runUntilIdle();
    ASSERT_EQ(frontScreen(), screen) << "back to the reading";
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), tarotButton);
}

// On iPad the reading shows beside the tarot menu or in its pop-up, neither of which has room for
// the card picker: the card-picking master and the picker are presented over it, the drawn spread
// is sent, and the spread's Save brings the reading back.
class IPadReadingSpreadEntry : public ReadingSpreadEntry {};

TEST_P(IPadReadingSpreadEntry, TheNewSpreadIsDrawnBesideItsMasterAndSent) {
    const long long id = readingAskingForASpread();
    launchLoggedIn(ui::DeviceKind::IPad);
    openCategoryPicker();
    chooseTemplate(1, 0);
    ASSERT_TRUE(driver->tap("continueButton")) << driver->lastError();
    drawThreeCards();
    driver->runUntilIdle();
    const auto first = master<SpreadMasterViewController>();
    ASSERT_TRUE(first);
    TarotSpreads::updateSpreadAddReading(first->userSpread->savedObject, static_cast<unsigned>(id));
    ASSERT_TRUE(driver->tap("Save")) << driver->lastError();
    driver->runUntilIdle();
    ASSERT_TRUE(shown<TarotMainMenuViewController>());

    const auto [screen, reading, tarotButton] = open(GetParam(), id);
    ASSERT_TRUE(screen) << driver->lastError();
    ASSERT_EQ(reading->status, 9u);
    EXPECT_NE(driver->screenText().find("Please draw the spread once more."), std::string::npos)
        << "the reader's request shows in the conversation: " << driver->screenText();
    ASSERT_EQ(screen->navigationItem()->rightBarButtonItem(), tarotButton);
    tarotButton->trigger();
    driver->runUntilIdle();

    const auto cardMaster = master<ShuffledDeckMasterViewController>();
    ASSERT_TRUE(cardMaster) << "the card-picking master beside the picker";
    const auto picker = detail<ShuffledDeckViewController>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->forReading, reading);
    EXPECT_EQ(picker->userSpread->type, first->userSpread->type);
    drawThreeCards();
    driver->runUntilIdle();
    const auto sent = onlySpreadSentFor(id);
    ASSERT_TRUE(sent);
    EXPECT_EQ(reading->status, 1u) << "the reading goes back to the reader";

    ASSERT_TRUE(master<SpreadMasterViewController>());
    ASSERT_TRUE(driver->tap("Save")) << driver->lastError();
    driver->runUntilIdle();
    EXPECT_EQ(frontScreen(), screen) << "back to the reading";
}

INSTANTIATE_TEST_SUITE_P(Entries, IPadReadingSpreadEntry, ::testing::Values(Entry::TarotMenu, Entry::PopUp),
                         test_support::namedByPrinting());

INSTANTIATE_TEST_SUITE_P(Entries, ReadingSpreadEntry,
                         ::testing::Values(Entry::TarotMenu, Entry::Account, Entry::SpreadReadings,
                                           Entry::PopUp),
                         test_support::namedByPrinting());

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

// The iPad spread master counts the readers able to read the drawn spread once their list has
// arrived, names the reader of a spread drawn for one, and lists the spread's reading once ordered.
TEST_F(ReadingSpreadRoad, IPadSpreadMasterShowsItsReaders) {
    start(ui::DeviceKind::IPad);
    for (const char* page : {"Welcome", "Tarot", "CardPicker", "Spreads", "CardGuide"}) {
        HelpPopUpViewController::setPageHelperHasBeenSeen(page);
    }
    UserAccount::setMorvaneUserAccountEmailAddr(StandInService::demoClientEmail);
    UserAccount::setMorvaneUserAccountPassword(StandInService::demoClientPassword);
    launch();
    openCategoryPicker();
    chooseTemplate(1, 0);
    ASSERT_TRUE(driver->tap("continueButton")) << driver->lastError();
    settle();
    for (const char* card : {"gridCard1", "gridCard2", "gridCard3"}) {
        ASSERT_TRUE(driver->tap(card)) << card << ": " << driver->lastError();
    }
    driver->runUntilIdle();
    const auto spreadMaster = master<SpreadMasterViewController>();
    ASSERT_TRUE(spreadMaster);
    const auto& cell = *spreadMaster->tarotReadingsCell;
    EXPECT_EQ(cell.textLabel()->text(), "Tarot Readers Available");
    const auto& readers = TarotReaders::getInstance({}).availableReaders;
    ASSERT_FALSE(readers.empty()) << "the stand-in's readers arrived";
    const auto able = TarotReaders::readersForSpread(readers, *spreadMaster->userSpread).size();
    EXPECT_GT(able, 0u);
    EXPECT_EQ(cell.detailTextLabel()->text(), std::to_string(able));

    spreadMaster->userSpread->reader = TarotReaders::getInstance({}).getReaderWithID(1);
    spreadMaster->loadTarotReadingCell();
    EXPECT_EQ(cell.textLabel()->text(), "Isolde Marrow's Reading");
    EXPECT_EQ(spreadMaster->readingSegue, "toSpreadReaderProfile");

    MorvaneStoreManager::defaultStore().purchaseReadingForSpread(spreadMaster->userSpread, 1, "", {});
    driver->runUntilIdle();
    ASSERT_TRUE(driver->answerAlert("OK")) << driver->screenText();
    spreadMaster->loadTarotReadingCell();
    EXPECT_EQ(cell.textLabel()->text(), "Tarot Readings");
    EXPECT_EQ(cell.detailTextLabel()->text(), "1");
    EXPECT_EQ(spreadMaster->readingSegue, "toSpreadReadingsView");
}

} // namespace
