/*
 * Tests the readings store: the process-wide TarotReadings instance, the reading and reply files
 * it keeps in its folder, its write-through queue, and the events it sends an observer. Each test
 * starts from the ServiceTest fixture with the store shown and a fresh RecordingObserver
 * registered. It then puts readings on the service or hands records straight to
 * saveUploadedReadings, and drives requests with runUntilIdle. Files are checked only after
 * waitForFlushes or a sync on the queue, because writes and flushes finish there. A QueueHold
 * keeps that queue busy, so a test can see what the saving thread leaves on disk before any flush
 * has run.
 */
#include "TemporaryContainer.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/WriteThroughQueue.h"
#include "readings/TarotReadings.h"
#include "service/UserAccount.h"
#include "spreads/TarotSpread.h"
#include "tests/DiskFlushes.h"
#include "tests/QueueHold.h"
#include "tests/TestPaths.h"
#include "tests/service/ServiceTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

using foundation::Json;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// Tells one version of a file from the next: a file put in place anew has another inode, and its
// modification time changes.
std::string fileVersion(const std::filesystem::path& file) {
    // Zero-initialised, so that no field is read uninitialised if stat fails part way.
    struct stat status {};
    // A missing file gives an empty string, so callers assert the result is not empty before
    // comparing two versions.
    if (::stat(file.c_str(), &status) != 0) {
        return {};
    }
    // Joins the inode and the change stamp: a file left in place keeps both, while a file renamed
    // over it has another inode even within the same timestamp.
    return std::to_string(status.st_ino) + "/" + foundation::FileManager::changeStamp(file);
}

// What the store told its observer, in order: "list", "update <id>" or "none <id>" (0 for none).
class RecordingObserver final : public TarotReadingObserver {
  public:
    void readingsListUpdated() override { events.push_back("list"); }
    void readingHasUpdate(const std::shared_ptr<TarotReading>& reading) override {
        // A null reading is recorded as id 0, which is what the transport-failure test expects for
        // both of its failed calls.
        events.push_back("update " + std::to_string(reading ? reading->webid : 0));
        // Keeps the last updated object itself, so tests can compare identity rather than
        // contents.
        updated = reading;
    }
    void readingHasNoUpdate(const std::shared_ptr<TarotReading>& reading) override {
        events.push_back("none " + std::to_string(reading ? reading->webid : 0));
    }
    std::vector<std::string> events;
    std::shared_ptr<TarotReading> updated;
};

// gtest builds a new fixture for each test, so the observer and its events start empty every time,
// while the store singleton is carried over and reset by the base fixture.
class ReadingsStoreTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        show();
        // Registered after show(), so anything the store sends from here on lands in events.
        store().addReadingsObserver(observer);
    }
    static TarotReadings& store() { return TarotReadings::getInstance(); }
    // Dereferences the directory the store reports, so it assumes the container has been set up by
    // the fixture.
    static std::filesystem::path folder() { return *TarotReadings::tarotReadingsDirectory(); }
    static foundation::WriteThroughQueue& writeThrough() { return TarotReadings::writeThroughQueue(); }

    // A reading of the demo client on the service, answered by reader 1.
    long long serviceReading(const Json& fields = Json::object()) {
        long long id = 0;
        // The lambda runs inside changeReadings, and id is captured by reference so the assigned
        // id escapes it.
        service.changeReadings([&](StandInReadings& readings) {
            id = readings.addReading(StandInService::demoClientEmail, 1, fields);
        });
        return id;
    }
    void readerChanges(long long id, const Json& changes) {
        service.changeReadings([&](StandInReadings& readings) { readings.changeReading(id, changes); });
    }
    // Logs in first, because without an account the store fetches nothing. It then downloads the
    // whole list and runs the requests to completion, returning null if the id was not stored.
    std::shared_ptr<TarotReading> downloaded(long long id) {
        logInAsClient();
        store().uploadAllReadings();
        runUntilIdle();
        // Store ids are unsigned while the service hands out long long, hence the cast at every
        // lookup.
        return store().getReadingWithID(static_cast<unsigned>(id));
    }

    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
};

