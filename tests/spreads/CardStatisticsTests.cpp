/*
 * Tests the card-statistics store, where each draw logged through TarotUserStats::logCards becomes
 * a timestamped log file in the statistics folder. A load reads those logs back into a
 * current-cycle table and an all-time table. It also folds past-cycle logs into a single history
 * file and deletes those logs once the history holds them. Each test builds the folder by hand
 * with writeLog and writeHistory, then loads through reset and settle, and compares the tables as
 * compact text made by listed. The cases cover load timing, per-deck counting, stopped folds, the
 * fold cache, stale temporaries, unreadable histories and logs, JSON spelling, lunation cycles,
 * resets, sort order and the same flows in the iCloud folder.
 */
#include "app/TarotCloudFileManager.h"
#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "numerology/Moon.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "spreads/TarotUserStats.h"
#include "tests/DiskFlushes.h"
#include "tests/spreads/SpreadStoreFixture.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <tuple>
#include <utility>

namespace fs = std::filesystem;
using foundation::Date;
using foundation::FileManager;
using foundation::Json;
using Entries = std::optional<std::vector<TarotCardStats>>;

namespace {

// Inside the lunation of 25 May to 24 June 2017 that holds the test clock, and before it.
const char* const thisCycle = "2017-06-10 12:00:00";
const char* const lastCycle = "2017-05-01 12:00:00";

// Helpers that build cards, log records and history files by hand and turn the store's answers
// into short strings, so that each expectation is one text comparison.
class CardStatisticsTest : public SpreadStoreTest {
  protected:
    // Clears the shared instance through reset and lets pending work run with settle before
    // returning, so the caller sees tables built from the folder as it is now. The singleton is
    // returned, so later calls act on the same object.
    static TarotUserStats& loadedStats() {
        TarotUserStats& stats = TarotUserStats::getInstance().reset();
        settle();
        return stats;
    }

    // Builds a card in a fresh deck of its own, setting only the fields these tests read back from
    // the logs. A cardID of 0 stands for a card with no id, which the per-deck test expects to be
    // left out of the log.
    static std::shared_ptr<TarotCard> card(unsigned id, unsigned suite, unsigned suiteID, unsigned deckID = 1,
                                           bool reversed = false) {
        auto deck = std::make_shared<TarotDeck>();
        deck->deckID = deckID;
        auto made = std::make_shared<TarotCard>();
        made->cardID = id;
        made->suite = suite;
        made->suite_id = suiteID;
        made->reversed = reversed;
        made->tarotDeck = deck;
        return made;
    }

    // One log record in the all-string form the app writes, with deck 1 and suiteID 3 fixed. The
    // timestamp is the whole seconds of the local time when, so a record dated thisCycle falls in
    // the present cycle and one dated lastCycle falls before it.
    static Json record(unsigned id, unsigned suite, const char* when) {
        return {
            {"cardID", std::to_string(id)},
            {"deckID", "1"},
            {"suite", std::to_string(suite)},
            {"suiteID", "3"},
            {"timestamp", std::to_string(static_cast<long long>(localDate(when).timeIntervalSince1970()))}};
    }

    // A folded log's name stays known for the life of the store, which outlives a test: the logs of
    // each test run in this process are named some seconds apart from those of any other, so that a
    // test that runs again finds none of its names known.
    std::string writeLog(const fs::path& folder, const char* when, const Json& records) const {
        // nameShift adds this fixture's run index in seconds. For example, the third fixture built
        // in the process names its thisCycle log two seconds later than the first fixture does.
        std::string name = TarotUserStats::fileNameForRecord(localDate(when).addingTimeInterval(nameShift));
        EXPECT_TRUE(FileManager::writeFileAtomically(folder / name, foundation::dumpJson(records)));
        return name;
    }

    // Writes a history holding one record: card id in deck 1, seen appearances times. For example,
    // writeHistory(folder, 22, 3) is why the all-time table starts at 22/1x3 before any log adds
    // to it.
    static void writeHistory(const fs::path& folder, unsigned id, unsigned appearances) {
        Json history = {{"timestamp", "0"},
                        {"records",
                         {{{"cardID", std::to_string(id)},
                           {"deckID", "1"},
                           {"suite", "5"},
                           {"suiteID", "3"},
                           {"lastseen", "1400000000"},
                           {"appearances", std::to_string(appearances)}}}}};
        EXPECT_TRUE(FileManager::writeFileAtomically(folder / TarotUserStats::historyFileName,
                                                     foundation::dumpJson(history)));
    }

    // "17/1x2 5/1x1": card/deck and appearances, in list order.
    static std::string listed(const Entries& entries) {
        // An empty optional means the store has no table yet, which the first test expects for an
        // all-time query made before any load.
        if (!entries) {
            return "not loaded";
        }
        std::string text;
        for (const TarotCardStats& entry : *entries) {
            text += (text.empty() ? "" : " ") + std::to_string(entry.cardID) + "/" +
                    std::to_string(entry.deckID) + "x" + std::to_string(entry.appearances);
        }
        return text;
    }
    // With 0 as the argument, the tests expect every counted card to be listed.
    static std::string current(TarotUserStats& stats) {
        return listed(stats.getCurrentCycleTrendingCards(0));
    }
    static std::string allTime(TarotUserStats& stats) { return listed(stats.getAllTimeTrendingCards(0)); }

