/*
 * Tests the trend lists, the suit filter and the trending card page against statistics with known
 * counts. The fixture constructor writes one stats file per draw into the `TarotUserStats`
 * directory, then resets the shared statistics and settles so that they are read back. `show` puts
 * a screen in a navigation controller and launches an `AppDriver` for iPhone or iPad at the
 * fixture's moment. Tests then open the filter, select rows, post the card viewer's notifications
 * and read table rows as "title | subtitle". Each step that queues work is followed by
 * `runUntilIdle` or `settle`, so that the screen has caught up before the test checks it.
 */
#include "app/UserDefaults.h"
#include "decks/CardFullScreenViewController.h"
#include "decks/DeckStoryboard.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/WebTarotCardInterpretationViewController.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "spreads/TarotUserStats.h"
#include "spreads/screens/AllTimeTrendsViewController.h"
#include "spreads/screens/CurrentTrendingCardsViewController.h"
#include "spreads/screens/FilterCardStatsViewController.h"
#include "spreads/screens/TarotStoryboard.h"
#include "spreads/screens/TrendsTarotCardViewController.h"
#include "tests/CaseName.h"
#include "tests/spreads/SpreadStoreFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

// The trend lists over a statistics fixture whose counts are known: this lunar cycle (25 May to
// 24 June 2017, around the test clock) and all time, with each suit filter; the filter screen; and
// the trending card page.
namespace {

using foundation::Json;

// Card, suite and the moment of each draw: three cards this cycle, three in the cycle before.
struct Draw {
    unsigned cardID;
    unsigned suite;
    // Local time text, read through `localDate` in the fixture's zone.
    const char* when;
};
// Counts this cycle: card 5 twice, 60 once. Counts for all time: 60 three times, 5 twice, 80 once.
const std::vector<Draw> fixtureDraws{
    {5, 5, "2017-06-10 12:00:00"},  {5, 5, "2017-06-11 12:00:00"},  {60, 4, "2017-06-12 12:00:00"},
    {60, 4, "2017-05-01 12:00:00"}, {60, 4, "2017-05-02 12:00:00"}, {80, 3, "2017-05-03 12:00:00"},
};

// Set as a card's bookmark by the iPad and iPhone bookmark tests; the helper below checks the
// opened page's URL by this prefix.
const char testBookmark[] = "https://bookmarks.morvane.test/card";

class TrendListsTest : public SpreadStoreTest {
  protected:
    TrendListsTest() {
        for (const Draw& draw : fixtureDraws) {
            // One record per file, with every value stored as text; the timestamp is whole seconds
            // since 1970 for the local moment.
            const Json records = Json::array(
                {{{"cardID", std::to_string(draw.cardID)},
                  {"deckID", "1"},
                  {"suite", std::to_string(draw.suite)},
                  {"suiteID", "1"},
                  {"timestamp",
                   std::to_string(static_cast<long long>(localDate(draw.when).timeIntervalSince1970()))}}});
            EXPECT_TRUE(foundation::FileManager::writeFileAtomically(
                *TarotUserStats::tarotStatsDirectory() /
                    TarotUserStats::fileNameForRecord(localDate(draw.when)),
                foundation::dumpJson(records)));
        }
        // The reset comes after all files are written, so the statistics read them back; `settle`
        // lets that reading finish.
        TarotUserStats::getInstance().reset();
        settle();
    }

    void show(const std::shared_ptr<ui::ViewController>& screen,
              ui::DeviceKind device = ui::DeviceKind::IPhone4) {
        navigation = std::make_shared<ui::NavigationController>(screen);
        testing::DriverOptions options;
        options.device = device;
        // Only iPad gets an orientation, landscape.
        if (device == ui::DeviceKind::IPad) {
            options.orientation = ui::InterfaceOrientation::LandscapeLeft;
        }
        // Same moment as the fixture clock, so the screens and the stats agree on the current
        // lunar cycle.
        options.now = localDate("2017-06-14 10:00:00");
        options.container = foundation::Container::shared().root();
        // Any earlier driver is destroyed before the new one is built, so two never run at once.
        driver.reset();
        driver = std::make_unique<testing::AppDriver>(
            std::make_shared<testing::SingleScreenDelegate>(navigation), options);
        driver->launch();
    }