TEST_F(ReadingsStoreTest, TheSampleReadingIsThereUntilTheUserDeletesIt) {
    // On a fresh store with no account the sample is the only entry.
    const auto list = store().sortedReadingsList();
    ASSERT_EQ(list.size(), 1u);
    const auto sample = list.front();
    EXPECT_TRUE(store().isSampleReading(*sample));
    store().deleteReading(sample);
    // Deleting the sample sets its own flag instead of adding its id to the deleted list, which
    // the next line checks.
    EXPECT_TRUE(UserDefaults::getSampleReadingDeleted());
    EXPECT_TRUE(UserDefaults::getListOfDeletedReadings().empty());
    // reset rereads the store from its files and flags, so the sample stays gone across starts.
    store().reset();
    EXPECT_TRUE(store().sortedReadingsList().empty());
    EXPECT_TRUE(service.journal().empty()) << "without an account nothing is fetched";
}

// The sample carries an id of its own, which the service gives its first real reading.
TEST_F(ReadingsStoreTest, TheSampleNeverAnswersForARealReadingOfItsID) {
    logInAsClient();
    const long long id = serviceReading({{"question", "Is it mine?"}});
    const auto sample = store().sortedReadingsList().front();
    // Guards the premise: if the service's first id ever differs from the sample's, the rest of
    // the test proves nothing.
    ASSERT_EQ(sample->webid, static_cast<unsigned>(id)) << "the case this test is about";

    // A lookup of an id not on disk returns null and starts a fetch; the sample with the same id
    // is not offered in its place.
    EXPECT_FALSE(store().getReadingWithID(sample->webid)) << "the real reading is not stored yet";
    runUntilIdle();
    // Exactly one fetch: the lookups after runUntilIdle find the stored reading and send nothing
    // more.
    EXPECT_EQ(requests("reading", "fetch").size(), 1u);
    const auto real = store().getReadingWithID(sample->webid);
    ASSERT_TRUE(real);
    EXPECT_EQ(real->question, "Is it mine?");
    EXPECT_FALSE(store().isSampleReading(*real));
    EXPECT_EQ(store().sortedReadingsList().size(), 2u) << "the sample is listed beside it";

    // Deleting either leaves the other.
    store().deleteReading(sample);
    // Deleting the sample must not remove the real reading stored under the same id.
    EXPECT_EQ(store().getReadingWithID(sample->webid), real);
    store().deleteReading(real);
    // After both deletes and a reset, neither comes back: the sample by its flag, the real one by
    // the deleted list.
    store().reset();
    EXPECT_FALSE(store().getReadingWithID(sample->webid));
    EXPECT_TRUE(store().sortedReadingsList().empty());
}

TEST_F(ReadingsStoreTest, UploadWritesEveryReadingOfTheAccount) {
    const long long first =
        serviceReading({{"question", "Will it rain?"}, {"started", "2017-06-01 10:00:00"}});
    const long long second =
        serviceReading({{"question", "Will I move?"}, {"started", "2017-06-10 10:00:00"}});
    const auto reading = downloaded(first);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->question, "Will it rain?");
    // The second reading was never looked up, yet its file exists: the download writes every
    // record of the account.
    EXPECT_TRUE(foundation::FileManager::fileExists(folder() / (std::to_string(second) + ".reading")));
    // A whole download tells the observer once with a single "list" event, not once per reading.
    EXPECT_EQ(observer->events, std::vector<std::string>{"list"});
    const auto list = store().sortedReadingsList();
    ASSERT_EQ(list.size(), 3u) << "two readings and the sample";
    // Sorted by start time, newest first, with the sample at the end.
    EXPECT_EQ(list[0]->webid, second) << "the newest first";
    EXPECT_TRUE(store().isSampleReading(*list[2]));
}