    // "22x4 5x1" from the history file's records.
    static std::string historyText(const Json& history) {
        // Sorting makes the text independent of the order in which the fold wrote its records. The
        // strings compare character by character, so records of 5x1 and 22x4 give "22x4 5x1".
        std::vector<std::string> items;
        for (const Json& item : history["records"]) {
            items.push_back(item["cardID"].get<std::string>() + "x" + item["appearances"].get<std::string>());
        }
        std::sort(items.begin(), items.end());
        std::string text;
        for (const std::string& item : items) {
            text += (text.empty() ? "" : " ") + item;
        }
        return text;
    }

  private:
    // Counts the fixtures built in this process. Each fixture takes the next value as its
    // nameShift, in seconds, which keeps one test's log names apart from every other's.
    static inline int testsRun = 0;
    const double nameShift = testsRun++;
};

// A store that has never loaded has no all-time table yet, but answers the current query with an
// empty list, and one settle finishes the load. The post count stays at one after the announcement
// delay, so an empty load is announced once and not again later.
TEST_F(CardStatisticsTest, TheFirstQueryStartsTheLoadAndTheAnswerFollows) {
    TarotUserStats stats;
    EXPECT_EQ(allTime(stats), "not loaded");
    EXPECT_EQ(current(stats), "") << "loading: the tables fill as the files are read";
    settle();
    EXPECT_EQ(current(stats), "");
    EXPECT_EQ(allTime(stats), "");
    EXPECT_EQ(postsOf(TarotUserStats::updateNotification), 1) << "a finished load is announced at once";
    advance(TarotUserStats::announcementDelay + 0.1);
    EXPECT_EQ(postsOf(TarotUserStats::updateNotification), 1);
    EXPECT_EQ(filesIn(statsFolder()), std::vector<std::string>{}) << "no draws, no history";
}

// The app reads the statistics once its first screen is up, so that the first query finds them.
TEST_F(CardStatisticsTest, APreloadReadsTheStatisticsOnceForTheQueriesThatFollow) {
    FileManager::createDirectories(statsFolder());
    writeLog(statsFolder(), thisCycle, Json::array({record(5, 2, thisCycle)}));
    TarotUserStats stats;
    stats.preload();
    settle();
    EXPECT_EQ(current(stats), "5/1x1");
    // A log added after the first load is not counted by a second preload, and no second
    // announcement is posted.
    writeLog(statsFolder(), "2017-06-11 12:00:00", Json::array({record(9, 2, "2017-06-11 12:00:00")}));
    stats.preload();
    settle();
    EXPECT_EQ(allTime(stats), "5/1x1") << "loaded already: not read again";
    EXPECT_EQ(postsOf(TarotUserStats::updateNotification), 1);
}

// With counting per deck off, card 17 from decks 1 and 7 merges into 17/1x2, listed under deck 1.
// With it on, each deck is its own entry, and among equal counts the later draw is listed first,
// so 17/7 leads and 17/1 comes last.
TEST_F(CardStatisticsTest, DrawsCountPerCardOrPerCardAndDeck) {
    struct Case {
        bool perDeck;
        const char* current;
    };
    const Case cases[] = {{false, "17/1x2 5/1x1"}, {true, "17/7x1 5/1x1 17/1x1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perDeck ? "per deck" : "all decks");
        // Each case starts from an empty folder, so the three logs checked after the loop are the
        // last case's only.
        FileManager::removeItem(statsFolder());
        UserDefaults::saveTarotTrendsPerDeck(c.perDeck);
        TarotUserStats& stats = loadedStats();
        TarotUserStats::logCards({card(17, 5, 17, 1, true), card(0, 0, 0)});
        // The clock moves a minute between draws so that each draw has its own time and the order
        // by latest seen is fixed.
        foundation::Clock::shared().advance(60);
        TarotUserStats::logCards({card(5, 5, 5)});
        foundation::Clock::shared().advance(60);
        TarotUserStats::logCards({card(17, 5, 17, 7)});
        settle();
        EXPECT_EQ(current(stats), c.current) << "counted as drawn";
        EXPECT_EQ(allTime(stats), c.current);
        // The reset drops the tables, so the second pair of checks shows that the same counts are
        // rebuilt from the written files alone.
        stats.reset();
        settle();
        EXPECT_EQ(current(stats), c.current) << "read back from the logs";
        EXPECT_EQ(allTime(stats), c.current);
    }
    auto logs = filesIn(statsFolder());
    ASSERT_EQ(logs.size(), 3u);
    Json first = readJson(statsFolder() / logs[0]);
    ASSERT_EQ(first.size(), 1u) << "the card without an id is left out";
    EXPECT_EQ(first[0]["cardID"], "17") << "a reversed card counts under its own id";
    EXPECT_EQ(first[0]["suiteID"], "17");
    EXPECT_EQ(first[0]["deckID"], "1");
}

// Three timings are checked: two draws within one second, a draw logged while a load reads the
// folder, and a draw logged just before a reset's load starts. In each, a card's count rises by
// exactly one per draw.
TEST_F(CardStatisticsTest, EveryDrawCountsOnceWhateverTheTiming) {
    TarotUserStats& stats = loadedStats();
    TarotUserStats::logCards({card(1, 5, 1), card(2, 5, 2), card(3, 5, 3)});
    TarotUserStats::logCards({card(1, 5, 1)});
    settle();
    EXPECT_EQ(filesIn(statsFolder()).size(), 2u) << "two draws in one second keep two logs";
    EXPECT_EQ(current(stats), "1/1x2 2/1x1 3/1x1");

    foundation::Clock::shared().advance(60);
    stats.reset();
    TarotUserStats::logCards({card(4, 5, 4)}); // while the load reads the folder
    settle();
    // Card 4 has the same single appearance as cards 2 and 3 but is listed before them because it
    // was seen latest.
    EXPECT_EQ(allTime(stats), "1/1x2 4/1x1 2/1x1 3/1x1");

    TarotUserStats::logCards({card(4, 5, 4)});
    stats.reset(); // a load that starts before the draw's log is counted
    settle();
    EXPECT_EQ(allTime(stats), "4/1x2 1/1x2 2/1x1 3/1x1");
}

// The history starts at 22x3, and the past-cycle log adds one each of 22 and 5, so the fold writes
// 22x4 5x1 and deletes that log. The present-cycle log of 5 stays a log and still counts toward
// the all-time table, which makes 5/1x2.
TEST_F(CardStatisticsTest, PastCycleLogsAreFoldedIntoTheHistoryOnce) {
    FileManager::createDirectories(statsFolder());
    writeHistory(statsFolder(), 22, 3);
    std::string old =
        writeLog(statsFolder(), lastCycle, Json::array({record(22, 5, lastCycle), record(5, 2, lastCycle)}));
    std::string recent = writeLog(statsFolder(), thisCycle, Json::array({record(5, 2, thisCycle)}));

    TarotUserStats& stats = loadedStats();
    EXPECT_EQ(current(stats), "5/1x1");
    EXPECT_EQ(allTime(stats), "22/1x4 5/1x2");
    EXPECT_EQ(filesIn(statsFolder()), (std::vector<std::string>{recent, TarotUserStats::historyFileName}));
    Json history = readJson(statsFolder() / TarotUserStats::historyFileName);
    EXPECT_EQ(historyText(history), "22x4 5x1");
    // After the fold, the history's timestamp is the current cycle's start in whole seconds.
    EXPECT_EQ(history["timestamp"], std::to_string(static_cast<long long>(stats.currentCycleStartPoint())));

    // The old log is gone now, so this load has to take 22 and 5 from the history and add only the
    // recent log.
    stats.reset();
    settle();
    EXPECT_EQ(current(stats), "5/1x1");
    EXPECT_EQ(allTime(stats), "22/1x4 5/1x2") << "nothing counted twice";
    EXPECT_EQ(stats.getAllTimeTrendingCards(2)->size(), 1u);
    EXPECT_EQ(listed(stats.getAllTimeTrendingCards(5)), "22/1x4");
    EXPECT_EQ(listed(stats.getCurrentCycleTrendingCards(5)), "");
}

// After the first fold, the history lists the old log's name under folded. Writing that log again
// under the same name stands for a kill between the history's write and the log's deletion. Both
// loads that follow must skip that log and delete it rather than count it a second time.
TEST_F(CardStatisticsTest, AFoldStoppedBeforeItsDeletionsCountsEveryDrawOnce) {
    FileManager::createDirectories(statsFolder());
    writeHistory(statsFolder(), 22, 3);
    const Json oldDraw = Json::array({record(22, 5, lastCycle), record(5, 2, lastCycle)});
    std::string old = writeLog(statsFolder(), lastCycle, oldDraw);
    std::string recent = writeLog(statsFolder(), thisCycle, Json::array({record(5, 2, thisCycle)}));
    TarotUserStats& stats = loadedStats();
    EXPECT_EQ(readJson(statsFolder() / TarotUserStats::historyFileName)["folded"], Json::array({old}));

    // A kill between the history's write and the log's deletion leaves the log behind.
    writeLog(statsFolder(), lastCycle, oldDraw);
    for (int load = 0; load < 2; ++load) {
        stats.reset();
        settle();
        EXPECT_EQ(current(stats), "5/1x1");
        EXPECT_EQ(allTime(stats), "22/1x4 5/1x2") << "load " << load;
        EXPECT_EQ(filesIn(statsFolder()),
                  (std::vector<std::string>{recent, TarotUserStats::historyFileName}));
    }
}

// A fold's writes (the history's flushes, then the deletions) come after its tables are on the
// screen. While the new history is flushed, the folder is as the load found it, so an end of the
// app then loses no draw; the logs go once the history holds them.
TEST_F(CardStatisticsTest, TheTablesDoNotWaitForTheFoldsWrites) {
    FileManager::createDirectories(statsFolder());
    writeHistory(statsFolder(), 22, 3);
    std::string old =
        writeLog(statsFolder(), lastCycle, Json::array({record(22, 5, lastCycle), record(5, 2, lastCycle)}));
    std::string recent = writeLog(statsFolder(), thisCycle, Json::array({record(5, 2, thisCycle)}));
    const fs::path historyFile = statsFolder() / TarotUserStats::historyFileName;
    const auto folderFound = filesIn(statsFolder());
    const auto historyFound = FileManager::readFile(historyFile);

    // The singleton is used without loadedStats because here the load has to be run by hand, with
    // the loop stopped at the first of two events.
    TarotUserStats& stats = TarotUserStats::getInstance();
    auto& loop = foundation::RunLoop::main();
    bool stopped = false;
    // Only the first call stops the loop, whichever of the two triggers fires first.
    const auto stopOnce = [&loop, &stopped] {
        if (!std::exchange(stopped, true)) {
            loop.stop();
        }
    };
    {
        // Whichever comes first ends the run: the tables, or a flush of the statistics folder.
        DiskFlushes::Hold hold(statsFolder(), [&loop, stopOnce] { loop.post(stopOnce); });
        // Stops the run at the first announcement whose all-time table is not empty, that is, once
        // the load's tables are ready.
        const auto observer = foundation::NotificationCenter::defaultCenter().addObserver(
            TarotUserStats::updateNotification, [&stats, stopOnce](const foundation::Notification&) {
                if (!stats.getAllTimeTrendingCards(0).value_or(std::vector<TarotCardStats>{}).empty()) {
                    stopOnce();
                }
            });
        stats.reset();
        loop.run();
        EXPECT_EQ(current(stats), "5/1x1");
        EXPECT_EQ(allTime(stats), "22/1x4 5/1x2") << "the tables came before any flush";
        // The folder listing and the history's bytes are still what the load found, so no fold
        // write had reached the disk when the tables were announced.
        EXPECT_EQ(filesIn(statsFolder()), folderFound);
        EXPECT_EQ(FileManager::readFile(historyFile), historyFound);
    }
    // Once hold goes out of scope, settle lets the fold's flushes and then its deletions run.
    settle();
    EXPECT_EQ(filesIn(statsFolder()), (std::vector<std::string>{recent, TarotUserStats::historyFileName}));
    EXPECT_EQ(historyText(readJson(historyFile)), "22x4 5x1");
    EXPECT_EQ(readJson(historyFile)["folded"], Json::array({old}));
}

// A load keeps its tables as the fold and the next load reads only the logs written since: its
// counts are those of a full read, and a counted log that is gone makes it read everything again.
TEST_F(CardStatisticsTest, ALoadOnTheFoldCountsWhatAFullReadCounts) {
    // The fold cache is kept in the caches folder, outside the statistics folder, so removing it
    // leaves every log in place.
    const fs::path fold = foundation::Container::shared().caches() / "TarotStats.fold";
    FileManager::createDirectories(statsFolder());
    writeHistory(statsFolder(), 22, 3);
    writeLog(statsFolder(), lastCycle, Json::array({record(22, 5, lastCycle), record(5, 2, lastCycle)}));
    const std::string first = writeLog(statsFolder(), thisCycle, Json::array({record(5, 2, thisCycle)}));
    // fullRead deletes the cache first, so its tables come from reading every file. Its result is
    // the reference that the loads built on the fold are compared with.
    const auto fullRead = [&] {
        FileManager::removeItem(fold);
        TarotUserStats& stats = loadedStats();
        return current(stats) + " | " + allTime(stats);
    };
    const std::string before = fullRead();
    ASSERT_TRUE(FileManager::fileExists(fold));

    const std::string second =
        writeLog(statsFolder(), "2017-06-10 13:00:00",
                 Json::array({record(9, 5, "2017-06-10 13:00:00"), record(5, 2, "2017-06-10 13:00:00")}));
    TarotUserStats& stats = loadedStats();
    const std::string onFold = current(stats) + " | " + allTime(stats);
    EXPECT_NE(onFold, before) << "the new log is counted";
    EXPECT_EQ(onFold, fullRead());

    // Logs are never rewritten: one counted already is not read again.
    ASSERT_TRUE(FileManager::writeFileAtomically(
        statsFolder() / first, foundation::dumpJson(Json::array({record(1, 5, thisCycle)}))));
    // The log named first now holds card 1 instead of card 5, yet the tables do not change, so a
    // log the fold has already counted is not read again.
    loadedStats();
    EXPECT_EQ(current(stats) + " | " + allTime(stats), onFold);

    // Removing a log the fold had counted makes this load read every file again, and so it now
    // counts the rewritten first log, which is why 1/1x1 shows up.
    FileManager::removeItem(statsFolder() / second);
    loadedStats();
    const std::string afterRemoval = current(stats) + " | " + allTime(stats);
    EXPECT_EQ(afterRemoval, fullRead()) << "a counted log that is gone costs a full read";
    EXPECT_NE(afterRemoval.find("1/1x1"), std::string::npos);
}

// A dot-named file stands for the temporary of a write that never finished, and the load is
// expected to delete it.
TEST_F(CardStatisticsTest, StaleTemporariesOfInterruptedWritesGoAtTheLoad) {
    FileManager::createDirectories(statsFolder());
    const fs::path stale = statsFolder() / ".tarotcard.stats.AbC123";
    ASSERT_TRUE(FileManager::writeFileAtomically(stale, "{}"));
    // Setting its modification time an hour back makes the temporary stale rather than recent.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    loadedStats();
    EXPECT_FALSE(FileManager::fileExists(stale));
}

// A directory in the history file's place makes the history write fail. The draw still counts in
// the tables, and the past-cycle log is kept, so no draw is lost.
TEST_F(CardStatisticsTest, LogsStayWhenTheHistoryCannotBeWritten) {
    FileManager::createDirectories(statsFolder() / TarotUserStats::historyFileName);
    std::string old = writeLog(statsFolder(), lastCycle, Json::array({record(22, 5, lastCycle)}));
    TarotUserStats& stats = loadedStats();
    EXPECT_EQ(allTime(stats), "22/1x1");
    EXPECT_TRUE(FileManager::fileExists(statsFolder() / old));
    EXPECT_TRUE(container.logged("the history could not be written"));
}

// Each case sets up a history that cannot be used next to one past-cycle log. The load keeps the
// bad file aside, under a name that does not overwrite an earlier aside, and writes a new history
// holding only the log's 22x1.
TEST_F(CardStatisticsTest, AnUnreadableHistoryIsKeptAsideAndTheFoldStartsANewOne) {
    const std::string aside = std::string(TarotUserStats::historyFileName) + ".unreadable";
    const struct {
        const char* name;
        const char* contents;
        bool earlierAside;
        std::string keptAs;
    } cases[] = {
        {"not JSON", "{\"records\": [", false, aside},
        {"not an object", "[1, 2]", false, aside},
        {"an earlier one kept already", "garbage", true, aside + "-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all clears the folder between cases, including the aside left by the case before.
        fs::remove_all(statsFolder());
        FileManager::createDirectories(statsFolder());
        if (c.earlierAside) {
            ASSERT_TRUE(FileManager::writeFileAtomically(statsFolder() / aside, "earlier"));
        }
        ASSERT_TRUE(
            FileManager::writeFileAtomically(statsFolder() / TarotUserStats::historyFileName, c.contents));
        writeLog(statsFolder(), lastCycle, Json::array({record(22, 5, lastCycle)}));

        TarotUserStats& stats = loadedStats();
        EXPECT_EQ(allTime(stats), "22/1x1");
        EXPECT_EQ(FileManager::readFile(statsFolder() / c.keptAs), std::string(c.contents))
            << "kept byte for byte";
        EXPECT_EQ(historyText(readJson(statsFolder() / TarotUserStats::historyFileName)), "22x1");
        EXPECT_TRUE(container.logged("the unreadable history was kept as " + c.keptAs));
        if (c.earlierAside) {
            EXPECT_EQ(FileManager::readFile(statsFolder() / aside), std::string("earlier"));
        }
    }
}

// The empty log and the non-JSON log are expected to be deleted. A JSON object, an empty array and
// a file that is not a log are expected to stay. Of the partly valid log, only card 10 counts:
// record 9 lacks suiteID and record 0 has no id.
TEST_F(CardStatisticsTest, LogsThatCannotBeReadAreDeletedOrLeftAlone) {
    FileManager::createDirectories(statsFolder());
    const std::pair<const char*, const char*> files[] = {
        {"1496000001.clog", ""},
        {"1496000002.clog", "not json"},
        {"1496000003.clog", "{\"a\":1}"},
        {"1496000004.clog", "[]"},
        {"notes.txt", "x"},
    };
    for (const auto& [name, contents] : files) {
        ASSERT_TRUE(FileManager::writeFileAtomically(statsFolder() / name, contents));
    }
    Json partly = Json::array({record(9, 5, thisCycle), record(10, 5, thisCycle), record(0, 5, thisCycle)});
    partly[0].erase("suiteID");
    std::string counted = writeLog(statsFolder(), thisCycle, partly);

    TarotUserStats& stats = loadedStats();
    EXPECT_EQ(current(stats), "10/1x1");
    EXPECT_EQ(filesIn(statsFolder()),
              (std::vector<std::string>{"1496000003.clog", "1496000004.clog", counted, "notes.txt"}));
    EXPECT_NE(std::find(linkCalls.begin(), linkCalls.end(), "logs 5"), linkCalls.end());
}

// A log's draws count alike however its JSON is spelt (as the app writes it, by hand, or by another
// writer), and a text that is not JSON still goes.
TEST_F(CardStatisticsTest, ALogCountsTheSameHoweverItsJsonIsSpelt) {
    // at is the thisCycle time in whole seconds, and every record shares it, so each case falls in
    // the present cycle.
    const std::string at =
        std::to_string(static_cast<long long>(localDate(thisCycle).timeIntervalSince1970()));
    const std::string ids = R"("deckID":"1","suite":"5","suiteID":"3","timestamp":")" + at + "\"";
    const struct {
        const char* what;
        std::string contents;
        const char* current; // nullptr: the log is deleted
    } cases[] = {
        {"as the app writes it", R"([{"cardID":"17",)" + ids + "}]", "17/1x1"},
        {"numbers", R"([{"cardID":17,"deckID":1,"suite":5,"suiteID":3,"timestamp":)" + at + "}]", "17/1x1"},
        {"blanks between", " [ {\n\"cardID\" : \"17\" ,\t" + ids + " } ]\n", "17/1x1"},
        {"several records", R"([{"cardID":"17",)" + ids + R"(},{"cardID":"4",)" + ids + "}]", "17/1x1 4/1x1"},
        {"a repeated key: the last counts", R"([{"cardID":"3","cardID":"17",)" + ids + "}]", "17/1x1"},
        {"an escaped key", R"([{"card\u0049D":"17",)" + ids + "}]", "17/1x1"},
        {"other members", R"([{"note":"x","cardID":"17","extra":[1,{"a":2}],)" + ids + "}]", "17/1x1"},
        {"a leading zero in text", R"([{"cardID":"017",)" + ids + "}]", "17/1x1"},
        {"a fraction", R"([{"cardID":17.9,)" + ids + "}]", "17/1x1"},
        {"a sign", R"([{"cardID":"-17",)" + ids + "}]", "17/1x1"},
        {"text after the digits", R"([{"cardID":"17th",)" + ids + "}]", "17/1x1"},
        {"too many digits", R"([{"cardID":"12345678901234567890",)" + ids + "}]", ""},
        {"an element that is no object", R"([1,{"cardID":"17",)" + ids + "}]", "17/1x1"},
        {"empty", "[]", ""},
        {"a leading zero in a number", R"([{"cardID":017,)" + ids + "}]", nullptr},
        {"a comma too many", R"([{"cardID":"17",)" + ids + "},]", nullptr},
        {"something after the array", R"([{"cardID":"17",)" + ids + "}] x", nullptr},
        {"an unfinished text", R"([{"cardID":"17)", nullptr},
        {"a broken character in a key", "[{\"card\xff\":\"17\"," + ids + "}]", nullptr},
    };
    // Cases with a text list what is counted, and nullptr cases are texts the parser rejects,
    // after which the log is deleted. The expected outcomes take an id's leading digits after any
    // sign, so "017", "-17", "17th" and 17.9 all count as card 17. An id with twenty digits counts
    // as nothing, yet its log stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(statsFolder());
        FileManager::removeItem(TarotUserStats::foldFile()); // each log is read afresh
        FileManager::createDirectories(statsFolder());
        // Every case writes the same unshifted name, which is why the fold cache is removed above.
        const std::string name = TarotUserStats::fileNameForRecord(localDate(thisCycle));
        ASSERT_TRUE(FileManager::writeFileAtomically(statsFolder() / name, c.contents));
        TarotUserStats& stats = loadedStats();
        EXPECT_EQ(current(stats), c.current ? c.current : "");
        EXPECT_EQ(FileManager::fileExists(statsFolder() / name), c.current != nullptr);
    }
}

// Stored cycle bounds are kept only while the present time lies between them. With nothing stored,
// or with the bounds of a closed lunation, the load is expected to store the present Moon's
// new-moon start and end and its full moon.
TEST_F(CardStatisticsTest, TheCycleFollowsThePresentLunation) {
    struct Case {
        const char* what;
        std::optional<const char*> storedStart;
        std::optional<const char*> storedEnd;
        bool kept;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, false},
        {"closed across two new moons", "2017-03-28 03:00:00", "2017-04-26 13:00:00", false},
        {"a cycle still running is kept", "2017-05-30 00:00:00", "2017-06-20 00:00:00", true},
    };
    Moon present(Date::now().timeIntervalSince1970());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both stored bounds are removed directly, so each case starts with no cycle stored.
        foundation::Preferences::standard().removeObjectForKey("kMorvaneTarotStatsCycleStart");
        foundation::Preferences::standard().removeObjectForKey("kMorvaneTarotStatsCycleEnd");
        if (c.storedStart) {
            UserDefaults::setTarotStatsCycleStart(localDate(*c.storedStart));
            UserDefaults::setTarotStatsCycleEnd(localDate(*c.storedEnd));
        }
        TarotUserStats& stats = loadedStats();
        Date start = c.kept ? localDate(*c.storedStart) : present.startNewMoon;
        EXPECT_EQ(stats.currentCycleStartPoint(), start.timeIntervalSince1970());
        EXPECT_EQ(UserDefaults::getTarotStatsCycleStart(), start);
        if (!c.kept) {
            EXPECT_EQ(UserDefaults::getTarotStatsCycleEnd(), present.endNewMoon);
            EXPECT_EQ(UserDefaults::getTarotStatsCycleFullMoon(), present.fullMoon);
        }
    }
}