    // On top, the page of the bookmark the first row's card (60) holds, with the card handed on.
    void expectTheBookmarksPageOfTheFirstCard() const {
        const auto bookmark = std::dynamic_pointer_cast<WebTarotCardInterpretationViewController>(
            navigation->topViewController());
        // Callers wrap this in ASSERT_NO_FATAL_FAILURE, because a failed ASSERT here only leaves
        // this helper.
        ASSERT_TRUE(bookmark);
        EXPECT_TRUE(bookmark->url.starts_with(testBookmark)) << bookmark->url;
        ASSERT_TRUE(bookmark->viewCard);
        EXPECT_EQ(bookmark->viewCard->cardID, 60u);
    }

    static std::string cardName(unsigned cardID) {
        // Always looks the card up in deck 1, the deck the fixture draws are logged with.
        return TarotCard::initWithCardID(TarotDecks::getInstance().getDeckWithID(1), cardID)->name;
    }

    // "title | subtitle" of each row.
    static std::vector<std::string> rows(ui::TableView& table) {
        std::vector<std::string> texts;
        // Reads only section 0, the one section the lists use.
        for (std::size_t row = 0; row < table.numberOfRowsInSection(0); ++row) {
            const auto cell = table.cellForRowAtIndexPath({0, row});
            texts.push_back(cell->textLabel()->text() + " | " + cell->detailTextLabel()->text());
        }
        return texts;
    }
    // row(60, 1) ends in "1 Appearance" and row(5, 2) in "2 Appearances".
    static std::string row(unsigned cardID, unsigned appearances) {
        return cardName(cardID) + " | " + std::to_string(appearances) +
               (appearances == 1 ? " Appearance" : " Appearances");
    }

    std::shared_ptr<ui::NavigationController> navigation;
    std::unique_ptr<testing::AppDriver> driver;
};

struct FilterCase {
    bool allTime;
    unsigned suite;
    // Expected rows in display order; an empty list means the "no card of the chosen suit" text.
    std::vector<std::pair<unsigned, unsigned>> rows; // card, appearances
};

class TrendFilterTest : public TrendListsTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(TrendFilterTest, ListsTheCountsOfTheCycleOrOfAllTimeForTheChosenSuit) {
    const FilterCase& filter = GetParam();
    std::shared_ptr<TrendingCardsViewController> list;
    // `allTime` picks the screen; suite 0 means the filter is never touched.
    if (filter.allTime) {
        list = std::make_shared<AllTimeTrendsViewController>();
    } else {
        list = std::make_shared<CurrentTrendingCardsViewController>();
    }
    show(list);
    if (filter.suite != 0) {
        // Opens the filter, which is idled onto the screen before its row is chosen. The row index
        // equals the suit number.
        list->filterAction();
        driver->runUntilIdle();
        ASSERT_TRUE(driver->selectRow("filterTable", 0, filter.suite)) << driver->lastError();
    }
    // Choosing a suit closes the filter and brings the list back.
    ASSERT_EQ(navigation->topViewController(), list);
    std::vector<std::string> expected;
    for (const auto& [card, appearances] : filter.rows) {
        expected.push_back(row(card, appearances));
    }
    EXPECT_EQ(rows(*list->tableView), expected);
    // A suit none of whose cards came up says so, instead of a list with nothing in it.
    EXPECT_EQ(driver->screenText().find("No card of the chosen suit has come up yet.") != std::string::npos,
              expected.empty())
        << driver->screenText();
}

void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << std::string(c.allTime ? "AllTime" : "Current") + "Suit" + std::to_string(c.suite);
}

// Counts: the current list without a filter is 5 ×2 then 60 ×1, and all time is 60 ×3, 5 ×2, 80
// ×1, ordered by count. Suit 3 is empty this cycle because 80's only draw was on 3 May, and suit 1
// was never drawn.
INSTANTIATE_TEST_SUITE_P(Suits, TrendFilterTest,
                         testing::Values(FilterCase{false, 0, {{5, 2}, {60, 1}}},
                                         FilterCase{true, 0, {{60, 3}, {5, 2}, {80, 1}}},
                                         FilterCase{false, 4, {{60, 1}}}, FilterCase{true, 4, {{60, 3}}},
                                         FilterCase{true, 3, {{80, 1}}}, FilterCase{false, 3, {}},
                                         FilterCase{true, 5, {{5, 2}}}, FilterCase{true, 1, {}}),
                         test_support::namedByPrinting());