TEST_F(ReadingsStoreTest, DownloadedListsAreWrittenOnlyUnderWholeIds) {
    // Path-like ids, a negative id and a record that is not an object are all skipped; only the
    // plain id 5 names a file.
    const Json records = Json::array({{{"id", "../x"}, {"status", 1}},
                                      {{"id", "5/../../6"}, {"status", 1}},
                                      {{"id", -4}, {"status", 1}},
                                      "not a record",
                                      {{"id", 5}, {"status", 3}}});
    // The return value counts only the records written, here 1 of 5.
    EXPECT_EQ(store().saveUploadedReadings(records), 1u);
    writeThrough().waitForFlushes();
    EXPECT_EQ(foundation::FileManager::contentsOfDirectory(folder()), std::vector<std::string>{"5.reading"});
    // Checks that no name like "../x" reached a file outside the folder.
    EXPECT_FALSE(foundation::FileManager::fileExists(folder().parent_path() / "x.reading"));
    ASSERT_TRUE(store().getReadingWithID(5));
    // A JSON object instead of an array writes nothing and returns 0.
    EXPECT_EQ(store().saveUploadedReadings(Json::object()), 0u);
}

TEST_F(ReadingsStoreTest, DeletedReadingsStayDeleted) {
    const long long id = serviceReading();
    const auto reading = downloaded(id);
    ASSERT_TRUE(reading);
    store().deleteReading(reading);
    writeThrough().waitForFlushes();
    // The file goes on the queue, so it is checked only after waitForFlushes.
    EXPECT_FALSE(foundation::FileManager::fileExists(folder() / (std::to_string(id) + ".reading")));
    // The id is recorded as text in the deleted list, which later downloads consult.
    EXPECT_TRUE(store().hasReadingBeenDeleted(std::to_string(id)));

    observer->events.clear();
    store().uploadAllReadings();
    runUntilIdle();
    // A downloaded list made only of deleted readings neither writes files nor resets the store,
    // so no "list" event follows.
    EXPECT_TRUE(observer->events.empty()) << "a list of deleted readings writes nothing and resets nothing";
    EXPECT_FALSE(store().getReadingWithID(static_cast<unsigned>(id)));
    runUntilIdle();
    // Looking up a deleted id must not start a fetch either, checked after a second runUntilIdle.
    EXPECT_TRUE(requests("reading", "fetch").empty());

    // A file of a deleted reading that comes back (from a backup) goes at the next start.
    foundation::FileManager::writeFileAtomically(folder() / (std::to_string(id) + ".reading"),
                                                 Json{{"id", id}, {"status", 1}}.dump());
    // The restored file is read at reset, found in the deleted list, and its removal is queued;
    // hence the wait before the last check.
    store().reset();
    EXPECT_FALSE(store().getReadingWithID(static_cast<unsigned>(id)));
    writeThrough().waitForFlushes();
    EXPECT_FALSE(foundation::FileManager::fileExists(folder() / (std::to_string(id) + ".reading")));
}

// Writes cut short by the end of the app leave temporaries beside the reading files: the next start
// removes those no write has touched for a while, and reads the readings as before.
TEST_F(ReadingsStoreTest, TemporariesOfInterruptedWritesGoAtTheNextStart) {
    const long long id = serviceReading();
    ASSERT_TRUE(downloaded(id));
    // The dot prefix and random suffix follow the form of a write's temporary, so the start-up
    // cleanup takes them for one.
    const auto stale = folder() / ("." + std::to_string(id) + ".reading.a1B2c3");
    const auto fresh = folder() / ("." + std::to_string(id) + ".reading.d4E5f6");
    for (const auto& file : {stale, fresh}) {
        // The content is truncated JSON, as a cut-short write would leave.
        ASSERT_TRUE(foundation::FileManager::writeFileAtomically(file, "{\"id\": 1"));
    }
    // Twice the stale age places the file clearly past the limit; fresh keeps its current time and
    // stays under it.
    const auto past = std::filesystem::file_time_type::clock::now() -
                      std::chrono::seconds(2 * foundation::FileManager::staleTemporaryAge);
    std::filesystem::last_write_time(stale, past);
    store().reset();
    EXPECT_FALSE(foundation::FileManager::fileExists(stale));
    EXPECT_TRUE(foundation::FileManager::fileExists(fresh)) << "a write may still be at work on it";
    // The reading's own file is still read despite the temporaries beside it.
    EXPECT_TRUE(store().getReadingWithID(static_cast<unsigned>(id)));
}

