/*
 * Tests for the saved-spread store: drawing spreads, writing them as JSON files named by their
 * creation second, reading them back, and loading a folder of them into the shared TarotSpreads
 * singleton. Each test uses SavedSpreadsTest, which builds the singleton up front. A test lays out
 * its files, then calls freshStore so the store reloads from them. After each step that starts
 * background work, it calls settle or waitForWrites before checking the store or the files. The
 * tests also cover the order of disk flushes, refused and failed writes, the hundred-spread load
 * limit, cancelled loads, uploads from the service, cloud documents and the merging of update
 * announcements.
 */
#include "app/TarotCloudFileManager.h"
#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"
#include "spreads/UserSpreads.h"
#include "tests/DiskFlushes.h"
#include "tests/spreads/SpreadStoreFixture.h"

#include <algorithm>
#include <csignal>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/resource.h>
#include <thread>

namespace fs = std::filesystem;
using foundation::Date;
using foundation::FileManager;
using foundation::Json;

namespace {

// Fixture that adds helpers for drawing, saving and reading spreads against the shared store; the
// container, folders, linkCalls and popUps it uses come from SpreadStoreTest.
class SavedSpreadsTest : public SpreadStoreTest {
  protected:
    // The shared store is built once per process, in whichever test asks first: let that happen
    // before a test lays out its files, so that only the test's own reset reads them.
    SavedSpreadsTest() {
        TarotSpreads::getInstance();
        settle();
        // The first load may already have made link calls, such as its saved count; clearing them
        // keeps those calls out of every test's own counts.
        linkCalls.clear();
    }

    // The shared store, read again from this test's container.
    static TarotSpreads& freshStore() {
        // reset returns the same singleton, so a reference taken earlier in a test sees the
        // reloaded list too.
        TarotSpreads& store = TarotSpreads::getInstance().reset();
        settle();
        return store;
    }
    // Every drawn spread and every parsed card list in these tests uses the deck with ID 1.
    static std::shared_ptr<TarotDeck> builtInDeck() { return TarotDecks::getInstance().getDeckWithID(1); }

    // Bare file names, without their folder, so expectations do not depend on the container's
    // path; the order is that of store.spreads(), which the tests below expect to be newest first.
    static std::vector<std::string> loadedNames(const TarotSpreads& store) {
        std::vector<std::string> names;
        for (const auto& spread : store.spreads()) {
            names.push_back(fs::path(spread->filename).filename().string());
        }
        return names;
    }

    // A drawn spread of the template with these cards.
    static std::shared_ptr<UserSpread> drawnSpread(unsigned templateID, const std::string& cards) {
        auto spreadTemplate = SpreadTemplate::initWithDeck(templateID, builtInDeck());
        // gtest's ASSERT macros only work in void functions, so an unknown template is reported
        // here with EXPECT_TRUE.
        EXPECT_TRUE(spreadTemplate);
        auto spread = UserSpreads::createUsersSpread(*spreadTemplate, builtInDeck());
        // The template's own cards are replaced by the parsed list, so the test decides exactly
        // which cards and reversals get saved.
        spread->cards = UserSpread::extractTarotCardsFromString(cards, builtInDeck());
        return spread;
    }
    // Draws and saves in one step and counts a failed save as a test failure; afterwards
    // savedObject holds the stored record.
    static std::shared_ptr<UserSpread> savedSpread(unsigned templateID, const std::string& cards) {
        auto spread = drawnSpread(templateID, cards);
        EXPECT_TRUE(spread->saveTofile());
        return spread;
    }

