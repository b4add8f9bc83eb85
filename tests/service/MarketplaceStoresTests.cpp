/*
 * Checks the tarot reader directory and the reading package catalogue: their shared age gate, how
 * a load is started, shared and tried again, how raw records become reader and package objects,
 * and how the packages screen picks and orders its rows. Each fixture test starts both stores from
 * a reset state, shows the screen and clears analytics. It then drives the service with
 * runUntilIdle or the driver's clock, and inspects the request journal and what the recording
 * delegates were told. Tests that save a birth date in UserDefaults clear it before they end,
 * because the gate reads it from there.
 */
#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Calendar.h"
#include "service/marketplace/ReadingPackages.h"
#include "service/marketplace/TarotReaders.h"
#include "service/screens/PackagesViewController.h"
#include "spreads/UserSpread.h"
#include "tests/service/ServiceTestFixture.h"

#include <gtest/gtest.h>

namespace {

// Keeps every answer in order, so a test can tell one announcement from two. Failures are counted
// apart from answers.
class RecordingReadersDelegate final : public TarotReadersDelegate {
  public:
    void tarotReadersUpdatedAvailability(const std::vector<std::shared_ptr<TarotReader>>* readers) override {
        answers.push_back(readers ? static_cast<int>(readers->size()) : -1);
    }
    void tarotReadersUpdateFailed() override { ++failures; }

    // The size of each announced list; -1 for the age-restricted answer.
    std::vector<int> answers;
    int failures = 0;
};

// Uses the same recording scheme for the package catalogue: a null list is stored as -1 and a
// loaded list as its size.
class RecordingPackagesDelegate final : public ReadingPackagesDelegate {
  public:
    void packagesUpdate(const std::vector<ReadingPackage>* packages) override {
        answers.push_back(packages ? static_cast<int>(packages->size()) : -1);
    }
    void packagesUpdateFailed() override { ++failures; }

    std::vector<int> answers;
    int failures = 0;
};

class MarketplaceStoresTest : public ServiceTest {
  protected:
    // The stores are reset before show(), so the screen finds no cached directory or catalogue.
    // Analytics is cleared after show(), so only events from the test body reach
    // restrictionRecorded.
    void SetUp() override {
        ServiceTest::SetUp();
        TarotReaders::resetForTesting();
        ReadingPackages::resetForTesting();
        show();
        foundation::Analytics::shared().clear();
    }
    // Resetting again stops a singleton filled by one test from carrying its list or delegate into
    // the next.
    void TearDown() override {
        TarotReaders::resetForTesting();
        ReadingPackages::resetForTesting();
        ServiceTest::TearDown();
    }

    // A birth date `years` whole years before the clock, `days` days later (so one day short of them).
    static void bornYearsAgo(int years, int days = 0) {
        // Only the year is lowered and the day raised. So years 18 and days 1 put the birthday on
        // tomorrow's day eighteen years back, which makes the user 17 years and 364 days old.
        auto components = foundation::Calendar::gregorian().components(foundation::Date::now());
        components.year -= years;
        components.day += days;
        UserDefaults::saveUserDateOfBirth(foundation::Calendar::gregorian().dateFromComponents(components));
    }
    // Scans every analytics record for this category paired with the restriction action. The
    // age-gate test expects "Tarot Readers" and "Reading Packages".
    static bool restrictionRecorded(const std::string& category) {
        for (const auto& record : foundation::Analytics::shared().records()) {
            if (record.category == category && record.action == "Readings age restricted") {
                return true;
            }
        }
        return false;
    }