TEST_F(ReadingsStoreTest, ScreensKeepTheirReadingAcrossAReset) {
    const long long id = serviceReading({{"question", "Will it rain?"}});
    const auto shown = downloaded(id);
    ASSERT_TRUE(shown);
    readerChanges(id, {{"status", 2}, {"preamble", "Which city?"}});
    store().uploadAllReadings();
    runUntilIdle();
    // The changes land in the object a screen already holds, not in a replacement, so the screen
    // shows them without looking again.
    EXPECT_EQ(store().getReadingWithID(static_cast<unsigned>(id)), shown) << "the same object";
    EXPECT_EQ(shown->status, 2u);
    // Through the service the preamble is read back in the array form shown here.
    EXPECT_EQ(shown->preamble, R"(["Which city?"])");
}

// My Readings downloads the account's whole list at every open. A file that holds its record already
// is not written again (no flush of the disk), yet counts as written: the store still resets,
// forgetting unseen responses and telling its observer, as it would after writing it.
TEST_F(ReadingsStoreTest, AListThatChangesNoFileStillResetsTheStore) {
    logInAsClient();
    const long long id = serviceReading({{"question", "Will it rain?"}});
    // The id is unknown locally, so this lookup returns null and starts a fetch.
    EXPECT_FALSE(store().getReadingWithID(static_cast<unsigned>(id)));
    runUntilIdle();
    // A reading first fetched with a reader's answer counts as a new response until the store
    // resets or it is viewed.
    ASSERT_TRUE(store().readingHasNewResponse(static_cast<unsigned>(id))) << "fetched as a new response";
    const auto file = folder() / (std::to_string(id) + ".reading");
    const std::string stored = fileVersion(file);
    ASSERT_FALSE(stored.empty());
    DiskFlushes::clear();
    observer->events.clear();

    store().uploadAllReadings();
    runUntilIdle();
    // An empty sync returns only after everything queued before it has run, so no write can still
    // be pending.
    writeThrough().queue().sync([] {});
    EXPECT_EQ(fileVersion(file), stored) << "the file holding the record is left as it is";
    EXPECT_THAT(DiskFlushes::flushersOf(file), IsEmpty());
    EXPECT_THAT(DiskFlushes::flushersOf(folder()), IsEmpty());
    EXPECT_EQ(observer->events, std::vector<std::string>{"list"});
    // The reset that follows the download clears the unseen mark, even though no file changed.
    EXPECT_FALSE(store().readingHasNewResponse(static_cast<unsigned>(id)));
}

// A changed reading's file is replaced whole on the store's queue, its bytes on the disk before it
// takes the old one's place, then the folder flushed so that the rename lasts. The unchanged
// reading beside it keeps its file.
TEST_F(ReadingsStoreTest, AChangedReadingIsReplacedAndItsFolderFlushedOnTheQueue) {
    Json records = Json::array({{{"id", 5}, {"status", 3}, {"question", "Will it rain?"}},
                                {{"id", 6}, {"status", 1}, {"question", "Will I move?"}}});
    // Both records are new, so both are written and counted.
    ASSERT_EQ(store().saveUploadedReadings(records), 2u);
    writeThrough().waitForFlushes();
    const auto kept = folder() / "5.reading";
    const auto changed = folder() / "6.reading";
    const std::string keptVersion = fileVersion(kept);
    const std::string changedVersion = fileVersion(changed);
    const auto shown = store().getReadingWithID(6);
    DiskFlushes::clear();
    observer->events.clear();

    // Only the second record changes; the first is passed again unchanged.
    records[1]["status"] = 2;
    records[1]["preamble"] = "Which city?";
    // Still returns 2: unchanged records count as written, as the earlier test's comment states.
    EXPECT_EQ(store().saveUploadedReadings(records), 2u);
    std::thread::id queue;
    // The sync both waits for queued work and captures the queue's thread, which the flush checks
    // then compare against.
    writeThrough().queue().sync([&queue] { queue = std::this_thread::get_id(); });
    EXPECT_EQ(fileVersion(kept), keptVersion);
    EXPECT_THAT(DiskFlushes::flushersOf(kept), IsEmpty());
    EXPECT_NE(fileVersion(changed), changedVersion);
    EXPECT_EQ(foundation::FileManager::readFile(changed), foundation::dumpJson(records[1]));
    const std::thread::id saver = std::this_thread::get_id();
    // Flushes done on the queue thread and none on the caller show the caller did not wait on the
    // disk.
    EXPECT_THAT(DiskFlushes::flushersOf(changed), AllOf(Contains(queue), Not(Contains(saver))))
        << "flushed before the rename";
    EXPECT_THAT(DiskFlushes::flushersOf(folder()), AllOf(Contains(queue), Not(Contains(saver))));
    EXPECT_EQ(observer->events, std::vector<std::string>{"list"});
    // The shown object is updated in place, as after a service refresh.
    EXPECT_EQ(store().getReadingWithID(6), shown);
    EXPECT_EQ(shown->preamble, "Which city?");
}