// With no spread kept, each list says that no card has come up in its span yet.
class EmptyTrendListTest : public TrendListsTest, public testing::WithParamInterface<bool> {};

TEST_P(EmptyTrendListTest, SaysThatNoCardHasComeUp) {
    // Removes every stats file, then resets and settles, so the statistics read nothing.
    std::filesystem::remove_all(*TarotUserStats::tarotStatsDirectory());
    TarotUserStats::getInstance().reset();
    settle();
    const bool allTime = GetParam();
    std::shared_ptr<TrendingCardsViewController> list;
    if (allTime) {
        list = std::make_shared<AllTimeTrendsViewController>();
    } else {
        list = std::make_shared<CurrentTrendingCardsViewController>();
    }
    show(list);
    EXPECT_TRUE(rows(*list->tableView).empty());
    const std::string said =
        std::string("No card has come up ") +
        (allTime ? "in your saved spreads yet." : "in your saved spreads of this lunar cycle yet.");
    EXPECT_NE(driver->screenText().find(said), std::string::npos) << driver->screenText();
}

// Test names end in "AllTime" or "Current".
INSTANTIATE_TEST_SUITE_P(Spans, EmptyTrendListTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AllTime" : "Current");
                         });

// A list opened while the statistics are still being read shows their rows as soon as they are
// read, not after the pause that gathers a burst of changes into one announcement.
TEST_F(TrendListsTest, AListOpenWhileTheStatisticsAreReadShowsTheirRowsOnceRead) {
    // A plain screen gets the driver running without a list.
    show(std::make_shared<ui::ViewController>());
    // Starts a new read, and the list is pushed before `settle` lets that read run.
    TarotUserStats::getInstance().reset();
    const auto list = std::make_shared<CurrentTrendingCardsViewController>();
    navigation->pushViewController(list, false);
    ASSERT_EQ(rows(*list->tableView), std::vector<std::string>{}) << "opened while the statistics are read";
    settle();
    // Only this cycle's draws are shown: 5 twice and 60 once.
    EXPECT_EQ(rows(*list->tableView), (std::vector<std::string>{row(5, 2), row(60, 1)}));
}