    // The file once the store's writes of it have landed.
    static Json landedFile(const fs::path& file) {
        // Saves and attribute updates write off the calling thread, so reading before
        // waitForWrites could return the file's previous bytes.
        TarotSpreads::waitForWrites();
        return readJson(file);
    }
    static Json savedFile(const std::shared_ptr<UserSpread>& spread) {
        return landedFile(spread->savedObject->filename);
    }
};

// Writes cards as space-separated IDs with "r" after each reversed one, e.g. 5, reversed 17 and 80
// give "5 17r 80". This form differs from the saved CSV, so each case shows the parsing and the
// writing separately.
std::string cardList(const std::vector<std::shared_ptr<TarotCard>>& cards) {
    std::string text;
    for (const auto& card : cards) {
        text += (text.empty() ? "" : " ") + std::to_string(card->cardID) + (card->reversed ? "r" : "");
    }
    return text;
}

TEST_F(SavedSpreadsTest, CardTextsTurnIntoCardsAndBack) {
    struct Case {
        std::string text;
        std::string cards;
        std::string written;
    };
    // Each row gives the text, the cards it parses to and the CSV written back. A leading minus
    // means reversed and a leading space is accepted. An item that is not a number, such as "x",
    // becomes card 0. Values outside the integer range also become card 0 and keep only their sign
    // as a reversal. Writing drops the sign of card 0, so "0r" comes back as "0".
    const Case cases[] = {
        {"5,-17,80", "5 17r 80", "5,-17,80"},
        {"", "", ""},
        {"22", "22", "22"},
        {"5,x,7", "5 0 7", "5,0,7"},
        {" 45,-100", "45 100r", "45,-100"},
        {"-9223372036854775808,4294967301,-99999999999999999999", "0r 0 0r", "0,0,0"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the input text of its case.
        SCOPED_TRACE(c.text);
        auto cards = UserSpread::extractTarotCardsFromString(c.text, builtInDeck());
        EXPECT_EQ(cardList(cards), c.cards);
        EXPECT_EQ(UserSpreads::cardsInCSVStringFormat(cards), c.written);
    }
}

TEST_F(SavedSpreadsTest, DrawnSpreadIsStoredAsANewFileAndReadBack) {
    freshStore();
    // The reversed-cards setting is on for both saves below.
    UserDefaults::saveTarotReversedCards(true);
    auto spread = drawnSpread(312, "5,-17,80");
    auto drawnAt = Date::now();
    // Moving the shared clock 90 seconds between drawing and saving lets the checks tell which of
    // the two times each field records.
    foundation::Clock::shared().advance(90);
    ASSERT_TRUE(spread->saveTofile());
    // Saved under the same setting but with no reversed card, to show that the file's reversals
    // flag follows the cards.
    auto upright = savedSpread(312, "5,17");

    Json file = savedFile(spread);
    // The name comes from the save time, the clock as it stands after the advance.
    EXPECT_EQ(fs::path(spread->savedObject->filename).filename(),
              TarotSpreads::fileNameForSpread(Date::now()));
    EXPECT_EQ(file["cards"], "5,-17,80");
    EXPECT_EQ(file["reversals"], true);
    EXPECT_TRUE(spread->reversals);
    // A fresh spread has no web id, reference, notes or readings, and each is written as empty
    // text rather than left out.
    EXPECT_EQ(file["id"], "");
    EXPECT_EQ(file["reference"], "");
    EXPECT_EQ(file["notes"], "");
    EXPECT_EQ(file["readings"], "");
    // Size and category are the template's: 10 cards, category 3 for template 312.
    EXPECT_EQ(file["size"], 10);
    EXPECT_EQ(file["category"], 3);
    EXPECT_EQ(file["created"], TarotSpreads::recordDateText(Date::now()))
        << "saved time, not the time of drawing";
    EXPECT_EQ(file["edited"], file["created"]);
    // In memory the spread keeps its drawing time, while the file's created field holds the saving
    // time.
    EXPECT_EQ(spread->created, drawnAt.timeIntervalSince1970());
    EXPECT_EQ(savedFile(upright)["reversals"], false) << "the reversed-cards setting alone reverses nothing";

    // Round trip: the file is parsed into a record and a UserSpread is built from it.
    auto back =
        UserSpread::initWithSavedSpread(TarotSpreads::parseSavedSpreadFile(spread->savedObject->filename));
    EXPECT_EQ(cardList(back->cards), "5 17r 80");
    EXPECT_TRUE(back->reversals);
    EXPECT_FALSE(back->readings) << "no readings text, no readings list";
    // An empty numerology text reads as a list holding one empty string.
    EXPECT_EQ(back->numerology, std::vector<std::string>{""});
}

TEST_F(SavedSpreadsTest, SpreadsSavedInTheSameSecondEachKeepAFileOfTheirOwn) {
    TarotSpreads& store = freshStore();
    auto first = savedSpread(312, "1,2,3");
    auto second = savedSpread(312, "4,5,6");
    auto third = savedSpread(312, "7,8,9");
    // now is the first save's second. The clock does not move, so each later save in the same
    // second takes the next free second: now + 1, then now + 2.
    double now = Date::now().timeIntervalSince1970();
    EXPECT_EQ(second->savedObject->created.timeIntervalSince1970(), now + 1);
    EXPECT_EQ(third->savedObject->created.timeIntervalSince1970(), now + 2);
    // The store lists names newest first, so the third save leads.
    EXPECT_EQ(loadedNames(store), (std::vector<std::string>{TarotSpreads::fileNameForSpread(Date(now + 2)),
                                                            TarotSpreads::fileNameForSpread(Date(now + 1)),
                                                            TarotSpreads::fileNameForSpread(Date(now))}));
    EXPECT_EQ(savedFile(second)["created"], TarotSpreads::recordDateText(Date(now + 1)))
        << "the name stays the creation second, so the service's copy maps back to it";

    // A change to the second spread and the deletion of the third must leave the first spread's
    // file as it was, with empty notes.
    second->updateNotes("mine");
    store.deleteSpread(third->savedObject);
    Json firstFile = savedFile(first);
    EXPECT_EQ(firstFile["cards"], "1,2,3");
    EXPECT_EQ(firstFile["notes"], "");
    EXPECT_EQ(savedFile(second)["notes"], "mine");
    EXPECT_EQ(filesIn(spreadsFolder()).size(), 2u);
}

// A drawn spread's new file replaces nothing: the save answers once the file is whole in place,
// and the file and its folder reach the disk afterwards, off the thread that saved. A change
// replaces a good file: its bytes reach the disk before they take the old file's place, and both
// come after the save, off the thread that saved, as does the folder's flush that makes the rename
// last.
TEST_F(SavedSpreadsTest, ANewSpreadAndAChangeReachTheDiskAfterTheirSaves) {
    using ::testing::AllOf;
    using ::testing::Contains;
    using ::testing::Not;
    freshStore();
    // Other threads' writers may free inodes that the new file then takes, with their flushes:
    // only the saving thread's flushes and the presence of another's tell.
    const std::thread::id saver = std::this_thread::get_id();
    // Holds when the saving thread made no flush of the path and at least one other thread did.
    const auto flushedAfterwards = AllOf(Not(Contains(saver)), Contains(Not(saver)));
    // Clears the record so that only this save's flushes are counted.
    DiskFlushes::clear();
    auto spread = savedSpread(312, "1,2,3");
    const fs::path file = spread->savedObject->filename;
    EXPECT_EQ(savedFile(spread)["cards"], "1,2,3");
    // Lets the background flushes run before their record is read.
    settle();
    EXPECT_THAT(DiskFlushes::flushersOf(file), flushedAfterwards);
    EXPECT_THAT(DiskFlushes::flushersOf(spreadsFolder()), flushedAfterwards);

    // Clears the record again so the change's flushes are told apart from the first save's.
    DiskFlushes::clear();
    spread->updateNotes("written through");
    settle();
    EXPECT_EQ(savedFile(spread)["notes"], "written through");
    EXPECT_THAT(DiskFlushes::flushersOf(file), flushedAfterwards) << "the new bytes' flush";
    EXPECT_THAT(DiskFlushes::flushersOf(spreadsFolder()), flushedAfterwards) << "the rename's flush";
}

// While the disk is busy (the spreads folder's flushes held here) every change and delete is in
// the folder as it answers, what an end of the app leaves, with no temporary beside the files, and
// a load started meanwhile reads them.
TEST_F(SavedSpreadsTest, ChangesAndDeletesAreInTheFolderBeforeTheirFlushesAndALoadReadsThem) {
    TarotSpreads& store = freshStore();
    auto changed = savedSpread(312, "1,2,3");
    auto deleted = savedSpread(312, "4,5,6");
    // The two saves' own flushes finish first, so the hold below catches only the flushes that
    // follow the changes and the delete.
    settle();
    const fs::path deletedFile = deleted->savedObject->filename;
    const std::string changedName = fs::path(changed->savedObject->filename).filename();
    // Fulfilled when the first held flush of the folder begins, which shows the checks inside the
    // block run while that flush is still pending.
    std::promise<void> flushing;
    {
        // The hold's callback can run for each flush of the folder, and a std::promise may be set
        // only once (a second set_value throws), hence call_once.
        std::once_flag first;
        DiskFlushes::Hold hold(spreadsFolder(),
                               [&] { std::call_once(first, [&flushing] { flushing.set_value(); }); });
        changed->updateNotes("first");
        // Two changes in a row: the file must hold both, so the second write builds on the first.
        changed->updateQuestionOnly("second");
        // A change made just before a delete must not bring the deleted file back.
        deleted->updateNotes("before its delete");
        store.deleteSpread(deleted->savedObject);
        // Blocks until a flush of the folder has started and is being held.
        flushing.get_future().wait();
        const Json file = readJson(changed->savedObject->filename);
        EXPECT_EQ(file["notes"], "first");
        EXPECT_EQ(file["question"], "second");
        EXPECT_FALSE(FileManager::fileExists(deletedFile));
        EXPECT_EQ(FileManager::contentsOfDirectory(spreadsFolder()), std::vector<std::string>{changedName})
            << "no temporary is left";
        // Starts a load while the folder's flushes are still held.
        store.reset();
    }
    // The hold has ended with its scope; settle lets the held flushes and the load finish.
    settle();
    EXPECT_FALSE(FileManager::fileExists(deletedFile));
    ASSERT_EQ(loadedNames(store), std::vector<std::string>{changedName});
    EXPECT_EQ(store.spreads().front()->notes, "first") << "the load read the change";
    EXPECT_EQ(store.spreads().front()->question, "second");
}

TEST_F(SavedSpreadsTest, ARefusedSaveLeavesTheSpreadUnlinked) {
    TarotSpreads& store = freshStore();
    // The spreads folder is replaced by an ordinary file, so the store cannot create its
    // directory.
    FileManager::removeItem(spreadsFolder());
    ASSERT_TRUE(FileManager::writeFileAtomically(spreadsFolder(), "not a folder"));
    auto spread = drawnSpread(312, "1,2,3");
    EXPECT_FALSE(spread->saveTofile());
    // The failed save links nothing: the spread has no record and the store lists nothing.
    EXPECT_FALSE(spread->savedObject);
    EXPECT_TRUE(store.spreads().empty());
    // Changes still apply in memory even though there is no file to write.
    spread->updateNotes("kept in memory only");
    EXPECT_EQ(spread->notes, "kept in memory only");
    EXPECT_TRUE(container.logged("Failed to create Tarot Spreads directory"));
}

// Files cannot grow while it lives, as on a full disk; permissions would not stop a test run as root.
class FullDisk {
  public:
    // Saves the current file-size limit and ignores SIGXFSZ, so that a write past the limit fails
    // with an error instead of ending the process. It then sets the soft limit to zero, so any
    // write that grows a file fails.
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    // Puts back the saved limit and the previous signal handler.
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    // Not copyable, so the saved limit is put back by one object only.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(SavedSpreadsTest, ASaveThatCannotBeWrittenAnswersFailure) {
    TarotSpreads& store = freshStore();
    auto kept = savedSpread(312, "1,2,3");
    auto spread = drawnSpread(312, "4,5,6");
    {
        FullDisk full;
        // Inside the limit both a new save and a rewrite of an existing spread must fail.
        EXPECT_FALSE(spread->saveTofile());
        EXPECT_FALSE(TarotSpreads::saveEdits(kept->savedObject));
    }
    // After the failures the new spread stays unlinked, and the store and the folder hold only the
    // kept spread, with no partial file beside it.
    EXPECT_FALSE(spread->savedObject);
    EXPECT_EQ(loadedNames(store), std::vector<std::string>{fs::path(kept->savedObject->filename).filename()});
    EXPECT_EQ(filesIn(spreadsFolder()),
              std::vector<std::string>{fs::path(kept->savedObject->filename).filename()});
    // The failed rewrite left the kept spread's old content in place.
    EXPECT_EQ(savedFile(kept)["cards"], "1,2,3");
    EXPECT_TRUE(container.logged("could not write"));

    EXPECT_TRUE(spread->saveTofile()) << "a later save with room to write succeeds";
    EXPECT_EQ(filesIn(spreadsFolder()).size(), 2u);
}

TEST_F(SavedSpreadsTest, RecordsReadTheServicesFormsAndKeepUnknownKeys) {
    struct Case {
        const char* what;
        Json changes;
        std::uint32_t webid;
        std::optional<std::string> readings;
    };
    // Each row changes one key of a record and gives the web id and readings expected. An id given
    // as text or as a number reads as 42, while an empty, null or nested id reads as 0. Numeric
    // readings become text, with a fraction cut down (5.7 gives "5"), and an array gives no
    // readings at all. The edit-time row is checked through lastEdit against the record parsed
    // directly.
    const Case cases[] = {
        {"id as text", {{"id", "42"}}, 42, ""},
        {"id as number", {{"id", 42}}, 42, ""},
        {"empty id", {{"id", ""}}, 0, ""},
        {"null id", {{"id", nullptr}}, 0, ""},
        {"readings as number", {{"readings", 5}}, 0, "5"},
        {"readings as text", {{"readings", "12,7"}}, 0, "12,7"},
        {"readings as a fraction", {{"readings", 5.7}}, 0, "5"},
        {"readings of another kind", {{"readings", Json::array({1})}}, 0, std::nullopt},
        {"id nested in an object", {{"id", {{"id", 42}}}}, 0, ""},
        {"an edit time of its own", {{"edited", "2017-06-15 08:00:00"}}, 0, ""},
    };
    // Records made in the app and records loaded from their files must read alike.
    TarotSpreads& store = freshStore();
    // The files are written a minute apart, so each has its own name and created time, which the
    // second loop uses to find it.
    const Date first = Date::now();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        writeSpread(spreadsFolder(), first.addingTimeInterval(60.0 * static_cast<double>(i)),
                    cases[i].changes);
    }
    // One reset reads every case's file together.
    store.reset();
    settle();
    ASSERT_EQ(store.spreads().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const Date created = first.addingTimeInterval(60.0 * static_cast<double>(i));
        // made is parsed straight from the record and loaded comes from its file; the loop below
        // holds both to the same expectations.
        const auto made = TarotSpreads::parseSpreadDictionary(spreadRecord(created, c.changes));
        const auto loaded = *std::find_if(store.spreads().begin(), store.spreads().end(),
                                          [&](const auto& spread) { return spread->created == created; });
        for (const auto& spread : {made, loaded}) {
            EXPECT_EQ(spread->webid, c.webid);
            EXPECT_EQ(spread->readings, c.readings);
            EXPECT_EQ(spread->cards, "5,-17,80");
            EXPECT_EQ(spread->created, created);
            EXPECT_EQ(spread->lastEdit, made->lastEdit);
        }
        // Writing each spread back as a dictionary must give the same result for both, so loading
        // from a file loses nothing.
        EXPECT_EQ(loaded->dictionary(), made->dictionary());
    }

    // Second part: the folder is emptied and one file carrying the unknown key "server" is
    // written.
    freshStore();
    for (const auto& name : filesIn(spreadsFolder())) {
        fs::remove(spreadsFolder() / name);
    }
    writeSpread(spreadsFolder(), Date::now(), {{"server", "kept"}});
    store.reset();
    settle();
    ASSERT_EQ(store.spreads().size(), 1u);
    // Saving an absent question rewrites the file: the unknown key must survive, and the question
    // is written as empty text.
    TarotSpreads::saveAttributeQuestion(store.spreads()[0], std::nullopt);
    Json file = landedFile(store.spreads()[0]->filename);
    EXPECT_EQ(file["server"], "kept");
    EXPECT_EQ(file["question"], "");
}

TEST_F(SavedSpreadsTest, UnreadableSpreadFilesAreSkippedAndKept) {
    // The notes value nests arrays maximumJsonDepth deep inside the outer object, so the parse
    // exceeds the depth limit and the file cannot be read.
    const std::string deep =
        "{\"cards\": \"1\", \"notes\": " + std::string(foundation::maximumJsonDepth, '[') +
        std::string(foundation::maximumJsonDepth, ']') + "}";
    const std::string good = writeSpread(spreadsFolder(), Date::now());
    // Date(1) gives a name that sorts as the oldest spread.
    const std::string bad = TarotSpreads::fileNameForSpread(Date(1));
    ASSERT_TRUE(FileManager::writeFileAtomically(spreadsFolder() / bad, deep));
    TarotSpreads& store = freshStore();
    EXPECT_EQ(loadedNames(store), (std::vector<std::string>{good}));
    // The skipped file is left in place byte for byte.
    EXPECT_EQ(FileManager::readFile(spreadsFolder() / bad), deep);
    EXPECT_TRUE(container.logged("skipped the unreadable spread " + bad));
}

TEST_F(SavedSpreadsTest, AttributeSavesRewriteTheFileButNotItsNameOrCreation) {
    TarotSpreads& store = freshStore();
    auto spread = savedSpread(312, "1,2,3")->savedObject;
    std::string filename = spread->filename;
    // An hour passes, so the edit time differs from the creation time.
    foundation::Clock::shared().advance(3600);

    TarotSpreads::saveAttributeNotes(spread, "a note");
    Json file = landedFile(filename);
    EXPECT_EQ(file["notes"], "a note");
    EXPECT_EQ(file["edited"], TarotSpreads::recordDateText(Date::now()));
    EXPECT_NE(file["created"], file["edited"]);
    EXPECT_EQ(spread->filename, filename);

    std::vector<std::string> readings;
    // Adds reading 12, then 7, then 12 again; the list grows in order and a repeated ID is not
    // added.
    for (unsigned id : {12u, 7u, 12u}) {
        TarotSpreads::updateSpreadAddReading(spread, id);
        readings.push_back(landedFile(filename)["readings"]);
    }
    EXPECT_EQ(readings, (std::vector<std::string>{"12", "12,7", "12,7"})) << "a reading is listed once";

    // The web id is stored as text, and an absent reference is written as empty text and cleared
    // in memory.
    TarotSpreads::saveAttributeWebid(spread, 901);
    TarotSpreads::saveAttributeWebReference(spread, std::nullopt);
    file = landedFile(filename);
    EXPECT_EQ(file["id"], "901");
    EXPECT_EQ(file["reference"], "");
    EXPECT_FALSE(spread->reference);

    // The service's fields are written to the file, except category, which keeps the local value;
    // the in-memory spread is not updated from them.
    TarotSpreads::saveUpdatesFromWebsite(spread,
                                         {{"id", "901"}, {"category", 8}, {"notes", "from the service"}});
    file = landedFile(filename);
    EXPECT_EQ(file["category"], 3) << "the local category stays";
    EXPECT_EQ(file["notes"], "from the service");
    EXPECT_EQ(spread->notes, "a note") << "the fields are not read again";
    EXPECT_EQ(store.spreads().size(), 1u);
}

TEST_F(SavedSpreadsTest, TheSampleCanBeDeletedButNeverChanged) {
    // With the cloud off, a store built on its own, apart from the singleton, lists only the
    // bundled sample.
    UserDefaults::saveIsiCloudOn(false);
    auto store = std::make_unique<TarotSpreads>();
    settle();
    ASSERT_EQ(store->spreads().size(), 1u);
    auto sample = store->spreads()[0];
    EXPECT_EQ(sample->filename, "sample.spread");
    EXPECT_EQ(store->getReadingSpreads(1), TarotSpreads::SpreadList{sample});
    // Loading links the sample to its reading exactly once.
    EXPECT_EQ(std::count(linkCalls.begin(), linkCalls.end(), "sample reading"), 1);

    std::string notes = sample->notes;
    // Changes to the sample are ignored: its notes stay, its readings stay "1", and nothing is
    // written to the spreads folder.
    TarotSpreads::saveAttributeNotes(sample, "changed");
    TarotSpreads::updateSpreadAddReading(sample, 4);
    EXPECT_EQ(sample->notes, notes);
    EXPECT_EQ(sample->readings, "1");
    EXPECT_TRUE(filesIn(spreadsFolder()).empty());

    // Deleting the sample records that in the user defaults, which keeps it out of the new store
    // built below.
    store->deleteSpread(sample);
    EXPECT_TRUE(store->spreads().empty());
    EXPECT_TRUE(UserDefaults::getSampleSpreadDeleted());
    settle();
    store = std::make_unique<TarotSpreads>();
    settle();
    EXPECT_TRUE(store->spreads().empty()) << "once deleted, the sample stays away";
}

TEST_F(SavedSpreadsTest, TheLoadLimitKeepsTheNewestHundred) {
    struct Case {
        int files;
        bool limitOn;
        std::size_t loaded;
        std::size_t excess;
    };
    // Each row gives the number of files, whether the limit is on, and the expected counts of
    // loaded and excess files.
    const Case cases[] = {
        {100, true, 100, 0}, {101, true, 100, 1}, {130, true, 100, 30}, {101, false, 101, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.files) + (c.limitOn ? " limited" : " unlimited"));
        // The folder is removed before each case so files do not carry over between cases.
        FileManager::removeItem(spreadsFolder());
        UserDefaults::saveTarotSpreadLimitSavedList(c.limitOn);
        // Nine-digit names are older than every ten-digit one, whatever their text order.
        writeSpread(spreadsFolder(), Date(999999999));
        for (int i = 1; i < c.files; ++i) {
            // The other files are a minute apart from 1000000000, so once there are more than a
            // hundred the file for 999999999 is always among the excess.
            writeSpread(spreadsFolder(), Date(1000000000 + i * 60));
        }
        TarotSpreads& store = freshStore();
        EXPECT_EQ(store.spreads().size(), c.loaded);
        ASSERT_EQ(store.excess().size(), c.excess);
        if (c.excess > 0) {
            // The excess list ends with the oldest file.
            EXPECT_EQ(fs::path(store.excess().back()).filename(), "999999999.spread");
        }
        EXPECT_GT(store.spreads().front()->created, store.spreads().back()->created) << "newest first";
        // The load's last link call reports the number of spreads loaded.
        EXPECT_EQ(linkCalls.back(), "spreads " + std::to_string(c.loaded));
    }
}