// A refresh that brings a reader's answer does not wait for a busy disk (the queue held here): the
// store shows the changed and the new reading at once, and their files hold them as the refresh
// answers, what an end of the app leaves, with no temporary beside them. The same list again writes
// nothing. Once the queue goes on, it flushes them; the main thread flushed nothing.
TEST_F(ReadingsStoreTest, ARefreshAnswersOnceItsChangedReadingsAreInTheirFiles) {
    Json records = Json::array({{{"id", 5}, {"status", 1}, {"question", "Will I move?"}}});
    ASSERT_EQ(store().saveUploadedReadings(records), 1u);
    writeThrough().waitForFlushes();
    const auto changed = folder() / "5.reading";
    const auto added = folder() / "6.reading";
    const auto shown = store().getReadingWithID(5);
    records[0]["status"] = 2;
    records[0]["preamble"] = "Which city?";
    records.push_back({{"id", 6}, {"status", 1}, {"question", "Will it rain?"}});
    DiskFlushes::clear();
    // Temporaries are recognised by their leading dot, as the start-up cleanup test names them.
    const auto temporaries = [] {
        auto names = foundation::FileManager::contentsOfDirectory(folder());
        std::erase_if(names, [](const std::string& name) { return !name.starts_with("."); });
        return names;
    };
    std::thread::id queue;
    {
        // While held, the queue's worker is blocked, so any flush queued now cannot run until
        // release.
        QueueHold held(writeThrough().queue());
        queue = held.worker();
        // Returns 2 while the queue is blocked: the save does not wait for the disk.
        EXPECT_EQ(store().saveUploadedReadings(records), 2u);
        EXPECT_EQ(shown->preamble, "Which city?");
        ASSERT_TRUE(store().getReadingWithID(6));
        // The files already hold the new records before any flush, so an end of the app here would
        // leave them complete.
        EXPECT_EQ(foundation::FileManager::readFile(changed), foundation::dumpJson(records[0]));
        EXPECT_EQ(foundation::FileManager::readFile(added), foundation::dumpJson(records[1]));
        EXPECT_THAT(temporaries(), IsEmpty());
        const std::string addedVersion = fileVersion(added);
        // The same list again finds both files current and leaves them untouched, as the version
        // check shows.
        EXPECT_EQ(store().saveUploadedReadings(records), 2u);
        EXPECT_EQ(fileVersion(added), addedVersion) << "a file that holds its record is left as it is";
        EXPECT_EQ(store().getReadingWithID(5), shown);
        EXPECT_EQ(store().getReadingWithID(6)->question, "Will it rain?");
        // Lets the queued flushes run; the block's end then drops the hold.
        held.release();
    }
    const std::thread::id saver = std::this_thread::get_id();
    for (const auto& item : {changed, added, folder()}) {
        // Each of the two files and the folder must have been flushed by the queue and never by
        // this thread.
        EXPECT_THAT(DiskFlushes::flushersOf(item), AllOf(Contains(queue), Not(Contains(saver)))) << item;
    }
}