TEST_F(TrendListsTest, TheFilterMarksItsChoiceAndANewDrawRefreshesTheListWithTheFilterKept) {
    auto list = std::make_shared<CurrentTrendingCardsViewController>();
    show(list);
    list->filterAction();
    driver->runUntilIdle();
    // Chooses suit 4, then opens the filter again to look at its check marks.
    ASSERT_TRUE(driver->selectRow("filterTable", 0, 4));
    list->filterAction();
    driver->runUntilIdle();
    const auto& filter = list->filterViewController;
    EXPECT_EQ(filter->tableView->cellForRowAtIndexPath({0, 4})->accessoryType(),
              ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(filter->tableView->cellForRowAtIndexPath({0, 0})->accessoryType(),
              ui::TableViewCellAccessoryType::None);
    // Choosing the same row again closes the filter and keeps suit 4.
    ASSERT_TRUE(driver->selectRow("filterTable", 0, 4));

    const auto deck = TarotDecks::getInstance().getDeckWithID(1);
    // Both draws are logged at the clock's moment in June, so they fall in this cycle.
    TarotUserStats::logCards({TarotCard::initWithCardID(deck, 60), TarotCard::initWithCardID(deck, 5)});
    // Moving past `announcementDelay` fires the gathered announcement. 60 rises from 1 to 2, and
    // card 5 is not in suit 4, so it stays unlisted.
    driver->advance(TarotUserStats::announcementDelay + 0.1);
    ASSERT_EQ(rows(*list->tableView).size(), 1u) << "only the cups stay listed";
    EXPECT_EQ(rows(*list->tableView)[0], row(60, 2));
}

TEST_F(TrendListsTest, PerDeckStatisticsNameTheDeckAndCountInTheTitle) {
    auto list = std::make_shared<AllTimeTrendsViewController>();
    show(list);
    UserDefaults::saveTarotTrendsPerDeck(true);
    // The reset and settle re-read the statistics under the per-deck choice. `cardStatsChange` is
    // then called directly so that the list rebuilds.
    TarotUserStats::getInstance().reset();
    settle();
    list->cardStatsChange();
    const auto deckName = TarotDecks::getInstance().getDeckWithID(1)->name;
    // Card 60 has 3 draws in all time, so the top row reads "<name> (x3) | <deck name>".
    EXPECT_EQ(rows(*list->tableView).front(), cardName(60) + " (x3) | " + deckName);
}

TEST_F(TrendListsTest, ARowOpensItsCardPageWithTheEntryShown) {
    auto list = std::make_shared<AllTimeTrendsViewController>();
    list->addSegue("toAllTimeTrendsTarotCard", ui::SegueKind::Push,
                   [] { return std::make_shared<TrendsTarotCardViewController>(); });
    show(list);
    // Row 0 of the all-time list is card 60, drawn 3 times.
    ASSERT_TRUE(driver->selectRow("trendsTable", 0, 0));
    auto page = std::dynamic_pointer_cast<TrendsTarotCardViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->card->cardID, 60u);
    EXPECT_EQ(page->navigationItem()->title(), cardName(60));
    EXPECT_EQ(page->appearancesCountLabel->text(), "3");
    // 12 June is the latest of 60's three draws.
    EXPECT_EQ(page->dateLastSeenLabel->text(), "Jun 12, 2017");
    EXPECT_EQ(page->cardDescriptionLabel->text(), page->card->getGeneralInterpretation());
    EXPECT_TRUE(page->tarotCardImage->image());
    for (auto [number, button] :
         {std::pair{1, page->bookmarkIcon1}, {2, page->bookmarkIcon2}, {3, page->bookmarkIcon3}}) {
        // Each bookmark button must be hidden exactly when its bookmark text is empty.
        const std::string& bookmark = number == 1   ? page->card->bookmark1
                                      : number == 2 ? page->card->bookmark2
                                                    : page->card->bookmark3;
        EXPECT_EQ(button->isHidden(), bookmark.empty()) << number;
    }
}

// Stands for a page the list opens.
class TitledPage : public ui::ViewController {
  public:
    // The iPhone bookmark test's storyboard builds its pages from a title through this class.
    explicit TitledPage(std::string title) { setTitle(std::move(title)); }
};

// On iPad the page's picture and bookmarks ask the list beside it, which fills the detail pane
// (pushed here) with the bookmark page or the full-screen picture of the card whose page is open.
TEST_F(TrendListsTest, OnIPadTheCardViewerNotificationsReplaceTheDetailBesideTheList) {
    auto list = std::make_shared<AllTimeTrendsViewController>();
    list->addSegue("toAllTimeTrendsTarotCard", ui::SegueKind::Push,
                   [] { return std::make_shared<TrendsTarotCardViewController>(); });
    list->addSegue("toCardFullScreenAllTrends", ui::SegueKind::Push,
                   [] { return std::make_shared<CardFullScreenViewController>(); });
    list->addSegue("toAllTrendsBookmarkWebsite", ui::SegueKind::Push,
                   &DeckStoryboard::instantiateBookmarkPage);
    show(list, ui::DeviceKind::IPad);
    ASSERT_TRUE(driver->selectRow("trendsTable", 0, 0));
    auto page = std::dynamic_pointer_cast<TrendsTarotCardViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->iPadNavBar->title(), cardName(60));
    // Bookmark 3 now has a target, and `page` stays referenced after it is popped.
    page->card->bookmark3 = testBookmark;

    // The list observes while it is shown, as it is beside the detail pane on iPad.
    navigation->popToRootViewController(false);
    driver->runUntilIdle();
    page->handleSingleTap();
    driver->runUntilIdle();
    const auto fullScreen =
        std::dynamic_pointer_cast<CardFullScreenViewController>(navigation->topViewController());
    ASSERT_TRUE(fullScreen);
    ASSERT_TRUE(fullScreen->viewCard) << "the picture has its card, and with it its Done";
    EXPECT_EQ(fullScreen->viewCard->cardID, 60u);

    navigation->popToRootViewController(false);
    driver->runUntilIdle();
    page->bookmarkButton(3);
    driver->runUntilIdle();
    ASSERT_NO_FATAL_FAILURE(expectTheBookmarksPageOfTheFirstCard());

    navigation->popToRootViewController(false);
    driver->runUntilIdle();
    // Closing the full-screen picture brings back the page of the entry that was chosen.
    foundation::NotificationCenter::defaultCenter().post("CardFullScreenClose");
    driver->runUntilIdle();
    auto again = std::dynamic_pointer_cast<TrendsTarotCardViewController>(navigation->topViewController());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->card->cardID, 60u) << "the page of the chosen entry again";
}