// Names the store did not give (copied in, renamed) take their place by their digits, as the
// usual names do.
TEST_F(SavedSpreadsTest, TheNewestHundredAreChosenByNumberWhateverTheNames) {
    UserDefaults::saveTarotSpreadLimitSavedList(true);
    std::vector<std::string> names;
    for (int i = 0; i < 110; ++i) {
        names.push_back(
            fs::path(writeSpread(spreadsFolder(), Date(1000000000 + i * 60))).filename().string());
    }
    // Four copies of one regular file under unusual names join the 110 regular ones.
    const std::string copy = names[5];
    for (const char* unusual :
         {"1000000300x.spread", "01000000301.spread", "99.spread", "1000000300 copy.spread"}) {
        fs::copy_file(spreadsFolder() / copy, spreadsFolder() / unusual);
        names.push_back(unusual);
    }
    // The expected order comes from the store's own comparator; everything past savedListLimit in
    // that order must be the excess, in the same order.
    std::sort(names.begin(), names.end(), TarotSpreads::isNewerFileName);

    TarotSpreads& store = freshStore();
    std::vector<std::string> excess;
    for (const std::string& file : store.excess()) {
        excess.push_back(fs::path(file).filename().string());
    }
    EXPECT_EQ(excess, std::vector<std::string>(names.begin() + TarotSpreads::savedListLimit, names.end()));
}