// Each key typed keeps the unsent reply. While the disk is busy (the readings' write-through queue
// held here) the typing thread waits for no flush, and the draft's file holds what was typed, or
// is gone once it is cleared: a new start that reads the files then finds what was typed.
TEST_F(ReadingsStoreTest, UnsentRepliesAreKeptAsTypedWhileTheirFlushesWait) {
    // Statuses 2 and 4 are used as given; the test relies only on both readings being stored.
    ASSERT_EQ(
        store().saveUploadedReadings(Json::array({{{"id", 5}, {"status", 2}}, {{"id", 6}, {"status", 4}}})),
        2u);
    const auto changed = store().getReadingWithID(5);
    const auto cleared = store().getReadingWithID(6);
    const auto changedDraft = folder() / "5.reply";
    const auto clearedDraft = folder() / "6.reply";
    // The first draft is written and flushed before the hold, so its file exists and later keys
    // replace it.
    changed->keepReply("Lisbon");
    writeThrough().waitForFlushes();
    DiskFlushes::clear();
    const std::thread::id typist = std::this_thread::get_id();
    std::thread::id queue;
    {
        QueueHold held(writeThrough().queue());
        queue = held.worker();
        changed->keepReply("Lisbon,");
        changed->keepReply("Lisbon, in the spring.");
        cleared->keepReply("Porto");
        // An empty reply removes the draft file rather than leaving an empty one.
        cleared->keepReply("");
        EXPECT_EQ(foundation::FileManager::readFile(changedDraft), "Lisbon, in the spring.");
        EXPECT_FALSE(foundation::FileManager::fileExists(clearedDraft));
    }
    // Setting the shared container again makes the store read its files anew, as a new start
    // would.
    foundation::Container::setShared(driver->containerRoot(), test_paths::bundleDir());
    const auto restarted = store().getReadingWithID(5);
    // New objects prove the reply came from the file and not from memory.
    ASSERT_NE(restarted, changed) << "read from the files into new objects";
    EXPECT_EQ(restarted->savedReply, "Lisbon, in the spring.");
    // savedReply is empty for the cleared draft.
    EXPECT_FALSE(store().getReadingWithID(6)->savedReply);
    writeThrough().waitForFlushes();
    EXPECT_FALSE(foundation::FileManager::fileExists(clearedDraft));
    // Only the two readings and the one kept draft remain, so every write's temporary was renamed
    // or removed.
    EXPECT_EQ(foundation::FileManager::contentsOfDirectory(folder()),
              (std::vector<std::string>{"5.reading", "5.reply", "6.reading"}))
        << "no temporary is left";
    EXPECT_THAT(DiskFlushes::flushersOf(changedDraft), AllOf(Contains(queue), Not(Contains(typist))));
    EXPECT_THAT(DiskFlushes::flushersOf(folder()), AllOf(Contains(queue), Not(Contains(typist))));
}

TEST_F(ReadingsStoreTest, RefreshAppliesChangesAndMarksUnseenResponses) {
    const long long id = serviceReading({{"question", "Will it rain?"}});
    const auto reading = downloaded(id);
    ASSERT_TRUE(reading);
    observer->events.clear();

    // Returns true when a refresh is sent; with nothing changed the observer gets "none" for the
    // reading's id.
    EXPECT_TRUE(store().checkForReadingUpdates(reading));
    runUntilIdle();
    EXPECT_EQ(observer->events, std::vector<std::string>{"none " + std::to_string(id)});
    EXPECT_FALSE(store().readingHasNewResponse(reading->webid));

    readerChanges(id, {{"status", 2}, {"preamble", "Which city?"}});
    store().checkForReadingUpdates(reading);
    runUntilIdle();
    EXPECT_EQ(observer->updated, reading);
    EXPECT_EQ(reading->status, 2u);
    // A reader's answer marks the reading as having a new response until
    // markReadingResponseViewed.
    EXPECT_TRUE(store().readingHasNewResponse(reading->webid));
    store().markReadingResponseViewed(reading->webid);

    readerChanges(id, {{"status", 7}, {"interpretation", "Sun all week."}});
    store().checkForReadingUpdates(reading);
    runUntilIdle();
    EXPECT_EQ(reading->status, 7u);
    // Status 7 carries no new-response mark, even though the reading changed.
    EXPECT_FALSE(store().readingHasNewResponse(reading->webid))
        << "a completed reading has nothing to answer";
    // Re-reading the file shows the refresh was also saved to disk.
    const auto onDisk = TarotReading::parseSavedReadingFile(reading->filename);
    EXPECT_EQ(onDisk->interpretation, "Sun all week.");
}