// A This Month Only reset deletes every log, including a past-cycle log that has not been folded
// yet, and keeps the history at 22x3. An All Stats reset deletes the history too, which leaves the
// folder empty.
TEST_F(CardStatisticsTest, ResetsDeleteTheLogsAndOnRequestTheHistory) {
    struct Case {
        bool all;
        std::vector<std::string> left;
        const char* allTime;
    };
    const Case cases[] = {{false, {TarotUserStats::historyFileName}, "22/1x3"}, {true, {}, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.all ? "All Stats" : "This Month Only");
        FileManager::removeItem(statsFolder());
        FileManager::createDirectories(statsFolder());
        writeHistory(statsFolder(), 22, 3);
        writeLog(statsFolder(), thisCycle, Json::array({record(5, 2, thisCycle)}));
        TarotUserStats& stats = loadedStats();
        // A past cycle's log that no load has folded yet goes as well.
        writeLog(statsFolder(), lastCycle, Json::array({record(7, 2, lastCycle)}));
        TarotUserStats::resetUserCardStats(c.all);
        settle();
        EXPECT_EQ(filesIn(statsFolder()), c.left);
        EXPECT_EQ(current(stats), "");
        EXPECT_EQ(allTime(stats), c.allTime);
    }
}

// sortCardStatsObject puts more appearances first and then the later lastSeen. Equal entries give
// false in both directions, as a sort comparator needs.
TEST_F(CardStatisticsTest, TrendsListMoreAppearancesFirstThenTheLatestSeen) {
    auto entry = [](unsigned appearances, double lastSeen) {
        TarotCardStats stats;
        stats.appearances = appearances;
        stats.lastSeen = lastSeen;
        return stats;
    };
    struct Case {
        TarotCardStats left;
        TarotCardStats right;
        bool leftFirst;
    };
    const Case cases[] = {
        {entry(3, 10), entry(2, 20), true},  {entry(2, 20), entry(3, 10), false},
        {entry(2, 20), entry(2, 10), true},  {entry(2, 10), entry(2, 20), false},
        {entry(2, 10), entry(2, 10), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TarotUserStats::sortCardStatsObject(c.left, c.right), c.leftFirst);
    }
}