// A stopping app cancels the load: it installs nothing and stores no count, and no file changes.
TEST_F(SavedSpreadsTest, ACancelledLoadInstallsNothingAndKeepsEveryFile) {
    for (int i = 0; i < 5; ++i) {
        writeSpread(spreadsFolder(), Date(1400000000 + i * 60));
    }
    TarotSpreads& store = freshStore();
    // A full load sees all five files.
    ASSERT_EQ(store.loadedFiles().size(), 5u);
    linkCalls.clear();
    // Loading is cancelled before the reset, so the load that reset starts stops; loading is
    // resumed afterwards so later loads run.
    TarotSpreads::cancelLoading();
    store.reset();
    settle();
    TarotSpreads::resumeLoading();
    EXPECT_TRUE(store.loadedFiles().empty());
    EXPECT_TRUE(linkCalls.empty()) << "no saved count from a load that did not finish";
    EXPECT_EQ(filesIn(spreadsFolder()).size(), 5u);
    // After resuming, a new load runs through to the end.
    freshStore();
    EXPECT_EQ(store.loadedFiles().size(), 5u) << "a later load reads them all";
}

TEST_F(SavedSpreadsTest, TopUpFillsTheListToAHundredWithTheSampleCounted) {
    // 102 files one second apart, from 1400000000 to 1400000101.
    for (int i = 0; i < 102; ++i) {
        writeSpread(spreadsFolder(), Date(1400000000 + i));
    }
    auto store = std::make_unique<TarotSpreads>();
    settle();
    // A hundred of the files plus the sample make 101, and the two oldest files, 1400000000 and
    // 1400000001, are left in excess.
    ASSERT_EQ(store->spreads().size(), 101u) << "a hundred and the sample";
    ASSERT_EQ(store->excess().size(), 2u);
    // The top-up does nothing while the list, with the sample counted, is already full.
    store->loadExcessSpreads();
    settle();
    EXPECT_EQ(store->spreads().size(), 101u);

    // Two deletes bring the list to 99. The top-up then adds only the newer excess file,
    // 1400000001, which reaches 100 and leaves 1400000000 in excess.
    store->deleteSpread(store->spreads()[0]);
    store->deleteSpread(store->spreads()[0]);
    store->loadExcessSpreads();
    settle();
    EXPECT_EQ(store->spreads().size(), 100u);
    EXPECT_EQ(fs::path(store->spreads().back()->filename).filename(), "1400000001.spread")
        << "appended at the end";
    EXPECT_EQ(store->excess().size(), 1u);

    // The warning pops up once however often it is called, and both its text and its analytics
    // label count 101 spreads.
    store->spreadListLimitedWarning();
    store->spreadListLimitedWarning();
    ASSERT_EQ(popUps.size(), 1u) << "once per build";
    EXPECT_EQ(popUps[0].first, "Warning");
    EXPECT_TRUE(popUps[0].second.starts_with("You have a total of 101 saved spreads. A safe limit of 100 "));
    auto events = foundation::Analytics::shared().records();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().category + "/" + events.back().action + "/" + events.back().label,
              "Warning/Saved Spreads/101");
}

