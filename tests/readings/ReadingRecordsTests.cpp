/*
 * Unit tests for TarotReading records: reading service attributes into fields, checking ids,
 * status wordings, building the conversation rows, writing records back and caching attachment
 * types. Each test gets a fresh TemporaryContainer whose data folder becomes the shared container
 * in SetUp, so files written by one test are not seen by the next. The reading helper fills in id
 * 12 when a record has none, and rows flattens conversationRows into short strings so a whole
 * conversation compares in one assertion. The attachment test also checks on which thread the
 * write-through queue flushes the types file.
 */
#include "TemporaryContainer.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/WriteThroughQueue.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "tests/DiskFlushes.h"
#include "tests/QueueHold.h"
#include "tests/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

using foundation::Json;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

class ReadingRecordsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // TemporaryContainer is a member, so it already exists here; the shared container points
        // at its data folder, with the test bundle's resources.
        foundation::Container::setShared(container.root() / "data", test_paths::bundleDir());
    }

    static std::shared_ptr<TarotReading> reading(Json record) {
        // Only a missing id is filled in, so records that leave it out still pass the id check; an
        // explicit id, even a bad one, is kept.
        if (!record.contains("id")) {
            record["id"] = "12";
        }
        return TarotReading::initWithAttributes(record);
    }
    // Each row as "C:" or "R:" (client or reader) and the message, or "C#"/"R#" and a picture's URL.
    static std::vector<std::string> rows(TarotReading& reading) {
        std::vector<std::string> described;
        for (const auto& row : reading.conversationRows()) {
            // For example a client text row "q1" becomes "C:q1", and a reader picture row becomes
            // "R#" followed by the picture's URL.
            described.push_back(std::string(row.client ? "C" : "R") + (row.text ? ":" : "#") + row.speech);
        }
        return described;
    }

    TemporaryContainer container;
};

TEST_F(ReadingRecordsTest, RecordsReadNumbersAsTextAndKeepTheirDefaults) {
    // Numbers arrive both as JSON numbers and as text; the expectations show both read into
    // unsigned fields, and spreads, sent as a number, kept as the text "345".
    const auto withTitle = reading({{"id", 12},
                                    {"status", "4"},
                                    {"reader", "7"},
                                    {"package", "Love Reading"},
                                    {"title", ""},
                                    {"spreads", 345},
                                    {"attachments", Json::array()},
                                    {"started", "2040-02-03 04:05:06"},
                                    {"reader_name", "Isolde"}});
    ASSERT_TRUE(withTitle);
    EXPECT_EQ(withTitle->webid, 12u);
    EXPECT_EQ(withTitle->status, 4u);
    EXPECT_EQ(withTitle->reader, 7u);
    EXPECT_EQ(withTitle->title, "") << "an empty title stays empty";
    EXPECT_EQ(withTitle->format, 1u) << "no format reads as 1";
    EXPECT_EQ(withTitle->spreads, "345");
    EXPECT_TRUE(withTitle->attachments.is_null()) << "attachments that are not an object are dropped";
    EXPECT_FALSE(withTitle->statechanged);
    ASSERT_TRUE(withTitle->started);
    EXPECT_EQ(TemporaryContainer::localText(*withTitle->started), "2040-02-03 04:05:06") << "dates past 2038";

    // A missing title falls back to the package name, while the empty title above is kept empty.
    const auto withoutTitle =
        reading({{"package", "Love Reading"}, {"format", "3"}, {"started", "yesterday"}});
    EXPECT_EQ(withoutTitle->title, "Love Reading");
    EXPECT_EQ(withoutTitle->format, 3u);
    EXPECT_FALSE(withoutTitle->started) << "a date that does not parse is none";
}

TEST_F(ReadingRecordsTest, OnlyPositiveWholeIdsAreReadingIds) {
    // Accepted: whole numbers from 1 to 4294967295, as numbers or digit strings, leading zeros
    // allowed ("0012" gives 12). Everything else gives 0: paths, signs, fractions, a trailing
    // space, null, the empty string, and "99999999999", which is past the unsigned 32-bit range.
    const std::vector<std::pair<Json, unsigned>> cases = {
        {12, 12},           {"12", 12},   {"../x", 0}, {"12/../x", 0}, {"1/2", 0},
        {"-3", 0},          {-3, 0},      {0, 0},      {"", 0},        {1.5, 0},
        {"99999999999", 0}, {"0012", 12}, {Json(), 0}, {"12 ", 0},     {4294967295u, 4294967295u}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(TarotReading::recordID(value), expected) << value.dump();
    }
    // A record whose id reads as 0 is not made at all, and neither is a record that is not an
    // object.
    EXPECT_FALSE(TarotReading::initWithAttributes({{"id", "../x"}}));
    EXPECT_FALSE(TarotReading::initWithAttributes(Json::array()));
}

