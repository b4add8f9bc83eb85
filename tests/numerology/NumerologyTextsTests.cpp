/*
 * Tests Numerology's static text lookups against a small SQLite file written into a fresh sandbox
 * bundle before each test. Interpretation and summary take an attribute and a number, explanation
 * takes an attribute, and transitLetter takes a letter. A missing interpretation records one
 * Analytics error event. The fixture builds the database and then clears Analytics, so each test
 * sees only the events its own lookups record. Further tests cover a bundle with no database and
 * the mapping from attribute names to table names.
 */
#include "NumerologySandbox.h"
#include "app/Database.h"
#include "numerology/Numerology.h"
#include "platform/foundation/Analytics.h"

#include <gtest/gtest.h>

namespace {

// A small text database in the sandbox's bundle, with the shipped file's name and tables.
class NumerologyTexts : public testing::Test {
  protected:
    void SetUp() override {
        Database database;
        // Opening under the exact name the lookups read creates the file in the sandbox's bundle
        // folder.
        ASSERT_TRUE(database.openDB((sandbox.bundle() / "numerology_v1-1.sqlite").string()));
        // Lifepath 8 has only a summary and a NULL description. The quote-holding explanation key
        // and letter row check that quoted input is matched as literal text.
        ASSERT_TRUE(database.execute(
            "CREATE TABLE lifepath (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);"
            "CREATE TABLE day (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);"
            "CREATE TABLE period2 (id INTEGER PRIMARY KEY, description TEXT, summary TEXT);"
            "CREATE TABLE explanations (attribute TEXT PRIMARY KEY, explanation TEXT);"
            "CREATE TABLE letters (letter TEXT PRIMARY KEY, description TEXT);"
            "INSERT INTO lifepath VALUES (7, 'Seven walks alone.', NULL), (8, NULL, 'Eight in short.');"
            "INSERT INTO day VALUES (22, 'A master day.', 'Build.');"
            "INSERT INTO period2 VALUES (4, 'The second period of four.', NULL);"
            "INSERT INTO explanations VALUES ('lifepath', 'The road of a life.'), ('it''s', 'quoted');"
            "INSERT INTO letters VALUES ('A', 'A begins.'), ('''', 'a quote');"));
        // The file is closed before any lookup runs, so the lookups open it themselves.
        database.closeDB();
        // Building the database must not leave events behind for the tests that count them.
        foundation::Analytics::shared().clear();
    }

    static std::vector<foundation::AnalyticsRecord> events() {
        return foundation::Analytics::shared().records();
    }

    // Each test gets its own container, so no database outlives a test.
    NumerologySandbox sandbox;
};

TEST_F(NumerologyTexts, ReadTheTextOfANumberFromTheAttributesTable) {
    EXPECT_EQ(Numerology::interpretation("LifePath", 7), "Seven walks alone.");
    // The attribute's case does not matter; both spellings reach the lowercase lifepath table.
    EXPECT_EQ(Numerology::interpretation("lifepath", 7), "Seven walks alone.");
    EXPECT_EQ(Numerology::summary("day", 22), "Build.");
    EXPECT_EQ(Numerology::interpretation("Period2", 4), "The second period of four.");
    EXPECT_EQ(Numerology::explanation("LifePath"), "The road of a life.");
    EXPECT_EQ(Numerology::transitLetter("A"), "A begins.");
    EXPECT_TRUE(events().empty());
}

// A missing row and a row whose description is NULL both answer nullopt, and each records exactly
// one event, in call order.
TEST_F(NumerologyTexts, AMissingDescriptionIsReportedOnce) {
    EXPECT_EQ(Numerology::interpretation("LifePath", 99), std::nullopt);
    EXPECT_EQ(Numerology::interpretation("LifePath", 8), std::nullopt) << "NULL text";
    const auto recorded = events();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].category, "Error");
    EXPECT_EQ(recorded[0].action, "Numerology");
    // The labels are checked by prefix only: rfind with position 0 returns 0 only when the label
    // starts with the expected text, whatever follows " - ".
    EXPECT_EQ(recorded[0].label.rfind("99 in LifePath description not found (101) - ", 0), 0u)
        << recorded[0].label;
    EXPECT_EQ(recorded[1].label.rfind("8 in LifePath description not found (100) - ", 0), 0u)
        << recorded[1].label;
}