TEST_F(SavedSpreadsTest, ServiceSpreadsAreStoredOnceUnderTheirCreationSecond) {
    TarotSpreads& store = freshStore();
    auto present = savedSpread(312, "1,2,3");
    // A record with the same creation second as the spread already saved, so it must not make a
    // second file.
    Json created = spreadRecord(present->savedObject->created);
    // The upload holds a 2016 record, the duplicate, a record with unreadable created text, one
    // with a null created time, an item that is not a record, and the 2016 record again.
    Json uploaded = Json::array({spreadRecord(localDate("2016-01-02 03:04:05")), created,
                                 spreadRecord(Date(), {{"created", "yesterday"}}),
                                 spreadRecord(Date(), {{"created", nullptr}}), "not a spread",
                                 spreadRecord(localDate("2016-01-02 03:04:05"))});
    store.saveUploadedSpreads(uploaded);
    // Both records without a usable time are stored as "0.spread", and each repeat collapses into
    // its first file, so two new files appear and the pop-up counts 2.
    EXPECT_EQ(filesIn(spreadsFolder()),
              (std::vector<std::string>{"0.spread",
                                        TarotSpreads::fileNameForSpread(localDate("2016-01-02 03:04:05")),
                                        fs::path(present->savedObject->filename).filename().string()}));
    EXPECT_EQ(store.spreads().size(), 3u);
    ASSERT_EQ(popUps.size(), 1u);
    EXPECT_EQ(popUps[0],
              std::make_pair(std::string("Spreads Added"), std::string("2 Spreads uploaded from website.")));

    // A single record, not wrapped in an array, is accepted too.
    store.saveUploadedSpreads(spreadRecord(localDate("2016-05-06 07:08:09")));
    EXPECT_EQ(store.spreads().size(), 4u) << "a single dictionary is taken too";
}

