/*
 * Checks that each store that writes through a queue has put its change in the file by the time
 * the call returns, even while that queue is held. Each AnsweredChange row names a store, sets it
 * up, makes one change and reads the result back from disk alone. The test runs the rows in turn
 * and checks four things for each: the file's bytes, a fresh read, that no flush came from the
 * changing thread, and that no temporary file is left. It then releases the queue and expects the
 * queue's own worker to flush the file.
 */
#include "decks/TarotDecks.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/WriteThroughQueue.h"
#include "readings/ClientAssignment.h"
#include "readings/ClientAssignments.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "service/UserAccount.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/TarotSpread.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"
#include "spreads/UserSpreads.h"
#include "tests/DiskFlushes.h"
#include "tests/QueueHold.h"
#include "tests/readings/DeskTestFixture.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using foundation::FileManager;
using foundation::Json;
using foundation::WriteThroughQueue;

// A change of one store, made while its write-through queue is held as by a busy disk.
struct AnsweredChange {
    const char* store;
    // The store's queue is reached through a plain function, so a member accessor such as the
    // keychain's needs a free wrapper like keychainQueue.
    WriteThroughQueue& (*queue)();
    // Sets the store up before the queue is held; answers the file the change goes to.
    std::function<fs::path()> prepare;
    std::function<void()> change;
    // The text the change puts in the file, or takes out of it.
    std::string text;
    // True when the text must be found in the file after the change, false when the change must
    // remove it; readAgain must then answer nullopt.
    bool added;
    // What the store reads of it from the file alone, as a new process does.
    std::function<std::optional<std::string>()> readAgain;
};

WriteThroughQueue& keychainQueue() {
    return foundation::Keychain::shared().writeThroughQueue();
}

// Builds a user spread from a template of deck 1 and saves it. A missing template or a failed save
// is recorded as a test failure, and a missing template returns null.
std::shared_ptr<UserSpread> savedSpread() {
    const auto deck = TarotDecks::getInstance().getDeckWithID(1);
    const auto spreadTemplate = SpreadTemplate::initWithDeck(312, deck);
    auto spread = spreadTemplate ? UserSpreads::createUsersSpread(*spreadTemplate, deck) : nullptr;
    EXPECT_TRUE(spread && spread->saveTofile());
    return spread;
}

std::shared_ptr<TarotReading> storedReading() {
    // Stores one uploaded reading and expects exactly one to be saved, so a later lookup of the
    // same id finds it.
    EXPECT_EQ(TarotReadings::getInstance().saveUploadedReadings(Json::array({{{"id", 5}, {"status", 2}}})),
              1u);
    return TarotReadings::getInstance().getReadingWithID(5);
}

// A full desk record for client 31, the client that the desk row's readAgain asks for; every field
// the assignment parser might read is present.
Json deskRecord() {
    return {{"id", 12},
            {"status", "1"},
            {"client", "31"},
            {"spreads", ""},
            {"spreadlist", Json::array()},
            {"started", "2024-05-01 10:00:00"},
            {"completed", ""},
            {"saved", ""},
            {"question", "[]"},
            {"preamble", ""},
            {"interpretation", ""},
            {"feedback", ""},
            {"additional", ""},
            {"credits", "30"},
            {"package", "Heart"},
            {"firstname", "Ann"},
            {"dob", "1980-02-03"},
            {"rup", ""},
            {"qup", ""},
            {"rds", ""},
            {"attachments", Json::array()}};
}

class AnsweredChangesTest : public DeskTest {};