// Runs the fold in the iCloud folder. The load counts the history and the logs once and deletes
// old.stats and the empty-array log. After about two seconds the folded history is written and the
// old log deleted, and the reset that follows finds the same tables.
TEST_F(CardStatisticsTest, ICloudDocumentsAreCountedOnceAndFolded) {
    useICloud(true);
    writeHistory(cloudFolder(), 22, 3);
    ASSERT_TRUE(FileManager::writeFileAtomically(cloudFolder() / "old.stats", "{}"));
    std::string old =
        writeLog(cloudFolder(), lastCycle, Json::array({record(22, 5, lastCycle), record(5, 2, lastCycle)}));
    std::string recent = writeLog(cloudFolder(), thisCycle, Json::array({record(5, 2, thisCycle)}));
    ASSERT_TRUE(FileManager::writeFileAtomically(cloudFolder() / "1496000004.clog", "[]"));
    listCloudDocuments();

    TarotUserStats& stats = loadedStats();
    auto& front = TarotCloudFileManager::getInstance();
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Posting the file-list notification for both document types gives the store the listed
    // documents, as an update from the cloud would.
    for (const char* type : {"clog", "stats"}) {
        center.post(TarotCloudFileManager::keyForNotificationOfFileOfTypeUpdate(type),
                    *front.fileNamesForType(type));
    }
    settle();
    EXPECT_EQ(current(stats), "5/1x1");
    EXPECT_EQ(allTime(stats), "22/1x4 5/1x2") << "history and logs each counted once";
    EXPECT_FALSE(FileManager::fileExists(cloudFolder() / "old.stats"));
    EXPECT_FALSE(FileManager::fileExists(cloudFolder() / "1496000004.clog"));

    advance(2.1); // the fold, then the deletion notices
    EXPECT_EQ(historyText(readJson(cloudFolder() / TarotUserStats::historyFileName)), "22x4 5x1");
    EXPECT_FALSE(FileManager::fileExists(cloudFolder() / old));
    listCloudDocuments();
    advance(2.1); // the reset after the deletions
    EXPECT_EQ(current(stats), "5/1x1");
    EXPECT_EQ(allTime(stats), "22/1x4 5/1x2");

    // The new draw reaches the tables only after its document is listed and fetched.
    TarotUserStats::logCards({card(9, 1, 9)});
    settle(); // the new document is listed, announced and fetched
    listCloudDocuments();
    EXPECT_EQ(current(stats), "9/1x1 5/1x1");

    // A full reset empties the cloud folder once the deletions are listed and the delays have
    // passed.
    TarotUserStats::resetUserCardStats(true);
    settle();
    listCloudDocuments();
    advance(2.1);
    EXPECT_EQ(filesIn(cloudFolder()), std::vector<std::string>{});
    EXPECT_EQ(allTime(stats), "");
    // Turning iCloud off and reloading puts the singleton back on the local folder for the tests
    // that follow.
    UserDefaults::saveIsiCloudOn(false);
    stats.reset();
    settle();
}