// Unlike interpretation, these lookups answer nullopt without recording an event.
TEST_F(NumerologyTexts, MissingSummariesExplanationsAndLettersAreQuiet) {
    EXPECT_EQ(Numerology::summary("LifePath", 7), std::nullopt);
    EXPECT_EQ(Numerology::summary("LifePath", 99), std::nullopt);
    EXPECT_EQ(Numerology::explanation("Essence"), std::nullopt);
    EXPECT_EQ(Numerology::transitLetter("B"), std::nullopt);
    EXPECT_TRUE(events().empty());
}

// Attributes and letters come from saved spreads and the service: they never shape the SQL.
TEST_F(NumerologyTexts, OutsideTextsCannotNameOtherTablesOrRows) {
    // None of these is an attribute the mapping accepts, including "LIFEPATH " with a trailing
    // space and the empty string. They must answer nothing, even though the lifepath table holds a
    // row for 7.
    for (const char* attribute : {"letters", "explanations", "sqlite_master", "lifepath WHERE 1=1 --",
                                  "lifepath; DROP TABLE lifepath", "Letter", "", "LIFEPATH "}) {
        EXPECT_EQ(Numerology::interpretation(attribute, 7), std::nullopt) << attribute;
        EXPECT_EQ(Numerology::summary(attribute, 7), std::nullopt) << attribute;
        EXPECT_FALSE(Numerology::tableForAttribute(attribute).has_value()) << attribute;
    }
    EXPECT_EQ(Numerology::explanation("x' OR '1'='1"), std::nullopt);
    EXPECT_EQ(Numerology::explanation("it's"), "quoted");
    EXPECT_EQ(Numerology::transitLetter("B' OR letter='A"), std::nullopt);
    EXPECT_EQ(Numerology::transitLetter("'"), "a quote");
    // A failed DROP TABLE string would leave no table to answer here.
    EXPECT_EQ(Numerology::interpretation("LifePath", 7), "Seven walks alone.") << "the table is intact";
}

// The sandbox's bundle has no database, so every lookup fails quietly.
TEST(NumerologyTextsWithoutDatabase, AnswerNothingAndReportNothing) {
    const NumerologySandbox sandbox;
    foundation::Analytics::shared().clear();
    EXPECT_EQ(Numerology::interpretation("LifePath", 7), std::nullopt);
    EXPECT_EQ(Numerology::summary("Day", 7), std::nullopt);
    EXPECT_EQ(Numerology::explanation("Day"), std::nullopt);
    EXPECT_EQ(Numerology::transitLetter("A"), std::nullopt);
    EXPECT_TRUE(foundation::Analytics::shared().records().empty());
    // The lookups must not create the database file as a side effect of opening it.
    EXPECT_FALSE(std::filesystem::exists(sandbox.bundle() / "numerology_v1-1.sqlite")) << "never created";
}

TEST(NumerologyAttributes, EveryAttributeTheSystemPassesNamesItsTable) {
    for (const char* attribute :
         {"Expression", "InnerDreams", "SoulsUrge", "SubSelf",       "Lesson",       "LifePath",
          "FirstCycle", "MidCycle",    "EndCycle",  "FirstPinnacle", "MidPinnacles", "EndPinnacle",
          "Challenge",  "Essence",     "Day",       "Month",         "Year",         "Period1",
          "Period2",    "Period3",     "day",       "tarotday"}) {
        // The expected table is the attribute in lowercase: "SoulsUrge" maps to "soulsurge" and
        // "Period2" maps to "period2".
        std::string lower(attribute);
        for (char& c : lower) {
            // std::tolower needs a value representable as unsigned char, so a negative char is
            // converted first.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(Numerology::tableForAttribute(attribute), lower);
    }
}

} // namespace
