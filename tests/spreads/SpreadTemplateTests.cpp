/*
 * Tests that read spread templates from a small template database, which each test writes into a
 * bundle of its own before reading. They cover one row by id, lists of ids, how the numerology
 * text is parsed, and what every reader does when the database is missing. They also cover the
 * `SpreadTemplates` index and the category reader. Each test gets a fresh container, so rows
 * written in one test never reach another.
 */
#include "spreads/SpreadCategories.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/SpreadTemplates.h"
#include "tests/spreads/SpreadTestContainer.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Sequence = std::optional<std::vector<std::string>>;

// Stands for a deck: a template only keeps the pointer it was given and never looks inside.
std::shared_ptr<TarotDeck> someDeck() {
    // A static owner gives each call the same address, so the deck pointers a template keeps
    // compare equal to a later `someDeck()`.
    static auto owner = std::make_shared<int>(0);
    // The aliasing constructor shares ownership of the int and points at its address, which is
    // never dereferenced.
    return {owner, reinterpret_cast<TarotDeck*>(owner.get())};
}

class SpreadTemplateTest : public testing::Test {
  protected:
    // The Fixture bundle starts without a database; only `writeTemplateDatabase` creates one.
    SpreadTestContainer container{SpreadTestContainer::Bundle::Fixture};
};

TEST_F(SpreadTemplateTest, ReadsEveryColumnOfItsRowAndKeepsTheDeck) {
    // Column order is priority, id, title, category, numcards, description, question, numerology,
    // layout, so the first row is id 12 with priority 4.
    container.writeTemplateDatabase(
        "INSERT INTO spreads VALUES (4, 12, 'Crossing', 3, 2, 'Two cards', 1, NULL, '{\"Cards\":{}}');"
        "INSERT INTO spreads VALUES (1, 13, NULL, 3, 1, NULL, 0, NULL, NULL);");

    const auto spread = SpreadTemplate::initWithDeck(12, someDeck());
    ASSERT_NE(spread, nullptr);
    EXPECT_EQ(spread->priority, 4u);
    EXPECT_EQ(spread->spreadID, 12u);
    EXPECT_EQ(spread->title, "Crossing");
    EXPECT_EQ(spread->category, 3u);
    EXPECT_EQ(spread->numcards, 2u);
    EXPECT_EQ(spread->description, "Two cards");
    EXPECT_EQ(spread->question, 1u);
    // A NULL numerology gives type 0 and no sequence.
    EXPECT_EQ(spread->numerType, 0u);
    EXPECT_EQ(spread->numerSequence, std::nullopt);
    EXPECT_EQ(spread->layout, "{\"Cards\":{}}");
    EXPECT_EQ(spread->deck, someDeck());

    // Row 13 has NULL title, description, numerology and layout, and a null deck is kept as null.
    const auto bare = SpreadTemplate::initWithDeck(13, nullptr);
    ASSERT_NE(bare, nullptr) << "NULL texts read as empty, the row still counts";
    EXPECT_EQ(bare->title, "");
    EXPECT_EQ(bare->deck, nullptr);
}

TEST_F(SpreadTemplateTest, NumerologyTextGivesTypeAndSequence) {
    struct Case {
        const char* text; // SQL literal
        unsigned type;
        Sequence sequence;
    };
    // The number before the first comma is the type, and the letters after it form the sequence.
    // With type 0 the letters are dropped, and a type with nothing after it has no sequence.
    const Case cases[] = {
        {"'1,D,D,D,D,D,D,D'", 1, std::vector<std::string>(7, "D")},
        {"'1,M,D,D'", 1, std::vector<std::string>{"M", "D", "D"}},
        {"'4'", 4, std::nullopt},
        {"NULL", 0, std::nullopt},
        {"'0,D,M'", 0, std::nullopt},
        {"''", 0, std::nullopt},
    };
    std::string rows;
    // The cases get ids 100 to 105 in order; the read loop resets `id` so that each row lines up
    // with its case.
    unsigned id = 100;
    for (const Case& c : cases)
        rows += "INSERT INTO spreads VALUES (1, " + std::to_string(id++) + ", 'T', 1, 1, '', 3, " + c.text +
                ", '{}');";
    container.writeTemplateDatabase(rows);

    id = 100;
    for (const Case& c : cases) {
        // Labels a failure with the case's SQL literal.
        SCOPED_TRACE(c.text);
        const auto spread = SpreadTemplate::initWithDeck(id++, nullptr);
        ASSERT_NE(spread, nullptr);
        EXPECT_EQ(spread->numerType, c.type);
        EXPECT_EQ(spread->numerSequence, c.sequence);
    }
}