// Like the local case, but the fold is written after a delay. Each case uses a new log date, so
// its name has not been folded before.
TEST_F(CardStatisticsTest, AnUnreadableICloudHistoryIsKeptAsideAndTheFoldStartsANewOne) {
    useICloud(true);
    const std::string aside = std::string(TarotUserStats::historyFileName) + ".unreadable";
    const struct {
        const char* name;
        const char* contents;
        bool earlierAside;
        std::string keptAs;
        // A log of a name no other case uses: a folded log's name stays known for the store's life.
        const char* drawn;
    } cases[] = {
        {"not JSON", "{\"records\": [", false, aside, "2017-05-04 12:00:00"},
        {"not an object", "[1, 2]", false, aside, "2017-05-05 12:00:00"},
        {"an earlier one kept already", "garbage", true, aside + "-2", "2017-05-06 12:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The files are removed one by one and the listing refreshed, so the store sees an empty
        // cloud folder.
        for (const std::string& name : filesIn(cloudFolder())) {
            FileManager::removeItem(cloudFolder() / name);
        }
        listCloudDocuments();
        if (c.earlierAside) {
            ASSERT_TRUE(FileManager::writeFileAtomically(cloudFolder() / aside, "earlier"));
        }
        ASSERT_TRUE(
            FileManager::writeFileAtomically(cloudFolder() / TarotUserStats::historyFileName, c.contents));
        std::string old = writeLog(cloudFolder(), c.drawn, Json::array({record(22, 5, c.drawn)}));
        listCloudDocuments();

        TarotUserStats& stats = loadedStats();
        settle();
        EXPECT_EQ(FileManager::readFile(cloudFolder() / c.keptAs), std::string(c.contents))
            << "kept byte for byte";
        if (c.earlierAside) {
            EXPECT_EQ(FileManager::readFile(cloudFolder() / aside), std::string("earlier"));
        }
        EXPECT_TRUE(container.logged("kept " + std::string(TarotUserStats::historyFileName) + " aside as " +
                                     c.keptAs));
        EXPECT_EQ(allTime(stats), "22/1x1");

        advance(2.1); // the fold
        EXPECT_EQ(historyText(readJson(cloudFolder() / TarotUserStats::historyFileName)), "22x1");
        EXPECT_FALSE(FileManager::fileExists(cloudFolder() / old));
        listCloudDocuments();
        advance(2.1); // the reset after the deletions
        EXPECT_EQ(allTime(stats), "22/1x1");
        // The aside is still untouched after the fold and the reset that follows it.
        EXPECT_EQ(FileManager::readFile(cloudFolder() / c.keptAs), std::string(c.contents));
    }
    UserDefaults::saveIsiCloudOn(false);
    TarotUserStats::getInstance().reset();
    settle();
}

// Another device's fold wrote a history that names the old log as folded but left the log in
// place. In either arrival order, the load must count 22 and 5 from the history only, delete the
// log, and leave the history unchanged.
TEST_F(CardStatisticsTest, ICloudLogsThatAStoppedFoldLeftAreNotCountedAgain) {
    useICloud(true);
    const Json oldDraw = Json::array({record(22, 5, lastCycle), record(5, 2, lastCycle)});
    for (bool historyFirst : {false, true}) {
        SCOPED_TRACE(historyFirst ? "the history arrives first" : "the logs arrive first");
        for (const std::string& name : filesIn(cloudFolder())) {
            FileManager::removeItem(cloudFolder() / name);
        }
        listCloudDocuments();
        std::string old = writeLog(cloudFolder(), lastCycle, oldDraw);
        writeLog(cloudFolder(), thisCycle, Json::array({record(5, 2, thisCycle)}));
        // The history another device's fold wrote before it was stopped: it holds the old log.
        Json history = {{"timestamp", "0"}, {"records", Json::array()}, {"folded", {old}}};
        // History records drop the timestamp and carry lastseen and appearances instead, in the
        // same layout writeHistory uses.
        for (const auto& [id, suite, appearances] : {std::tuple{22, 5, 4}, std::tuple{5, 2, 1}}) {
            Json item = record(id, suite, lastCycle);
            item.erase("timestamp");
            item["lastseen"] = "1493640000";
            item["appearances"] = std::to_string(appearances);
            history["records"].push_back(item);
        }
        auto writeHistoryFile = [&] {
            ASSERT_TRUE(FileManager::writeFileAtomically(cloudFolder() / TarotUserStats::historyFileName,
                                                         foundation::dumpJson(history)));
        };
        if (historyFirst) {
            writeHistoryFile();
        }
        listCloudDocuments();
        TarotUserStats& stats = loadedStats();
        if (!historyFirst) {
            writeHistoryFile();
            listCloudDocuments();
        }
        settle();
        EXPECT_EQ(current(stats), "5/1x1");
        EXPECT_EQ(allTime(stats), "22/1x4 5/1x2");
        listCloudDocuments();
        advance(2.1); // the reset after the deletion
        EXPECT_FALSE(FileManager::fileExists(cloudFolder() / old));
        EXPECT_EQ(allTime(stats), "22/1x4 5/1x2");
        EXPECT_EQ(readJson(cloudFolder() / TarotUserStats::historyFileName), history) << "no fold was needed";
    }
    UserDefaults::saveIsiCloudOn(false);
    TarotUserStats::getInstance().reset();
    settle();
}

} // namespace