TEST_F(SavedSpreadsTest, LoadedSpreadsAreHandedToTheReadingsAndForecasts) {
    writeSpread(spreadsFolder(), localDate("2017-06-12 08:00:00"),
                {{"type", 375},
                 {"cards", "-20"},
                 {"numerology", "3 Day"},
                 {"timescale", "2017-06-14"},
                 {"readings", "12,30"}});
    writeSpread(spreadsFolder(), localDate("2017-06-13 08:00:00"),
                {{"type", 371}, {"cards", "1,2"}, {"numerology", ""}, {"timescale", "2017-06-15"}});
    writeSpread(spreadsFolder(), localDate("2017-06-11 08:00:00"), {{"type", 312}, {"readings", "30"}});
    TarotSpreads& store = freshStore();
    // The order of the link calls is not fixed, so they are sorted before comparing.
    std::sort(linkCalls.begin(), linkCalls.end());
    EXPECT_EQ(linkCalls, (std::vector<std::string>{"readings 12,30", "readings 30", "spreads 3"}));
    // The first file's numerology makes the load write a daily-forecast record for the current
    // day, holding card 20 without its reversal sign.
    auto today = UserDefaults::getDailyForecastForDate(Date::now());
    ASSERT_TRUE(today) << "the day's forecast spread wrote today's record";
    EXPECT_EQ((*today)["kMorvaneTarotCardID"], 20);
    EXPECT_FALSE(UserDefaults::getDailyForecastForDate(Date::now().addingTimeInterval(86400)))
        << "a forecast spread without numerology writes nothing";
    // Two forecast spreads are found, newest first: the 371 file, then the 375 file.
    auto forecasts = store.savedForecastSpreads();
    ASSERT_EQ(forecasts.size(), 2u);
    EXPECT_EQ(forecasts[0].cards, (std::vector<long long>{1, 2}));
    EXPECT_EQ(forecasts[1].cards, std::vector<long long>{-20});
    EXPECT_EQ(store.getReadingSpreads(30).size(), 2u);
    // Reading 3 does not match "30".
    EXPECT_EQ(store.getReadingSpreads(3).size(), 0u) << "ids match whole";
    // Found by both type and timescale; spreads()[0] is the newest file, the 371 spread.
    EXPECT_EQ(store.getSpreadofType(371, "2017-06-15"), store.spreads()[0]);
    EXPECT_FALSE(store.getSpreadofType(375, "2017-06-15"));
    EXPECT_EQ(UserSpreads::getAllSpreadsOfType(375).size(), 1u);
    EXPECT_TRUE(UserSpreads::getAllSpreadsOfType(999).empty());
    // All three files are in category 3.
    store.sortSpreadCategories();
    EXPECT_EQ(store.categories(), std::vector<unsigned>{3});
    EXPECT_EQ(store.categoryCounter().at(3), 3u);
    EXPECT_EQ(store.getAllSpreadsInCategory(3).size(), 3u);
}