// On iPad the Filter covers the list in its pane while the card's page stays beside it: the
// page's Done still brings the card back, and once the list shows again it answers once.
TEST_F(TrendListsTest, OnIPadThePagesBesideTheListStillAnswerWhileTheFilterCoversIt) {
    auto list = std::make_shared<CurrentTrendingCardsViewController>();
    int cardPages = 0;
    // Counts how many card pages the list opens.
    list->addSegue("toCurrentTrendsTarotCard", ui::SegueKind::Push, [&cardPages] {
        ++cardPages;
        return std::make_shared<TrendsTarotCardViewController>();
    });
    show(list, ui::DeviceKind::IPad);
    list->filterAction();
    driver->runUntilIdle();
    ASSERT_EQ(navigation->topViewController(), list->filterViewController);
    // Posted while the filter covers the list, and still answered once.
    foundation::NotificationCenter::defaultCenter().post("CardBookmarkClose");
    driver->runUntilIdle();
    EXPECT_EQ(cardPages, 1) << "the guide's Done while the Filter is up";

    navigation->popToRootViewController(false);
    driver->runUntilIdle();
    // After the list shows again, one post opens one page, however many times the list has
    // appeared.
    foundation::NotificationCenter::defaultCenter().post("CardBookmarkClose");
    driver->runUntilIdle();
    EXPECT_EQ(cardPages, 2) << "once, not once for each time the list showed";
}

// On iPhone a bookmark the page shows opens its page, as the card viewer's do.
TEST_F(TrendListsTest, OnIPhoneABookmarkOpensItsPageOverTheCardPage) {
    // The storyboard builds titled pages with the first factory and plain screens with the second.
    auto tarot = std::make_shared<TarotStoryboard>(
        [](const std::string& title) { return std::make_shared<TitledPage>(title); },
        [] { return std::make_shared<ui::ViewController>(); });
    auto list = std::make_shared<AllTimeTrendsViewController>();
    list->addSegue("toAllTimeTrendsTarotCard", ui::SegueKind::Push,
                   [tarot] { return tarot->instantiateTrendingCard(); });
    show(list);
    ASSERT_TRUE(driver->selectRow("trendsTable", 0, 0));
    auto page = std::dynamic_pointer_cast<TrendsTarotCardViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    // Only bookmark 1 is set, so button 1 has a page to open.
    page->card->bookmark1 = testBookmark;
    page->bookmarkButton(1);
    driver->runUntilIdle();
    ASSERT_NO_FATAL_FAILURE(expectTheBookmarksPageOfTheFirstCard());
}

TEST_F(TrendListsTest, OnIPhoneTheListIgnoresTheCardViewerNotifications) {
    auto list = std::make_shared<CurrentTrendingCardsViewController>();
    // The segue is registered, so a list that did answer the post would push it. On iPhone the
    // list stays on top.
    list->addSegue("toCardFullScreenCurrentTrends", ui::SegueKind::Push,
                   [] { return std::make_shared<TitledPage>("full screen"); });
    show(list);
    foundation::NotificationCenter::defaultCenter().post("CardFullScreenRequested");
    driver->runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), list);
}

} // namespace