TEST_F(ReadingRecordsTest, StatusWordings) {
    struct Case {
        unsigned status;
        const char* longWording;
        const char* shortWording;
        bool active;
    };
    // Status 0's short wording uses the reader's name, which is why each subject carries
    // reader_name. 11 and 13 have no wording, 12 has a long wording but no short one, and only 1
    // to 6, 8 and 9 count as active.
    const Case cases[] = {{0, "Status: Purchasing", "Question for Isolde", false},
                          {1, "Status: Assigned to Reader", "New", true},
                          {2, "Status: Question Required", "Question", true},
                          {3, "Status: In Progress", "Edited", true},
                          {4, "Status: Read", "Read", true},
                          {5, "Status: You have replied", "Feedback", true},
                          {6, "Status: Additional Information", "Additional", true},
                          {7, "Status: Reading Complete", "Completed", false},
                          {8, "Status: Media Required", "Media Requested", true},
                          {9, "Status: New Spread Requested", "Spread Requested", true},
                          {10, "Status: Reading Declined", "Rejected", false},
                          {11, "Unknown State", "Unknown State", false},
                          {12, "Status: Reading Cancelled", "Unknown State", false},
                          {13, "Unknown State", "Unknown State", false}};
    for (const Case& c : cases) {
        const auto subject = reading({{"status", c.status}, {"reader_name", "Isolde"}});
        EXPECT_EQ(TarotReading::reWordReadingStatus(c.status), c.longWording) << c.status;
        EXPECT_EQ(subject->readingStatusString(), c.shortWording) << c.status;
        EXPECT_EQ(subject->isReadingStillActive(), c.active) << c.status;
    }
}