TEST_F(SavedSpreadsTest, ABurstOfChangesIsAnnouncedOnce) {
    TarotSpreads& store = freshStore();
    // Lets any announcement still pending from the first load go out before the count is taken.
    advance(2);
    int before = postsOf(TarotSpreads::updateNotification);
    // Two reloads in quick succession.
    store.reset();
    settle();
    store.reset();
    settle();
    // No announcement 0.9 seconds after the second reload, exactly one by 1.1 seconds, covering
    // both reloads.
    advance(0.9);
    EXPECT_EQ(postsOf(TarotSpreads::updateNotification), before);
    advance(0.2);
    EXPECT_EQ(postsOf(TarotSpreads::updateNotification), before + 1);
}

TEST_F(SavedSpreadsTest, AutoPickedForecastSpreadsAreNeverReversed) {
    // The reversed-cards setting is on, yet only template 312's auto-picked draws may hold
    // reversed cards.
    UserDefaults::saveTarotReversedCards(true);
    for (unsigned templateID : {371u, 375u, 312u}) {
        SCOPED_TRACE(templateID);
        auto spreadTemplate = SpreadTemplate::initWithDeck(templateID, builtInDeck());
        auto spread = UserSpreads::createUsersSpread(*spreadTemplate, builtInDeck());
        bool reversed = false;
        // Twenty draws per template, so a reversal would very likely show at least once.
        for (int draw = 0; draw < 20; ++draw) {
            spread->cardAutoPicker(*spreadTemplate);
            ASSERT_EQ(spread->cards.size(), spreadTemplate->numcards);
            for (const auto& card : spread->cards) {
                reversed = reversed || card->reversed;
            }
        }
        EXPECT_EQ(reversed, templateID == 312u);
    }
    settle();
    // Three templates with twenty draws each give 60 stats files, one per draw even when draws
    // share a second.
    EXPECT_EQ(filesIn(statsFolder()).size(), 60u) << "every draw logged, also within one second";
}

