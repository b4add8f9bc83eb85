/*
 * Tests the local store of client readings. Records shaped as the service sends them go in through
 * ClientAssignments::saveUploadedReadingAssignment. They are read back through
 * getInProgressAssignments, getPreviousReadingsForClient, or straight from the database file. The
 * cases cover how fields and dates are parsed, which ids and spread lists are accepted, and how a
 * status from the service merges with the stored one. They also cover writing edits back with
 * update, which signed-in account owns the file, and how a ClientAssignment builds its
 * conversation and status wording. assignmentRecord and spreadRecord build the inputs, and each
 * test alters only the fields it is about.
 */
#include "app/Database.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WriteThroughQueue.h"
#include "readings/ClientAssignment.h"
#include "readings/ClientAssignments.h"
#include "service/UserAccount.h"
#include "spreads/UserSpread.h"
#include "tests/CaseName.h"
#include "tests/QueueHold.h"
#include "tests/readings/DeskTestFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using foundation::Json;

// Builds a reading as the service delivers it. Most values are strings, status included, and
// client is always "31", so storedReading can find it. The id is passed as any Json value so tests
// can send numbers, strings or odd values. Fields like completed, saved and the texts start empty,
// and spreadlist and attachments start as empty arrays; the expectations in the first test rest on
// these.
Json assignmentRecord(Json id, unsigned status, std::string spreads = "") {
    return {{"id", std::move(id)},
            {"status", std::to_string(status)},
            {"client", "31"},
            {"spreads", std::move(spreads)},
            {"spreadlist", Json::array()},
            {"started", "2024-05-01 10:00:00"},
            {"completed", ""},
            {"saved", ""},
            {"question", R"(["Will I find my way home?"])"},
            {"preamble", ""},
            {"interpretation", ""},
            {"feedback", ""},
            {"additional", ""},
            {"credits", "30"},
            {"package", "Heart Questions"},
            {"firstname", "Ann"},
            {"dob", "1980-02-03"},
            {"rup", ""},
            {"qup", ""},
            {"rds", ""},
            {"attachments", Json::array()}};
}

// One entry of a reading's spreadlist. The deck is fixed to "1", cards is a comma-separated list
// of card numbers, and numerology stays empty unless given.
Json spreadRecord(const std::string& id, const std::string& type, const std::string& cards,
                  const std::string& numerology = "") {
    return {{"id", id}, {"type", type}, {"deck", "1"}, {"cards", cards}, {"numerology", numerology}};
}

// Looks through client 31's stored readings for the one with this webid. Returns nullptr when none
// matches.
std::shared_ptr<ClientAssignment> storedReading(unsigned webid) {
    for (const auto& assignment : ClientAssignments::getPreviousReadingsForClient(31)) {
        if (assignment->webid == webid) {
            return assignment;
        }
    }
    return nullptr;
}

// What the file itself holds, read past the store and its queue.
std::string interpretationInFile(unsigned webid) {
    // Uses a separate read-only handle on the same path, so the result shows only what has reached
    // the file. It returns "(no row)" when the query cannot be prepared, bound or stepped.
    Database database;
    EXPECT_TRUE(database.openDB(ClientAssignments::assignmentsDBPath().string(), DatabaseOpenMode::ReadOnly));
    auto row = database.openRS("SELECT interpretation FROM assignments WHERE webid = ?");
    return row && row->bind(1, webid) && row->step() ? row->columnText(0) : "(no row)";
}

class ClientAssignmentsTest : public DeskTest {};