TEST_F(ReadingRecordsTest, ConversationInterleavesMessagesAndShowsAfterwordsOnlyAfterTheInterpretation) {
    struct Case {
        const char* name;
        Json record;
        std::vector<std::string> rows;
    };
    // Each field may be one text or a JSON list inside a string. Three questions and one preamble
    // give q1, p1, q2, q3, but one question with three preambles shows only p1. Feedback and
    // additional answers follow the interpretation, taken in turns as f1, a1, f2.
    const Case cases[] = {
        {"three questions, one preamble",
         {{"question", R"(["q1","q2","q3"])"}, {"preamble", "p1"}},
         {"C:q1", "R:p1", "C:q2", "C:q3"}},
        {"one question, three preambles",
         {{"question", "q1"}, {"preamble", R"(["p1","p2","p3"])"}},
         {"C:q1", "R:p1"}},
        {"an empty list is one short message", {{"question", "[]"}}, {"C:[]"}},
        {"no question hides the preamble", {{"preamble", "p1"}}, {}},
        {"feedback without interpretation is hidden", {{"question", "q1"}, {"feedback", "f1"}}, {"C:q1"}},
        {"the whole conversation",
         {{"question", "q1"},
          {"interpretation", "the cards"},
          {"feedback", R"(["f1","f2"])"},
          {"additional", R"(["a1"])"}},
         {"C:q1", "R:the cards", "C:f1", "R:a1", "C:f2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rows(*reading(c.record)), c.rows) << c.name;
    }
}

TEST_F(ReadingRecordsTest, PictureRowsFollowTheMessageThatRefersToThem) {
    // Attachments are keyed by arbitrary names and found by title. The expected rows show a
    // picture row for each quoted title after "Attachment:", in the order mentioned and right
    // after its message, with or without a space after the colon, an unclosed quote still
    // matching, and an unknown title ("Feet") left out.
    const Json attachments = {{"a", {{"title", "Palm"}, {"url", "http://127.0.0.1:1/attachment/1.jpg"}}},
                              {"b", {{"title", "Face"}, {"url", "http://127.0.0.1:1/attachment/2.jpg"}}}};
    const auto subject = reading(
        {{"attachments", attachments},
         {"question",
          R"(["Here: Attachment: \"Face\" and Attachment:\"Palm\" and Attachment: \"Feet\"","next"])"},
         {"preamble", R"(["Thanks, see Attachment: \"Palm"])"}});
    EXPECT_EQ(rows(*subject),
              (std::vector<std::string>{
                  "C:Here: Attachment: \"Face\" and Attachment:\"Palm\" and Attachment: \"Feet\"",
                  "C#http://127.0.0.1:1/attachment/2.jpg", "C#http://127.0.0.1:1/attachment/1.jpg",
                  "R:Thanks, see Attachment: \"Palm", "R#http://127.0.0.1:1/attachment/1.jpg", "C:next"}));
    // The marker with no quoted title after it finds nothing, even when repeated.
    EXPECT_TRUE(subject->scanForAttachmentsInText("Attachment:").empty());
    EXPECT_TRUE(subject->scanForAttachmentsInText("Attachment: Attachment: \"").empty());
    // An empty title finds no URL.
    EXPECT_FALSE(subject->getAttachmentURL(""));
}

TEST_F(ReadingRecordsTest, DeviceBuiltRecordsHoldTextsOnly) {
    // Built on the device, not parsed: populateDictionary derives the record's dictionary from its
    // fields.
    TarotReading made;
    made.webid = 31;
    made.status = 1;
    made.package = "Tarot consultation with Isolde";
    made.title = made.package;
    made.started = TemporaryContainer::localDate(2017, 6, 14, 9, 30);
    made.populateDictionary();
    EXPECT_EQ(made.dictionary["id"], "31");
    // rds, decks and completed are not set on made; the expectations show defaults filled in,
    // completed being 30 minutes after started.
    EXPECT_EQ(made.dictionary["rds"], "324");
    EXPECT_EQ(made.dictionary["decks"], "1");
    EXPECT_EQ(made.dictionary["package"], "Tarot consultation with Isolde");
    EXPECT_EQ(made.dictionary["started"], "2017-06-14 09:30:00");
    EXPECT_EQ(made.dictionary["completed"], "2017-06-14 10:00:00");
    EXPECT_FALSE(made.dictionary.contains("attachments"));
    // Every value, the id included, is stored as a string.
    for (const auto& [key, value] : made.dictionary.items()) {
        EXPECT_TRUE(value.is_string()) << key;
    }
}

TEST_F(ReadingRecordsTest, AnUpdateOfAnotherReadingIsRefused) {
    auto subject = reading({{"question", "q1"}, {"status", 1}});
    // The file is named after the id, in the readings directory, so saveUpdates has somewhere to
    // write.
    subject->filename = *TarotReadings::tarotReadingsDirectory() / "12.reading";
    subject->saveUpdates();
    // An update carrying id 13 is refused as a whole: neither webid nor status change.
    EXPECT_FALSE(subject->updateWithAttributes({{"id", "13"}, {"status", 7}, {"question", "other"}}));
    EXPECT_EQ(subject->webid, 12u);
    EXPECT_EQ(subject->status, 1u);
    EXPECT_TRUE(
        subject->updateWithAttributes({{"id", 12}, {"status", 2}, {"question", "q1"}, {"preamble", "p1"}}));
    EXPECT_EQ(rows(*subject), (std::vector<std::string>{"C:q1", "R:p1"})) << "the conversation is built anew";
    // Reading the file back shows the accepted update was saved, not just held in memory.
    const auto stored = TarotReading::parseSavedReadingFile(subject->filename);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 2u);
}

TEST_F(ReadingRecordsTest, TheUnsentReplyLivesBesideTheFileUntilTheReadingChanges) {
    auto subject = reading({{"status", 4}});
    subject->filename = *TarotReadings::tarotReadingsDirectory() / "12.reading";
    subject->saveUpdates();
    // keepReply writes the draft beside the reading file, so it is seen when the file is parsed
    // again.
    subject->keepReply("Thank you, one more thing...");
    EXPECT_EQ(TarotReading::parseSavedReadingFile(subject->filename)->savedReply,
              "Thank you, one more thing...");
    // A status change from the service throws the draft away, in memory and on disk.
    subject->updateWithAttributes({{"id", 12}, {"status", 5}});
    EXPECT_FALSE(subject->savedReply);
    EXPECT_FALSE(TarotReading::parseSavedReadingFile(subject->filename)->savedReply);
}

TEST_F(ReadingRecordsTest, TheSampleReadingIsNeverWritten) {
    // The sample is parsed from the bundle's resources, not from the container.
    const auto resource = foundation::Container::shared().bundleResources() / "sample.reading";
    const auto before = foundation::FileManager::readFile(resource);
    auto sample = TarotReading::parseSavedReadingFile(resource);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->webid, 1u);
    EXPECT_FALSE(sample->isReadingStillActive()) << "nothing asks the service about the sample";
    // A changed status, a save and a kept draft must leave the resource as it was and create no
    // file beside it or in the working directory.
    sample->dictionary["status"] = "3";
    sample->saveUpdates();
    sample->keepReply("draft");
    EXPECT_EQ(foundation::FileManager::readFile(resource), before);
    EXPECT_FALSE(foundation::FileManager::fileExists(std::filesystem::current_path() / "sample.reading"));
    EXPECT_FALSE(foundation::FileManager::fileExists(foundation::Container::shared().bundleResources() /
                                                     "sample.reply"));
}