// A change is in its file once the store has answered, with the store's queue held as by a busy
// disk: an end of the app then keeps it, and a new process reads it. The changing thread flushed
// nothing, and no temporary is left waiting beside the file.
TEST_F(AnsweredChangesTest, EveryStoreAnswersOnceItsChangeIsInTheFile) {
    // Filled by the rows' prepare steps and captured by reference, so each prepare must run before
    // that row's change and readAgain.
    std::shared_ptr<UserSpread> spread;
    std::shared_ptr<TarotReading> reading;
    std::shared_ptr<ClientAssignment> assignment;
    const auto keychainItem = [] {
        return foundation::Keychain::shared().password("com.morvane.test", "item");
    };
    const AnsweredChange changes[] = {
        {"keychain item", &keychainQueue, [] { return foundation::Container::shared().keychainFile(); },
         [] { foundation::Keychain::shared().setPassword("com.morvane.test", "item", "passcode 2468"); },
         "passcode 2468", true, keychainItem},
        {"logout", &keychainQueue, [] { return foundation::Container::shared().keychainFile(); },
         [] { UserAccount::deleteMorvaneUserAccount(); }, StandInService::demoReaderEmail, false,
         [] { return UserAccount::getMorvaneUserAccountEmailAddr(); }},
        {"saved spread's notes", &TarotSpreads::writeThroughQueue,
         [&] {
             // The spread's saved object names the file the notes change is written to.
             spread = savedSpread();
             return fs::path(spread->savedObject->filename);
         },
         [&] { spread->updateNotes("Notes kept by Save"); }, "Notes kept by Save", true,
         [&]() -> std::optional<std::string> {
             const auto bytes = FileManager::readFile(spread->savedObject->filename);
             const auto record = bytes ? foundation::parseJson(*bytes) : std::nullopt;
             return record ? std::optional(foundation::jsonText(foundation::jsonMember(*record, "notes")))
                           : std::nullopt;
         }},
        {"reply draft", &TarotReadings::writeThroughQueue,
         [&] {
             reading = storedReading();
             // The reply draft lives beside the reading file with its extension swapped, so a
             // reading file x.dat keeps its draft in x.reply.
             return fs::path(reading->filename).replace_extension("reply");
         },
         [&] { reading->keepReply("A key typed"); }, "A key typed", true,
         [&]() -> std::optional<std::string> {
             const auto read = TarotReading::parseSavedReadingFile(reading->filename);
             return read ? read->savedReply : std::nullopt;
         }},
        {"reading record", &TarotReadings::writeThroughQueue,
         [&] {
             // Saves the reading again; its record file is the one the second upload of the same
             // id rewrites.
             reading = storedReading();
             return reading->filename;
         },
         [] {
             // An upload with the same id and a preamble replaces the stored record, so the
             // preamble must reach the reading's file.
             TarotReadings::getInstance().saveUploadedReadings(
                 Json::array({{{"id", 5}, {"status", 2}, {"preamble", "Which city?"}}}));
         },
         "Which city?", true,
         [&]() -> std::optional<std::string> {
             const auto read = TarotReading::parseSavedReadingFile(reading->filename);
             return read ? std::optional(read->preamble) : std::nullopt;
         }},
        {"reader's desk", &ClientAssignments::writeThroughQueue,
         [&] {
             // Saving the record must leave it in progress, since front() on an empty list is
             // undefined.
             EXPECT_TRUE(ClientAssignments::saveUploadedReadingAssignment(deskRecord()));
             assignment = ClientAssignments::getInProgressAssignments().front();
             return ClientAssignments::assignmentsDBPath();
         },
         [&] {
             assignment->interpretation = "It's a journey.";
             EXPECT_TRUE(ClientAssignments::update(*assignment));
         },
         "It's a journey.", true,
         []() -> std::optional<std::string> {
             const auto stored = ClientAssignments::getPreviousReadingsForClient(31);
             return stored.empty() ? std::nullopt : std::optional(stored.front()->interpretation);
         }},
    };
    for (const AnsweredChange& row : changes) {
        SCOPED_TRACE(row.store);
        // Setup runs before the hold, and its own writes are flushed and forgotten next, so only
        // the change itself is measured.
        const fs::path file = row.prepare();
        row.queue().waitForFlushes();
        // Clears the flush record so the setup's flushes do not count against the changing thread.
        DiskFlushes::clear();
        // Holding the queue stalls its worker as a busy disk would; anything found in the file
        // after this point was written before the store answered.
        QueueHold held(row.queue().queue());
        row.change();

        // A missing file reads as empty, which fails rows that add text and passes rows that
        // remove it.
        const std::string bytes = FileManager::readFile(file).value_or("");
        EXPECT_EQ(bytes.find(row.text) != std::string::npos, row.added)
            << "the file as an end of the app leaves it";
        EXPECT_EQ(row.readAgain(), row.added ? std::optional(row.text) : std::nullopt);
        EXPECT_THAT(DiskFlushes::flushersOf(file), ::testing::IsEmpty());
        EXPECT_THAT(DiskFlushes::flushersOf(file.parent_path()), ::testing::IsEmpty());
        // A write in progress would leave a dotted temporary named after the file, so reading.json
        // would leave one starting with .reading.json.
        const std::string temporary = "." + file.filename().string() + ".";
        EXPECT_THAT(FileManager::contentsOfDirectory(file.parent_path()),
                    ::testing::Not(::testing::Contains(::testing::StartsWith(temporary))));
        // Once released, the worker flushes the file; the flush must come from the worker, not
        // from the thread that made the change.
        held.release();
        EXPECT_THAT(DiskFlushes::flushersOf(file), ::testing::Contains(held.worker()))
            << "flushed by the queue once it goes on";
    }
}

} // namespace