// The record mixes forms: id 12 and credits 30 are numbers here, while assignmentRecord gives
// strings elsewhere. The question carries apostrophes that must come back unchanged.
TEST_F(ClientAssignmentsTest, NewReadingsAreStoredAsReceivedWithUtcDates) {
    Json record = assignmentRecord(12, 1, "345");
    record["spreadlist"] = Json::array({spreadRecord("345", "305", "5,-17,60")});
    record["question"] = R"(["Isn't it time I spoke to O'Brien?"])";
    record["credits"] = 30;
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(record));

    const auto list = ClientAssignments::getInProgressAssignments();
    ASSERT_EQ(list.size(), 1u);
    const auto& stored = *list.front();
    EXPECT_EQ(stored.webid, 12u);
    EXPECT_EQ(stored.client, 31u);
    EXPECT_EQ(stored.credits, 30u);
    EXPECT_EQ(stored.question, R"(["Isn't it time I spoke to O'Brien?"])");
    // The expectation treats the service's date text as UTC. 1714557600 is the epoch value the
    // test pairs with 2024-05-01 10:00:00 UTC.
    EXPECT_EQ(stored.started->timeIntervalSince1970(), 1714557600) << "2024-05-01 10:00:00 UTC";
    EXPECT_EQ(stored.completed->timeIntervalSince1970(), 0) << "an empty completed is stored as 0";
    EXPECT_FALSE(stored.saved) << "an empty draft is no draft";
    EXPECT_FALSE(stored.attachments) << "an empty array is no attachments";
    ASSERT_TRUE(stored.spreadlist);
    ASSERT_EQ(stored.spreadlist->size(), 1u);
    EXPECT_EQ(stored.spreadlist->front()->type, 305u);
    // The card list "5,-17,60" yields three cards, the negative entry included.
    ASSERT_EQ(stored.spreadlist->front()->cards.size(), 3u);
}

TEST_F(ClientAssignmentsTest, HostileIdsNeitherMatchNorTouchOtherRows) {
    // Reading 12 is stored first with a string id and status 1. Any record merged into it by a bad
    // id would then show as status 10.
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(assignmentRecord("12", 1)));
    // Covers ids shaped like SQL fragments or paths, plus empty, zero, negative, fractional, null
    // and a number too long. Every one of them must be refused.
    for (const Json& id : {Json("0 OR 1=1"), Json("12 OR 1=1"), Json("1) OR (1=1"), Json("../x"), Json(""),
                           Json(0), Json(-12), Json(12.5), Json(nullptr), Json("99999999999")}) {
        EXPECT_FALSE(ClientAssignments::saveUploadedReadingAssignment(assignmentRecord(id, 10))) << id.dump();
    }
    const auto list = ClientAssignments::getInProgressAssignments();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front()->status, 1u) << "no hostile record merged into reading 12";
}

TEST_F(ClientAssignmentsTest, ASpreadsListOnlyEverSelectsItsOwnSpreads) {
    Json first = assignmentRecord(12, 1, "345");
    first["spreadlist"] = Json::array({spreadRecord("345", "305", "5,-17,60")});
    // Only "346" in this spreads text names a real spread. The bracketed fragment and the empty
    // entry between the commas must select nothing, and must not pull in reading 12's spread 345.
    Json second = assignmentRecord(13, 3, "1) OR (1=1,,346");
    second["spreadlist"] = Json::array({spreadRecord("346", "301", "7")});
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(first));
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(second));

    for (const auto& assignment : ClientAssignments::getInProgressAssignments()) {
        ASSERT_TRUE(assignment->spreadlist);
        ASSERT_EQ(assignment->spreadlist->size(), 1u) << assignment->webid;
        EXPECT_EQ(assignment->spreadlist->front()->webid, assignment->webid == 12 ? 345u : 346u);
    }
}