TEST_F(ReadingsStoreTest, RefreshSendsTheStateDateAsItCame) {
    const long long id = serviceReading();
    const auto reading = downloaded(id);
    ASSERT_TRUE(reading);
    // A local date is used so the expected text shows the date is sent as local time, not
    // converted.
    reading->statechanged = TemporaryContainer::localDate(2040, 1, 2, 3, 4, 5);
    store().checkForReadingUpdates(reading);
    runUntilIdle();
    const auto sent = requests("reading", "refresh");
    ASSERT_EQ(sent.size(), 1u);
    // The state date goes out in year-month-day hour:minute:second form.
    EXPECT_EQ(field(sent[0], "statechanged"), "2040-01-02 03:04:05");
    EXPECT_EQ(field(sent[0], "reading_id"), std::to_string(id));
}

TEST_F(ReadingsStoreTest, OnlyActiveReadingsOfAnAccountAreRefreshed) {
    const long long id = serviceReading();
    const auto reading = downloaded(id);
    ASSERT_TRUE(reading);
    // None of these statuses is refreshed, and no request is sent for them.
    for (unsigned status : {0u, 7u, 10u, 12u}) {
        reading->status = status;
        EXPECT_FALSE(store().checkForReadingUpdates(reading)) << status;
    }
    reading->status = 1;
    // With an empty password the account counts as logged out, so even an active reading is not
    // refreshed.
    UserAccount::setMorvaneUserAccountPassword("");
    EXPECT_FALSE(store().checkForReadingUpdates(reading));
    runUntilIdle();
    EXPECT_TRUE(requests("reading", "refresh").empty());
}

TEST_F(ReadingsStoreTest, UnknownReadingsAreFetchedOnce) {
    const long long id = serviceReading({{"question", "Will it rain?"}});
    logInAsClient();
    EXPECT_FALSE(store().getReadingWithID(static_cast<unsigned>(id)));
    runUntilIdle();
    // The fetch tells the observer with one "update" event for the reading.
    EXPECT_EQ(observer->events, std::vector<std::string>{"update " + std::to_string(id)});
    const auto fetched = store().getReadingWithID(static_cast<unsigned>(id));
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(store().readingHasNewResponse(fetched->webid));
    EXPECT_TRUE(foundation::FileManager::fileExists(fetched->filename));

    observer->events.clear();
    // An id not on the account is fetched, comes back empty and tells the observer nothing.
    EXPECT_FALSE(store().getReadingWithID(9999)) << "not on this account";
    runUntilIdle();
    EXPECT_TRUE(observer->events.empty());
    // One fetch each for the two unknown ids.
    EXPECT_EQ(requests("reading", "fetch").size(), 2u);
}

TEST_F(ReadingsStoreTest, TransportFailuresReachTheObserverAsNoUpdate) {
    const long long id = serviceReading();
    const auto reading = downloaded(id);
    observer->events.clear();
    // A refused refresh and a dropped upload both end as failures.
    service.addFault("reading", "refresh", {StandInFault::Kind::Refuse});
    service.addFault("reading", "upload", {StandInFault::Kind::DropConnection});
    store().checkForReadingUpdates(reading);
    store().uploadAllReadings();
    runUntilIdle();
    // Each failure reaches the observer as "none" with a null reading, recorded as 0.
    EXPECT_EQ(observer->events, (std::vector<std::string>{"none 0", "none 0"}));
}