TEST_F(SpreadTemplateTest, UnknownIdIsAbsentAndLogsTheStepResult) {
    container.writeTemplateDatabase(
        "INSERT INTO spreads VALUES (1, 12, 'Crossing', 3, 2, '', 1, NULL, '{}');");
    // Only id 12 exists, so 99 finds no row.
    EXPECT_EQ(SpreadTemplate::initWithDeck(99, nullptr), nullptr);
    EXPECT_TRUE(container.logged("no spread found (101)"))
        << "101 is SQLite's 'done': the query ran and found no row";
}

TEST_F(SpreadTemplateTest, ListOfIdsReadsTheKnownOnesInItsOrderWithTheDeck) {
    container.writeTemplateDatabase("INSERT INTO spreads VALUES (1, 12, 'Crossing', 3, 2, '', 1, NULL, '{}');"
                                    "INSERT INTO spreads VALUES (2, 7, 'Seven', 1, 1, '', 1, NULL, '{}');");

    // For {12, 99, 7, 12} the result is 12, 7, 12: the order is kept, the repeat is read twice and
    // 99 is skipped.
    const auto spreads = SpreadTemplate::initWithDeck(std::vector<unsigned>{12, 99, 7, 12}, someDeck());
    ASSERT_EQ(spreads.size(), 3u) << "the unknown id is left out, the repeated one read again";
    EXPECT_EQ(spreads[0]->spreadID, 12u);
    EXPECT_EQ(spreads[1]->title, "Seven");
    EXPECT_EQ(spreads[2]->spreadID, 12u);
    for (const auto& spread : spreads)
        EXPECT_EQ(spread->deck, someDeck());
    // A missing id inside a list logs the same message as a single lookup.
    EXPECT_TRUE(container.logged("no spread found (101)"));
}

// No database is written, so the bundle has no template file at all.
TEST_F(SpreadTemplateTest, MissingDatabaseFailsEveryReaderAndCreatesNoFile) {
    EXPECT_EQ(SpreadTemplate::initWithDeck(12, nullptr), nullptr);
    EXPECT_TRUE(SpreadTemplate::initWithDeck(std::vector<unsigned>{12}, nullptr).empty());
    EXPECT_TRUE(container.logged("SpreadTemplate:init:withDeck: Spread db load error"));

    EXPECT_EQ(SpreadTemplates::getCategorySpreadTemplates(1, nullptr), std::nullopt);
    EXPECT_TRUE(container.logged("SpreadTemplates:getCat:withdeck: Spread db load error"));

    EXPECT_EQ(SpreadCategories::getOccuranceOfCategory(1, 3), nullptr);
    EXPECT_TRUE(container.logged("Categories:all:occur: Spread db load error"));

    // Constructing the index reads the database; with none, every collection stays empty.
    const SpreadTemplates index;
    EXPECT_TRUE(index.categories.empty());
    EXPECT_TRUE(index.templateNameKeys.empty());
    EXPECT_TRUE(index.categoryNameKeys.empty());

    // Checked after every reader has run, so none of them opened the file in a mode that creates
    // it.
    EXPECT_FALSE(std::filesystem::exists(container.databasePath()))
        << "a read-only resource is never created";
}