TEST_F(ClientAssignmentsTest, AReadingTheDeskCannotKeepLeavesNoneOfItsSpreads) {
    {
        const auto database = ClientAssignments::openAssignmentsDB();
        ASSERT_TRUE(database);
        ASSERT_TRUE(database->execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON assignments BEGIN SELECT RAISE(ABORT, 'full'); END"));
    }
    Json record = assignmentRecord(12, 1, "345");
    record["spreadlist"] = Json::array({spreadRecord("345", "305", "5,-17,60")});
    EXPECT_FALSE(ClientAssignments::saveUploadedReadingAssignment(record));

    const auto database = ClientAssignments::openAssignmentsDB();
    ASSERT_TRUE(database);
    const auto spreads = database->openRS("SELECT COUNT(*) FROM spreads");
    ASSERT_TRUE(spreads && spreads->step());
    // The spread row written for the reading must not outlive the reading's failed insert.
    EXPECT_EQ(spreads->columnInt(0), 0) << "the spread went with its reading";
}

// Stored status R, the service's status S, whether S replaces R and the text that comes with it.
struct Merge {
    // Status already stored for reading 12.
    unsigned stored;
    // Status carried by the later record from the service.
    unsigned incoming;
    // Whether the stored status must become incoming after the merge.
    bool statusTaken;
    // Name of the text field the later record changes, checked against the stored value.
    const char* key;
};

class StatusMergeTest : public DeskTest, public ::testing::WithParamInterface<Merge> {};

TEST_P(StatusMergeTest, TheServicesStatusChangeIsMergedByStatus) {
    const Merge merge = GetParam();
    // Reading 12 is first stored with no spreads and no attachments, so the later record is the
    // only source of both.
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(assignmentRecord(12, merge.stored)));
    Json change = assignmentRecord(12, merge.incoming, "345");
    change["spreadlist"] = Json::array({spreadRecord("345", "305", "5,-17,60")});
    change[merge.key] = R"(["new text"])";
    change["attachments"] = {{"p1", {{"title", "Photo 1"}, {"url", "http://127.0.0.1/media/p1.jpg"}}}};

    EXPECT_TRUE(ClientAssignments::saveUploadedReadingAssignment(change));
    const auto stored = storedReading(12);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, merge.statusTaken ? merge.incoming : merge.stored);
    const std::string text = merge.key == std::string("preamble")         ? stored->preamble
                             : merge.key == std::string("interpretation") ? stored->interpretation
                             : merge.key == std::string("feedback")       ? stored->feedback
                             : merge.key == std::string("additional")     ? stored->additional
                                                                          : stored->question;
    // The new text must be stored exactly when the status is taken, with interpretation accepted
    // in either case. For example, 1→1 on question leaves the old question, while 1→2 on preamble
    // takes it.
    EXPECT_EQ(text == R"(["new text"])", merge.statusTaken || merge.key == std::string("interpretation"));
    EXPECT_TRUE(stored->attachments.has_value()) << "a picture the service added is never lost";
    EXPECT_EQ(stored->spreads, "345") << "nor is a spread";
    ASSERT_TRUE(stored->spreadlist);
    EXPECT_EQ(stored->spreadlist->size(), 1u);
}

// Names each instance From<stored>To<incoming>, for example From2To3, through namedByPrinting. Two
// rows share From3To8-style names only if they repeat a pair.
void PrintTo(const Merge& c, std::ostream* out) {
    *out << "From" + std::to_string(c.stored) + "To" + std::to_string(c.incoming);
}

// Not taken: 1→1, 4→3 and 5→1. All other pairs listed take the incoming status and its text.
INSTANTIATE_TEST_SUITE_P(Statuses, StatusMergeTest,
                         ::testing::Values(Merge{1, 1, false, "question"}, Merge{4, 3, false, "question"},
                                           Merge{5, 1, false, "question"}, Merge{2, 3, true, "question"},
                                           Merge{2, 1, true, "question"}, Merge{8, 3, true, "question"},
                                           Merge{9, 1, true, "question"}, Merge{9, 3, true, "question"},
                                           Merge{1, 2, true, "preamble"}, Merge{3, 8, true, "preamble"},
                                           Merge{3, 9, true, "preamble"}, Merge{3, 4, true, "interpretation"},
                                           Merge{4, 5, true, "feedback"}, Merge{5, 6, true, "additional"},
                                           Merge{5, 7, true, "additional"}, Merge{1, 10, true, "preamble"}),
                         test_support::namedByPrinting());