TEST_F(ReadingsStoreTest, SpreadReadingsNeedEveryIdOnTheDevice) {
    const long long id = serviceReading();
    const long long other = serviceReading({{"status", 7}});
    const auto reading = downloaded(id);
    const std::string known = std::to_string(id);
    // getSpreadReadings takes comma-separated ids and returns them only when every id is stored.
    EXPECT_EQ(store().getSpreadReadings(known + "," + std::to_string(other)).size(), 2u);
    EXPECT_TRUE(store().getSpreadReadings(known + ",777").empty());
    UserDefaults::saveListOfDeletedReadings({"777"});
    // Ids in the deleted list are dropped from the requirement, so the known one alone is
    // returned.
    EXPECT_EQ(store().getSpreadReadings(known + ",777").size(), 1u) << "deleted ids are left out";

    service.clearJournal();
    store().loadSpreadReadings(known);
    store().loadSpreadReadings(known + ",778");
    runUntilIdle();
    // Only the list naming the unknown id 778 sends an upload; the one with a stored id sends
    // nothing.
    EXPECT_EQ(requests("reading", "upload").size(), 1u);
    EXPECT_TRUE(TarotReadings::anyIncompleteReadingsInList({reading}));
    EXPECT_FALSE(TarotReadings::anyIncompleteReadingsInList({store().getReadingWithID(other)}));
    // An empty list has no incomplete reading.
    EXPECT_FALSE(TarotReadings::anyIncompleteReadingsInList({}));
}

TEST_F(ReadingsStoreTest, NewReadingsOfAnOrderAreStoredUnlessTheyAreStillAQuestion) {
    auto question = std::make_shared<TarotReading>();
    question->webid = 40;
    store().saveNewReading(question);
    // A new reading with status 0 is not stored.
    EXPECT_FALSE(store().getReadingWithID(40)) << "status 0 is the order's question";

    auto made = std::make_shared<TarotReading>();
    made->webid = 40;
    made->status = 1;
    made->started = foundation::Date::now();
    // With a status and a start date the reading is stored, and the lookup returns the same
    // object.
    store().saveNewReading(made);
    EXPECT_EQ(store().getReadingWithID(40), made);
    writeThrough().waitForFlushes();
    const auto onDisk = foundation::parseJson(*foundation::FileManager::readFile(folder() / "40.reading"));
    // The file written for it carries this value under "rds".
    EXPECT_EQ((*onDisk)["rds"], "324");
}

TEST_F(ReadingsStoreTest, TheNewSpreadAReaderAskedForIsSentAndAFailureIsTold) {
    const long long id = serviceReading({{"question", "Will it rain?"}});
    readerChanges(id, {{"status", 9}, {"preamble", "Please draw a Celtic Cross."}});
    const auto reading = downloaded(id);
    ASSERT_TRUE(reading);
    auto spread = std::make_shared<TarotSpread>();
    spread->dictionary() = {{"created", "2017-06-14 10:00:00"}, {"type", 312}, {"cards", "1,2,3"}};

    UserAccount::setMorvaneUserAccountPassword("wrong");
    // The wrong password makes the submission fail with an alert, and the reading's status stays
    // as it was.
    store().submitSpread(spread, reading);
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "Spread Not Sent");
    EXPECT_EQ(alertMessage(), "Your email address and password were not recognised.");
    EXPECT_EQ(reading->status, 9u);

    logInAsClient();
    // Answering "Try Again" after logging in sends the spread a second time.
    driver->answerAlert("Try Again");
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "") << alertMessage();
    // The successful submission changes the reading's status, names the spread in the reading and
    // tells the observer.
    EXPECT_EQ(reading->status, 1u);
    EXPECT_FALSE(reading->spreads.empty()) << "the reading names its new spread";
    EXPECT_EQ(observer->updated, reading);
    const auto sent = requests("reading", "addspread");
    ASSERT_EQ(sent.size(), 2u);
    // The second addspread request names the reading it belongs to.
    EXPECT_EQ(field(sent[1], "reading"), std::to_string(id));
}

} // namespace