TEST_F(ReadingRecordsTest, AttachmentInstructionsComeFromTheLastRequestedTypeWithinBounds) {
    // Before any types are saved, the first read copies the bundled types into the container's
    // types file. rup lists the requested types; by the test's name the last one, 3 here, gives
    // the instructions.
    const auto seeded = reading({{"rup", "1,3"}})->getAttachmentInstructions();
    ASSERT_TRUE(seeded) << "the first read seeds the types from the resources";
    EXPECT_EQ(seeded->title, "A photo of your spread");
    EXPECT_TRUE(
        foundation::FileManager::fileExists(*TarotReading::getTarotAttachTypesConfigsFilePath(false)));

    // The types come with every list of packages: the screen that asked does not wait for the disk
    // to take them, and the same types again are not written again.
    const Json types = {{"5", {{"title", "Hands"}, {"guide", "Both"}, {"maxsize", 0}}},
                        {"6", {{"title", "Tiny"}, {"maxsize", 10}}},
                        {"7", {{"title", "Huge"}, {"maxsize", "100000"}}},
                        {"8", {{"title", "Plain"}, {"maxsize", 640}}}};
    const auto file = *TarotReading::getTarotAttachTypesConfigsFilePath(false);
    // Flush records are cleared so only this save's writes are counted.
    DiskFlushes::clear();
    TarotReading::saveReadingAttachmentTypes(types);
    // "2,8" asks for types 2 and 8; 8 is the last, so its 640 applies.
    const std::vector<std::pair<std::string, unsigned>> sizes = {
        {"5", 800}, {"6", 200}, {"7", 4096}, {"2,8", 640}};
    for (const auto& [rup, size] : sizes) {
        const auto type = reading({{"rup", rup}})->getAttachmentInstructions();
        ASSERT_TRUE(type) << rup;
        EXPECT_EQ(type->maxsize, size) << rup;
    }
    // A requested type missing from the list, or no rup at all, gives no instructions.
    EXPECT_FALSE(reading({{"rup", "9"}})->getAttachmentInstructions());
    EXPECT_FALSE(reading({})->getAttachmentInstructions());
    // Waits for pending writes so the records are complete; the check then shows the file was
    // flushed at least once and not on this test's thread.
    TarotReadings::writeThroughQueue().waitForFlushes();
    EXPECT_THAT(DiskFlushes::flushersOf(file),
                AllOf(Not(IsEmpty()), Not(Contains(std::this_thread::get_id()))));

    DiskFlushes::clear();
    // The same types a second time cause no write.
    TarotReading::saveReadingAttachmentTypes(types);
    TarotReadings::writeThroughQueue().waitForFlushes();
    EXPECT_THAT(DiskFlushes::flushersOf(file), IsEmpty());

    // While the flushes wait for a busy disk, the file holds the types last written: the types
    // before them, back again, are written over them.
    {
        // Holding the queue keeps both saves waiting; when the hold ends at the closing brace they
        // run in order, so the file ends with the earlier types again and type 8 reads 640, not
        // 320.
        QueueHold held(TarotReadings::writeThroughQueue().queue());
        TarotReading::saveReadingAttachmentTypes({{"8", {{"title", "Later"}, {"maxsize", 320}}}});
        TarotReading::saveReadingAttachmentTypes(types);
    }
    EXPECT_EQ(reading({{"rup", "8"}})->getAttachmentInstructions()->maxsize, 640u);
}

} // namespace