TEST_F(ClientAssignmentsTest, TheSameReadingSentAgainWritesNothing) {
    Json record = assignmentRecord(12, 3, "345");
    record["attachments"] = {{"p1", {{"title", "Photo 1"}, {"url", "http://127.0.0.1/media/p1.jpg"}}}};
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(record));
    // A record equal to what is stored reports false, as nothing was written.
    EXPECT_FALSE(ClientAssignments::saveUploadedReadingAssignment(record));
    // With the status still 3, a changed question alone is not written either.
    record["question"] = R"(["a shorter list the desk already outgrew"])";
    EXPECT_FALSE(ClientAssignments::saveUploadedReadingAssignment(record));
}

// The reader asked for a new spread with a sketch and the client sent it, both between two
// downloads: the desk sees the same status as before, yet nothing of the turn may be lost.
TEST_F(ClientAssignmentsTest, ANewSpreadRequestedAndSentBetweenDownloadsReachesTheDesk) {
    Json first = assignmentRecord(12, 3, "345");
    first["spreadlist"] = Json::array({spreadRecord("345", "305", "5,-17,60")});
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(first));

    // Same status 3 as before, but with a second spread, a preamble and a picture. The save must
    // still take them, unlike the unchanged resend above.
    Json later = first;
    later["spreads"] = "345,346";
    later["spreadlist"] =
        Json::array({spreadRecord("345", "305", "5,-17,60"), spreadRecord("346", "301", "7")});
    later["preamble"] = R"(["Please draw again. Attachment: \"Sketch 1\""])";
    later["attachments"] = {{"s1", {{"title", "Sketch 1"}, {"url", "http://127.0.0.1/media/s1.png"}}}};
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(later));

    const auto stored = storedReading(12);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 3u);
    ASSERT_TRUE(stored->spreadlist);
    ASSERT_EQ(stored->spreadlist->size(), 2u);
    EXPECT_EQ(stored->spreadlist->back()->webid, 346u) << "the newest spread comes last";
    // The conversation is built from the stored texts. The expected rows are the question, the
    // preamble, and the sketch's url for the attachment the preamble names.
    stored->constructConversation();
    std::vector<std::string> speeches;
    for (const auto& row : stored->conversation) {
        speeches.push_back(row.speech);
    }
    EXPECT_EQ(speeches, (std::vector<std::string>{"Will I find my way home?",
                                                  "Please draw again. Attachment: \"Sketch 1\"",
                                                  "http://127.0.0.1/media/s1.png"}));
}

TEST_F(ClientAssignmentsTest, WritingBackKeepsStoredTextsAndStampsTheEdit) {
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(assignmentRecord(12, 1)));
    auto assignment = ClientAssignments::getInProgressAssignments().front();
    const auto readBefore = *assignment->lastedit;
    // Moves the fixture's clock 600 seconds, so the edit time can be told from the time the
    // reading was stored.
    driver->advance(600);
    // An empty draft and an empty question go in. The checks below show the first clears the draft
    // and the second leaves the stored question as it was.
    assignment->saved = "";
    assignment->question = "";
    assignment->interpretation = "It's a journey.";
    ASSERT_TRUE(ClientAssignments::update(*assignment));
    EXPECT_FALSE(assignment->saved) << "an empty draft becomes none";
    EXPECT_EQ(assignment->lastedit->timeIntervalSince(readBefore), 600)
        << "the object knows the time written";

    const auto stored = storedReading(12);
    EXPECT_FALSE(stored->saved);
    EXPECT_EQ(stored->question, R"(["Will I find my way home?"])") << "an empty text leaves the column";
    EXPECT_EQ(stored->interpretation, "It's a journey.");
    EXPECT_EQ(stored->lastedit, assignment->lastedit);
}