    // There is one recorder per fixture, so every getInstance call in a test hands the stores the
    // same object.
    std::shared_ptr<RecordingReadersDelegate> readersDelegate = std::make_shared<RecordingReadersDelegate>();
    std::shared_ptr<RecordingPackagesDelegate> packagesDelegate =
        std::make_shared<RecordingPackagesDelegate>();
};

// Each case resets the stores, journal, recorders, analytics and birth date, so nothing left by
// one case can answer for the next.
TEST_F(MarketplaceStoresTest, TheAgeGateStopsBothListsForSeventeenYearOldsOnly) {
    struct Case {
        const char* name;
        int years;
        int days;
        bool restricted;
    };
    // A years value of -1 marks the case with no saved birth date; it is not an age.
    const Case cases[] = {
        {"17 years and 364 days", 18, 1, true},
        {"18 today", 18, 0, false},
        {"no birth date", -1, 0, false},
        // A birth date ahead of today gives a year count below zero, which the gate reads as unsigned:
        // no minor's age, so it lets the user through.
        {"born two years ahead", -2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TarotReaders::resetForTesting();
        ReadingPackages::resetForTesting();
        service.clearJournal();
        readersDelegate->answers.clear();
        packagesDelegate->answers.clear();
        foundation::Analytics::shared().clear();
        UserDefaults::resetUserDateOfBirth();
        if (c.years != -1) {
            bornYearsAgo(c.years, c.days);
        }
        TarotReaders::getInstance(readersDelegate);
        ReadingPackages::getInstance(packagesDelegate);
        // Both stores are asked before the queue runs, so both loads, or both refusals, happen in
        // one pass.
        runUntilIdle();
        // An open gate sends exactly one list request per store; a closed gate sends none.
        EXPECT_EQ(requests("tarotreaders", "listall").size(), c.restricted ? 0u : 1u);
        EXPECT_EQ(requests("public", "packages").size(), c.restricted ? 0u : 1u);
        EXPECT_EQ(restrictionRecorded("Tarot Readers"), c.restricted);
        EXPECT_EQ(restrictionRecorded("Reading Packages"), c.restricted);
        // A refusal is not announced at once. Before the clock moves the reader delegate has heard
        // nothing, and after a 3 s advance each delegate has had exactly one null answer.
        if (c.restricted) {
            EXPECT_TRUE(readersDelegate->answers.empty()) << "the empty answer waits 3 s";
            driver->advance(3.0);
            EXPECT_EQ(readersDelegate->answers, std::vector<int>{-1});
            EXPECT_EQ(packagesDelegate->answers, std::vector<int>{-1});
        } else {
            // The service lists four readers and four packages, so an open gate announces size 4
            // once to each delegate.
            EXPECT_EQ(readersDelegate->answers, std::vector<int>{4});
            EXPECT_EQ(packagesDelegate->answers, std::vector<int>{4});
        }
    }
    // Clears the date left by the last case so later tests start with none.
    UserDefaults::resetUserDateOfBirth();
}

// A 16-year-old gets the null answer twice, once for the first load and once for reset(), and both
// arrive within the single 3 s advance. No package request is ever sent.
TEST_F(MarketplaceStoresTest, PackagesAreRestrictedOnEveryReset) {
    bornYearsAgo(16);
    auto& store = ReadingPackages::getInstance(packagesDelegate);
    store.reset();
    driver->advance(3.0);
    EXPECT_TRUE(requests("public", "packages").empty());
    EXPECT_EQ(packagesDelegate->answers, (std::vector<int>{-1, -1}));
    UserDefaults::resetUserDateOfBirth();
}

// Both getInstance calls happen before the queue runs. The second swaps the delegate on the same
// store, so only the later recorder hears the result.
TEST_F(MarketplaceStoresTest, ADelegateReplacedWhileTheListLoadsIsToldOnce) {
    auto first = std::make_shared<RecordingReadersDelegate>();
    TarotReaders::getInstance(first);
    auto& store = TarotReaders::getInstance(readersDelegate);
    runUntilIdle();
    EXPECT_TRUE(first->answers.empty());
    EXPECT_EQ(readersDelegate->answers, std::vector<int>{4});
    EXPECT_EQ(requests("tarotreaders", "listall").size(), 1u) << "a load under way is not doubled";
    const auto isolde = store.getReaderWithID(1);
    ASSERT_TRUE(isolde);
    EXPECT_EQ(isolde->name, "Isolde Marrow");
    // The list request is expected to carry no password field at all.
    EXPECT_EQ(field(requests("tarotreaders", "listall")[0], "password"), "<absent>");

    // An empty delegate still returns the loaded store. No new request goes out, and
    // getReaderWithID hands back the identical shared object.
    TarotReaders::getInstance({});
    runUntilIdle();
    EXPECT_EQ(requests("tarotreaders", "listall").size(), 1u) << "a listed directory is not fetched again";
    EXPECT_EQ(store.getReaderWithID(1), isolde) << "the same reader objects stay";
}

// A wrong content type on the only list call gives one failure and no answer. The next
// getInstance, as a new screen would make, loads again and announces four readers.
TEST_F(MarketplaceStoresTest, AFailedLoadIsAnnouncedAndTriedAgainByTheNextScreen) {
    service.addFault("tarotreaders", "listall", {StandInFault::Kind::WrongContentType});
    TarotReaders::getInstance(readersDelegate);
    runUntilIdle();
    EXPECT_EQ(readersDelegate->failures, 1);
    EXPECT_TRUE(readersDelegate->answers.empty());

    TarotReaders::getInstance(readersDelegate);
    runUntilIdle();
    EXPECT_EQ(readersDelegate->answers, std::vector<int>{4});
}

// Non-object input, an id that is not a plain number, or a negative id each yield no reader.
TEST_F(MarketplaceStoresTest, ReaderRecordsFollowTheNullRuleAndRefuseOtherKinds) {
    using foundation::Json;
    EXPECT_FALSE(TarotReader::initWithAttributes(Json::array({1, 2})));
    EXPECT_FALSE(TarotReader::initWithAttributes("reader"));
    EXPECT_FALSE(TarotReader::initWithAttributes(Json{{"id", "../7"}, {"name", "Not an id"}}));
    EXPECT_FALSE(TarotReader::initWithAttributes(Json{{"id", -3}}));

    // Inside an accepted record, bad fields fall back instead of failing the record. Text numbers
    // are parsed, null becomes empty or false, and a negative experience ends as 0. An unparsable
    // member_since gives no date.
    const auto reader = TarotReader::initWithAttributes(Json{{"id", "12"},
                                                             {"name", nullptr},
                                                             {"status", "3"},
                                                             {"paid_spreads", Json::array({305})},
                                                             {"decks", "1,12"},
                                                             {"reversed_cards", nullptr},
                                                             {"picture", "javascript:alert(1)"},
                                                             {"flag", "http://127.0.0.1/img/flag.png"},
                                                             {"experience", -4},
                                                             {"member_since", "not a date"}});
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->readerID, 12u);
    EXPECT_EQ(reader->name, "");
    EXPECT_EQ(reader->status, 3u);
    EXPECT_TRUE(reader->spreads.empty()) << "an array is not a comma text";
    EXPECT_EQ(reader->decks, (std::set<std::string>{"1", "12"}));
    EXPECT_FALSE(reader->reversals);
    EXPECT_EQ(reader->picture, "") << "only web addresses are shown";
    EXPECT_EQ(reader->flag, "http://127.0.0.1/img/flag.png");
    EXPECT_EQ(reader->experience, 0u);
    EXPECT_FALSE(reader->member_since);
    // A record with no response_time gives the same text as 0 minutes in the table below.
    EXPECT_EQ(reader->response_time, "24 hours");

    // The results fit rounding to the nearest unit: 90/60 = 1.5 gives 2 hours, 2879/60 ≈ 47.98
    // gives 48 hours, and 5000/1440 ≈ 3.47 gives 3 days. Days start at 2880 minutes, and 0 is
    // shown as 24 hours.
    const std::pair<unsigned, const char*> times[] = {
        {0, "24 hours"}, {90, "2 hours"}, {2879, "48 hours"}, {2880, "2 days"}, {5000, "3 days"}};
    for (const auto& [minutes, text] : times) {
        EXPECT_EQ(TarotReader::responseTimeText(minutes), text) << minutes;
    }
}

// With the directory loaded and deck 1 chosen, a reader is listed only when spread type, reversal
// setting and deck all match.
TEST_F(MarketplaceStoresTest, ReadersOfASpreadMatchReversalsTemplateAndDeckExactly) {
    auto& store = TarotReaders::getInstance(readersDelegate);
    runUntilIdle();
    UserSpread spread;
    spread.deck = TarotDecks::getInstance().getDeckWithID(1);
    ASSERT_TRUE(spread.deck);
    // Collects only ids, so the results compare regardless of the order getReadersForSpread
    // returns them.
    const auto ids = [&](const std::set<unsigned>& excluded = {}) {
        std::set<unsigned> found;
        for (const auto& reader : store.getReadersForSpread(spread, excluded)) {
            found.insert(reader->readerID);
        }
        return found;
    };
    spread.type = 305; // Isolde, Casimir and Ottilie read it.
    EXPECT_EQ(ids(), (std::set<unsigned>{1, 2, 4}));
    spread.reversals = true; // Casimir reads upright cards only.
    EXPECT_EQ(ids(), (std::set<unsigned>{1, 4}));
    EXPECT_EQ(ids({1}), (std::set<unsigned>{4})) << "readers already asked are left out";
    EXPECT_EQ(store.getReaderWithID(1)->name, "Isolde Marrow") << "leaving out keeps the directory whole";
    // No listed reader offers spread type 399, so nothing matches.
    spread.type = 399;
    EXPECT_TRUE(ids().empty());
}

TEST_F(MarketplaceStoresTest, PackagesAreReadWithTheirMediums) {
    auto& store = ReadingPackages::getInstance(packagesDelegate);
    runUntilIdle();
    ASSERT_EQ(store.availablePackages.size(), 4u);
    const ReadingPackage& heart = store.availablePackages.front();
    EXPECT_EQ(heart.webid, 1u);
    EXPECT_EQ(heart.formats, (std::set<std::string>{"1", "2"}));
    EXPECT_EQ(heart.skproductid, "pkg.heart");
    EXPECT_EQ(store.mediumTitle("2"), "Audio");
    EXPECT_FALSE(store.mediumTitle("9"));
    // A sort value of 5 has no title of its own and gets the fallback.
    EXPECT_EQ(ReadingPackages::titleForSort(5), "Unknown Sort Order");
    // An empty skproductid comes out as no product id, not as an empty string.
    EXPECT_FALSE(
        ReadingPackage::initWithAttributes(foundation::Json{{"id", 4}, {"skproductid", ""}})->skproductid);
}

// Tests rowsFor without a store, using five packages built from records. Package 5 has no product
// id.
TEST(PackagesRowsTest, SortAndMediumFilterPickTheRows) {
    const auto package = [](unsigned id, const char* formats, unsigned credits, unsigned counter,
                            const char* product, unsigned reader) {
        auto made = *ReadingPackage::initWithAttributes(foundation::Json{{"id", id},
                                                                         {"formats", formats},
                                                                         {"credits", credits},
                                                                         {"counter", counter},
                                                                         {"reader_id", reader},
                                                                         {"skproductid", product}});
        return made;
    };
    // Package 4 has counter 0 and package 5 has an empty product id, which sets up the exclusions
    // checked below.
    const std::vector<ReadingPackage> catalogue{
        package(1, "1,2", 1200, 41, "pkg.1", 1), package(2, "1", 1400, 27, "pkg.2", 2),
        package(3, "1,3", 2200, 12, "pkg.3", 3), package(4, "1", 700, 0, "pkg.4", 3),
        package(5, "2", 100, 90, "", 1)};
    struct Case {
        unsigned sortType;
        unsigned mediumFilter;
        std::vector<unsigned> rows;
    };
    // Package 5 never appears in any row list. Sort 2 follows falling credits 2200, 1400, 1200,
    // 700, which gives 3, 2, 1, 4. Medium 2 matches packages 1 and 5, but 5 is dropped, leaving
    // {1}. Medium 9 matches nothing.
    const Case cases[] = {
        {0, 0, {1, 2, 3}},    // best sellers: never ordered and unlisted packages are left out
        {1, 0, {4, 1, 2, 3}}, // price ascending lists the never ordered one
        {2, 0, {3, 2, 1, 4}}, {3, 0, {4, 3, 2, 1}}, {3, 2, {1}}, // only the audio package with a product
        {1, 3, {3}},          {0, 9, {}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> rows;
        for (const auto& row :
             PackagesViewController::rowsFor(catalogue, nullptr, {c.sortType, c.mediumFilter})) {
            rows.push_back(row.webid);
        }
        EXPECT_EQ(rows, c.rows) << "sort " << c.sortType << ", medium " << c.mediumFilter;
    }
    // With a reader given, only that reader's packages 3 and 4 show, in catalogue order. This
    // holds even though sort 1 would put 4 first and medium 2 would exclude both.
    TarotReader wren;
    wren.readerID = 3;
    std::vector<unsigned> rows;
    for (const auto& row : PackagesViewController::rowsFor(catalogue, &wren, {1, 2})) {
        rows.push_back(row.webid);
    }
    EXPECT_EQ(rows, (std::vector<unsigned>{3, 4})) << "a reader's list keeps catalogue order, unfiltered";
}

} // namespace