TEST_F(SavedSpreadsTest, ICloudSpreadsAreFetchedOnceAndFollowTheDocuments) {
    // A local file written before the cloud is turned on, which the cloud load must not list.
    std::string local = writeSpread(spreadsFolder(), localDate("2017-01-01 10:00:00"));
    useICloud(true);
    std::string older = writeSpread(cloudFolder(), localDate("2017-02-01 10:00:00"));
    std::string newer = writeSpread(cloudFolder(), localDate("2017-03-01 10:00:00"), {{"readings", "5"}});
    // A record with no fields under a short name.
    ASSERT_TRUE(FileManager::writeFileAtomically(cloudFolder() / "1.spread", "{}"));
    // Announces the cloud folder's document list to the store.
    listCloudDocuments();
    TarotSpreads& store = freshStore();
    // Only the cloud documents load, newest first, and the local file is not among them.
    EXPECT_EQ(loadedNames(store), (std::vector<std::string>{newer, older}));
    EXPECT_FALSE(FileManager::fileExists(cloudFolder() / "1.spread")) << "an empty record is removed";

    // A list announced while the earlier fetches are still under way fetches nothing twice.
    std::string added = writeSpread(cloudFolder(), localDate("2017-04-01 10:00:00"));
    // Starts a load, then the same list is announced once more and posted twice while its fetches
    // run.
    store.reset();
    listCloudDocuments();
    auto& center = foundation::NotificationCenter::defaultCenter();
    auto names = TarotCloudFileManager::getInstance().fileNamesForType("spread");
    center.post(TarotCloudFileManager::keyForNotificationOfFileOfTypeUpdate("spread"), *names);
    center.post(TarotCloudFileManager::keyForNotificationOfFileOfTypeUpdate("spread"), *names);
    settle();
    EXPECT_EQ(loadedNames(store), (std::vector<std::string>{added, newer, older}));
    // The spread with readings "5" is linked once by the first load and once by this one.
    EXPECT_EQ(std::count(linkCalls.begin(), linkCalls.end(), "readings 5"), 2) << "once per load";

    auto spread = savedSpread(312, "1,2");
    auto sameSecond = savedSpread(312, "3,4");
    settle();
    // With the cloud on, a saved spread's filename is a bare name, and the second save in the same
    // second takes the next second.
    EXPECT_EQ(spread->savedObject->filename, TarotSpreads::fileNameForSpread(Date::now()));
    EXPECT_EQ(sameSecond->savedObject->filename,
              TarotSpreads::fileNameForSpread(Date::now().addingTimeInterval(1)));
    // The new file lands in the cloud folder.
    EXPECT_EQ(readJson(cloudFolder() / spread->savedObject->filename)["cards"], "1,2");
    listCloudDocuments();
    // Three cloud documents plus the two new saves make five.
    EXPECT_EQ(store.spreads().size(), 5u) << "the store's own new documents are not fetched again";

    // When a document vanishes from the announced list, it is dropped from the store.
    FileManager::removeItem(cloudFolder() / older);
    listCloudDocuments();
    EXPECT_FALSE(store.findSpreadByFilename(older));
    // Deleting a cloud spread removes its document.
    store.deleteSpread(store.findSpreadByFilename(added));
    settle();
    EXPECT_FALSE(FileManager::fileExists(cloudFolder() / added));

    // With the cloud off, a reload lists the local folder again.
    UserDefaults::saveIsiCloudOn(false);
    store.reset();
    settle();
    EXPECT_EQ(loadedNames(store), std::vector<std::string>{local}) << "the local files, untouched";
}

} // namespace