// A change written back is committed when it answers, while its flushes wait for a busy disk (the
// desk's queue held here): an end of the app keeps it, and the screens' later edits are not in it.
TEST_F(ClientAssignmentsTest, WritingBackAnswersOnceCommittedAndLeavesTheFlushesToTheQueue) {
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(assignmentRecord(12, 1)));
    auto assignment = ClientAssignments::getInProgressAssignments().front();
    {
        // While held, the queued flushes do not run. Everything checked inside the block must
        // therefore already be committed by update.
        QueueHold held(ClientAssignments::writeThroughQueue().queue());
        assignment->interpretation = "It's a journey.";
        ASSERT_TRUE(ClientAssignments::update(*assignment));
        // A change made after update returns must not reach the file; the read below still finds
        // the saved text.
        assignment->interpretation = "Changed on screen after the save.";
        EXPECT_EQ(interpretationInFile(12), "It's a journey.");
        const auto list = ClientAssignments::getInProgressAssignments();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.front()->lastedit, assignment->lastedit);
    }
}

// A change is written only into the file of the account signed in: a file another account has
// taken is left as it is, and the change is refused and logged.
TEST_F(ClientAssignmentsTest, AChangeIsWrittenOnlyIntoTheFileOfItsAccount) {
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(assignmentRecord(12, 1)));
    auto assignment = ClientAssignments::getInProgressAssignments().front();
    std::vector<std::string> log;
    // Collects log lines so the refusal can be found. The sink is cleared again before the checks.
    foundation::Log::setSink([&log](const std::string& line) { log.push_back(line); });
    {
        // Writes straight into the file to give it another account as owner, bypassing
        // ClientAssignments.
        Database database;
        ASSERT_TRUE(database.openDB(ClientAssignments::assignmentsDBPath().string()));
        auto owner = database.openRS("UPDATE owner SET email = ?");
        ASSERT_TRUE(owner && owner->bind(1, std::string("second.reader@morvane.test")) && owner->run());
    }
    assignment->interpretation = "For the first reader only.";
    EXPECT_FALSE(ClientAssignments::update(*assignment));
    foundation::Log::setSink(nullptr);
    // The stored interpretation stays the empty text assignmentRecord gave it.
    EXPECT_EQ(interpretationInFile(12), "");
    EXPECT_THAT(log, ::testing::Contains(::testing::HasSubstr("is not its account's")));
}

TEST_F(ClientAssignmentsTest, DatesBeyond2038AreKept) {
    Json record = assignmentRecord(12, 1);
    record["started"] = "2040-01-02 03:04:05";
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(record));
    // 2209086245 is past the largest signed 32-bit count of seconds, so a 32-bit time would not
    // hold it.
    EXPECT_EQ(storedReading(12)->started->timeIntervalSince1970(), 2209086245);
}

TEST_F(ClientAssignmentsTest, AnotherAccountNeverSeesThisAccountsClients) {
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(assignmentRecord(12, 1)));
    // The file still holds reading 12 of the first account when the second signs in.
    signInAs("second.reader@morvane.test", "other");
    EXPECT_TRUE(ClientAssignments::getInProgressAssignments().empty());
    EXPECT_TRUE(ClientAssignments::getPreviousReadingsForClient(31).empty());
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(assignmentRecord(13, 1)));
    EXPECT_EQ(ClientAssignments::getInProgressAssignments().size(), 1u);

    // Back on the first account, the file now belongs to the second one. The list is empty, so
    // reading 12 is not shown from the file.
    logInAsReader();
    const auto list = ClientAssignments::getInProgressAssignments();
    EXPECT_TRUE(list.empty())
        << "the other account's reading is gone, and this account's stays on the service";

    signInAs("second.reader@morvane.test", "other");
    // Here the save is the first call after switching accounts, and it still succeeds with only
    // reading 14 in the list.
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(assignmentRecord(14, 1)))
        << "a download that comes first takes the file over as a read does";
    const auto downloaded = ClientAssignments::getInProgressAssignments();
    ASSERT_EQ(downloaded.size(), 1u);
    EXPECT_EQ(downloaded.front()->webid, 14u);
}

TEST_F(ClientAssignmentsTest, DeletingTheFileStartsAfreshFromTheEmptyCopy) {
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(assignmentRecord(12, 1)));
    ClientAssignments::deleteAssignmentsDB();
    EXPECT_FALSE(foundation::FileManager::fileExists(ClientAssignments::assignmentsDBPath()));
    EXPECT_TRUE(ClientAssignments::getInProgressAssignments().empty());
    // After the delete, a save works again against a fresh file.
    EXPECT_TRUE(ClientAssignments::saveUploadedReadingAssignment(assignmentRecord(12, 1)));
}