// Three categories whose titles sort the other way round from their ids, one category without a
// title, a template without a title in a category that has no row, and priorities out of id order.
class SpreadIndexTest : public SpreadTemplateTest {
  protected:
    // The base constructor has already built the container, so the database can be written here.
    // Categories 1, 2 and 10 are titled Quick, Love and Forecasts, which sort alphabetically as
    // 10, 2, 1. Category 3 has a NULL title. Template 30 sits in category 4, which has no row.
    void SetUp() override {
        container.writeTemplateDatabase(
            "INSERT INTO categories VALUES (1, 'Quick'), (2, 'Love'), (10, 'Forecasts'), (3, NULL);"
            "INSERT INTO spreads VALUES (2, 21, 'Second', 1, 2, '', 1, NULL, '{}');"
            "INSERT INTO spreads VALUES (1, 20, 'First', 1, 1, '', 1, NULL, '{}');"
            "INSERT INTO spreads VALUES (1, 30, NULL, 4, 1, '', 0, NULL, '{}');"
            "INSERT INTO spreads VALUES (1, 40, 'Week', 10, 7, '', 3, '1,D,D,D,D,D,D,D', '{}');"
            "INSERT INTO spreads VALUES (3, 22, 'Third', 1, 3, '', 1, NULL, '{}');"
            "INSERT INTO spreads VALUES (1, 25, 'Love One', 2, 3, '', 2, NULL, '{}');");
    }
};

TEST_F(SpreadIndexTest, IndexOrdersTemplatesByCategoryThenPriority) {
    const SpreadTemplates index;
    // Category 1 comes first, by priority: 20 (1), 21 (2), 22 (3), even though 21 was inserted
    // first. Then comes category 2 (25) and then category 10 (40); the order is numeric, so 10
    // follows 2.
    EXPECT_EQ(index.templateNameKeys, (std::vector<unsigned>{20, 21, 22, 25, 40}));
    EXPECT_EQ(index.templateNames.count(30), 0u) << "a template without a title is left out of the list";
    ASSERT_EQ(index.categories.count(4), 1u) << "its category is still known";
    EXPECT_TRUE(index.categories.at(4).empty());
    EXPECT_EQ(index.categories.at(1),
              (SpreadTemplates::TitleMap{{20, "First"}, {21, "Second"}, {22, "Third"}}));
    // Category 3 is left out for its NULL title, and 4 for having no row.
    EXPECT_EQ(index.categoryNameKeys, (std::vector<unsigned>{1, 2, 10}))
        << "numeric order, not by title or text";

    EXPECT_EQ(index.getTemplateName(21), "Second");
    EXPECT_EQ(index.getTemplateName(30), std::nullopt);
    EXPECT_EQ(index.getCategoryName(10), "Forecasts");
    // Category 3 has a row, but its NULL title makes it unnamed.
    EXPECT_EQ(index.getCategoryName(3), std::nullopt);
}

TEST_F(SpreadIndexTest, CategoryListingReadsEachTemplateWithTheDeck) {
    const auto quick = SpreadTemplates::getCategorySpreadTemplates(1, someDeck());
    ASSERT_TRUE(quick.has_value());
    std::vector<unsigned> ids;
    for (const auto& spread : *quick) {
        ids.push_back(spread->spreadID);
        EXPECT_EQ(spread->deck, someDeck());
    }
    EXPECT_EQ(ids, (std::vector<unsigned>{20, 21, 22}));

    // Category 7 has neither a row nor templates.
    const auto none = SpreadTemplates::getCategorySpreadTemplates(7, someDeck());
    ASSERT_TRUE(none.has_value()) << "a category without templates is an empty list, not a failure";
    EXPECT_TRUE(none->empty());
}

TEST_F(SpreadIndexTest, CategoryReaderCarriesTheCallersCount) {
    // `counter` is the 5 the caller passed in, and no spreads are read into the result.
    const auto love = SpreadCategories::getOccuranceOfCategory(2, 5);
    ASSERT_NE(love, nullptr);
    EXPECT_EQ(love->categoryIndex, 2);
    EXPECT_EQ(love->categoryName, "Love");
    EXPECT_EQ(love->counter, 5u);
    EXPECT_TRUE(love->spreads.empty());

    // A category without a row gives nullptr here, whereas the template listing at 354 gives an
    // empty list.
    EXPECT_EQ(SpreadCategories::getOccuranceOfCategory(7, 5), nullptr);
}

} // namespace