TEST_F(ClientAssignmentsTest, NumerologyEntriesReadAsDaysAndMonthsWhicheverFormArrives) {
    Json record = assignmentRecord(12, 1, "345,346");
    // Spread 345 sends its numerology as a bare comma list, and spread 346 as an already worded
    // entry.
    record["spreadlist"] = Json::array(
        {spreadRecord("345", "365", "1,2,3,4,5,6", "5,7,8,9,1,2"), spreadRecord("346", "375", "9", "4 Day")});
    ASSERT_TRUE(ClientAssignments::saveUploadedReadingAssignment(record));
    const auto spreads = *ClientAssignments::getInProgressAssignments().front()->spreadlist;
    ASSERT_EQ(spreads.size(), 2u);
    // In the bare list the first number becomes a month and the rest become days. For example,
    // "5,7,…" reads as "5 Month", "7 Day", and so on.
    const std::vector<std::string> week = {"5 Month", "7 Day", "8 Day", "9 Day", "1 Day", "2 Day"};
    EXPECT_EQ(*spreads[0]->numerology, week);
    EXPECT_EQ(*spreads[1]->numerology, std::vector<std::string>{"4 Day"});
}

TEST(ClientAssignmentTest, ConversationFollowsTheCurrentTextsWithPictures) {
    ClientAssignment assignment;
    assignment.question = R"(["First?","Second, see Attachment: \"Palm\""])";
    assignment.preamble = "Tell me more.";
    assignment.feedback = "Thanks";
    // Picture "Palm" is named in the question. "Local" is named only later, in additional, and has
    // a file url.
    assignment.attachments = Json{{"a", {{"title", "Palm"}, {"url", "http://127.0.0.1/media/palm.jpg"}}},
                                  {"b", {{"title", "Local"}, {"url", "file:///etc/passwd"}}}};
    // Question, preamble and the Palm picture give four rows. The feedback is left out while there
    // is no interpretation.
    EXPECT_EQ(assignment.constructConversation(), 4u) << "feedback waits for the interpretation";
    EXPECT_TRUE(assignment.isClientTalkingForRow(0));
    EXPECT_FALSE(assignment.isClientTalkingForRow(1));
    EXPECT_EQ(assignment.messageForRow(3), "http://127.0.0.1/media/palm.jpg");
    EXPECT_FALSE(assignment.isContentTextForRow(3));
    EXPECT_TRUE(assignment.isClientTalkingForRow(3));

    assignment.interpretation = "The cards say yes.";
    assignment.additional = R"x(["Glad to help. Attachment: \"Local\" Attachment: \"Unclosed"])x";
    // Adding the interpretation and the additional text brings the feedback in too. The count
    // rises by four, and the unclosed Attachment reference adds no picture.
    EXPECT_EQ(assignment.constructConversation(), 8u) << "rebuilt, not cached";
    EXPECT_EQ(assignment.messageForRow(4), "The cards say yes.");
    EXPECT_EQ(assignment.messageForRow(7), "file:///etc/passwd")
        << "the picture loader, not the conversation, refuses it";
}

TEST(ClientAssignmentTest, StatusWordings) {
    ClientAssignment assignment;
    // Statuses 0 and anything above 10 fall outside the named wordings; 11 and 12 check the range
    // past 10.
    const std::pair<unsigned, const char*> wordings[] = {
        {0, "Weird state!"},   {1, "New"},           {3, "Edited"}, {9, "Spread Requested"}, {10, "Rejected"},
        {11, "Unknown State"}, {12, "Unknown State"}};
    for (const auto& [status, wording] : wordings) {
        assignment.status = status;
        EXPECT_EQ(assignment.readingStatusString(), wording) << status;
    }
}

} // namespace
