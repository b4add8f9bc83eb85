// Reading deck directories and cards: column positions, NULLs, blank folders and languages.
#include "DeckTestFolder.h"
#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"

#include <gtest/gtest.h>

namespace {
// Builds the database in `dir` from the schema plus `sql`, then reads it through the registry's
// loader. makeDatabase throws when any SQL fails, so a null result here comes from the loader
// alone.
std::shared_ptr<TarotDeck> makeAndLoad(const std::filesystem::path& dir, const std::string& sql) {
    DeckTestFolder::makeDatabase(dir, sql);
    return TarotDecks::loadTarotDeck(dir);
}
} // namespace

// deckSQL's meta row is followed by an UPDATE of its languages and multilingual value, two card
// backs and one cloth. With the default two cards per suite, the deck holds cards 1, 2, 45, 46,
// 59, 60, 73, 74, 87 and 88.
TEST(DeckModel, ReadsEveryMetaColumnByPositionAndTheSuitesWithTheirBanners) {
    DeckTestFolder folder;
    const auto dir = folder.shopFolder("shop.a");
    auto deck =
        makeAndLoad(dir, DeckTestFolder::deckSQL(7, "Alpha", "shop.a") +
                             "UPDATE meta SET languages='English,Deutsch', multilingual=257;"
                             "INSERT INTO cardbacks (name, filename) VALUES ('Blue','b.png'),('Red','r.png');"
                             "INSERT INTO tablecloths (name, attributes, fontcolour) VALUES "
                             "('Felt','rgb:1,2,3,255','0,0,0,255');");
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->deckID, 7u);
    EXPECT_EQ(deck->name, "Alpha");
    EXPECT_EQ(deck->productID, "shop.a");
    EXPECT_EQ(deck->cover, "cover.png");
    EXPECT_EQ(deck->copyright, "c");
    EXPECT_EQ(deck->version, "1.0");
    EXPECT_EQ(deck->artists, (std::vector<std::string>{"Ann", "Bo"}));
    EXPECT_EQ(deck->languages, (std::vector<std::string>{"English", "Deutsch"}));
    EXPECT_TRUE(deck->multilingual) << "only the low byte of 257 counts: 1";
    EXPECT_EQ(deck->directory, dir.string());
    // deckSQL inserts the suites with ids 1 to 5 in that order, so index 4 is suite 5, the one
    // marked major.
    ASSERT_EQ(deck->suites.size(), 5u);
    EXPECT_EQ(deck->suites[4].suiteID, 5u);
    EXPECT_EQ(deck->suites[4].major, 1u);
    // A suite's banner is the picture of its card at position 1. In suite 5 that is card 1. In
    // suite 1 it is card 45, since deckSQL places id 45 at suite (45-45)/14+1 = 1 and position
    // (45-45)%14+1 = 1.
    EXPECT_EQ(deck->suites[4].banner, "p1.png");
    EXPECT_EQ(deck->suites[0].banner, "p45.png");
    ASSERT_EQ(deck->cardBacks.size(), 2u);
    EXPECT_EQ(deck->cardBacks[1].name, "Red");
    ASSERT_EQ(deck->tablecloths.size(), 1u);
    // Each cloth carries the deck's directory, which its picture path is resolved against.
    EXPECT_EQ(deck->tablecloths[0].directory, dir.string());
    // The first back and cloth become the stored choices of the product id.
    EXPECT_EQ(UserDefaults::getCardBack("shop.a"), "Blue");
    EXPECT_EQ(UserDefaults::getTableCloth("shop.a"), "Felt");
    // The lookup goes by suiteID, not by index. Id 3 is Swords, and an id with no row gives
    // nullptr.
    EXPECT_EQ(deck->getSuiteWithID(3)->name, "Swords");
    EXPECT_EQ(deck->getSuiteWithID(9), nullptr);
}

// The values follow deckSQL's column order, so the only non-NULL value, 3, is the deck id. The
// single suite row has a NULL name, and the deck table stays empty.
TEST(DeckModel, NullMetaColumnsReadAsEmptyFieldsAndNoLists) {
    DeckTestFolder folder;
    auto deck = makeAndLoad(folder.shopFolder("n"),
                            "INSERT INTO meta VALUES (NULL, NULL, NULL, NULL, NULL, 3, NULL, NULL, NULL);"
                            "INSERT INTO suites VALUES (5, NULL, 1);");
    ASSERT_TRUE(deck);
    EXPECT_TRUE(deck->languages.empty());
    EXPECT_TRUE(deck->artists.empty());
    EXPECT_EQ(deck->name, "");
    EXPECT_EQ(deck->productID, "");
    EXPECT_FALSE(deck->multilingual);
    // The one suite row exists, but with no card rows its banner stays empty rather than failing
    // the load.
    EXPECT_EQ(deck->suites[0].banner, "") << "no card at position 1";
}

// The meta table ends with two rows, deckSQL's row and one holding only a name and an id. Both
// checked fields come from the second row.
TEST(DeckModel, TheLastOfSeveralMetaRowsWins) {
    DeckTestFolder folder;
    auto deck = makeAndLoad(folder.shopFolder("m"), DeckTestFolder::deckSQL(4, "First", "m") +
                                                        "INSERT INTO meta (name, id) VALUES ('Second', 5);");
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->name, "Second");
    EXPECT_EQ(deck->deckID, 5u);
}

TEST(DeckModel, FoldersWithoutAReadableDeckYieldNoDeckAndCreateNothing) {
    DeckTestFolder folder;
    const auto blank = folder.shopFolder("blank");
    std::filesystem::create_directories(blank);
    EXPECT_FALSE(TarotDecks::loadTarotDeck(blank));
    EXPECT_FALSE(std::filesystem::exists(blank / "tarotdeck.sqlite")) << "a read never makes a database";
    EXPECT_TRUE(folder.logContains("TarotDeck: db ("));

    // Each case has the full schema but lacks either the meta row or every suite, and each gets
    // its own folder named after the case.
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"no meta row", "INSERT INTO suites VALUES (5,'Major',1);"},
        {"no suites", "INSERT INTO meta (id, name) VALUES (2, 'x');"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(makeAndLoad(folder.shopFolder(c.name), c.sql)) << c.name;
    }
    // A file with the database's name but not in SQLite format must also yield no deck.
    DeckTestFolder::writeFile(folder.shopFolder("junk") / "tarotdeck.sqlite", "not a database");
    EXPECT_FALSE(TarotDecks::loadTarotDeck(folder.shopFolder("junk")));
}

// picturePath joins a name onto the deck directory only when the name is a bare file name. A
// parent step, an absolute path, a subfolder, ".." and the empty string all give an empty path. A
// cloth's "file:" attribute that climbs out gets the same treatment.
TEST(DeckModel, PictureNamesFromADeckStayInsideItsFolder) {
    TarotDeck deck;
    deck.directory = "/decks/one";
    EXPECT_EQ(deck.picturePath("p1.png"), std::filesystem::path("/decks/one/p1.png"));
    for (const char* hostile : {"../secret.png", "/etc/passwd", "a/b.png", "..", ""}) {
        EXPECT_TRUE(deck.picturePath(hostile).empty()) << hostile;
    }
    TarotTableCloth cloth;
    cloth.directory = "/decks/one";
    cloth.attributes = "file:../../x.png";
    EXPECT_TRUE(cloth.picturePath().empty());
}

// With 22 cards per suite, the major suite holds 1–22, while each minor suite stops at 14, giving
// ids 45–100. Row 2 then has its name and reversed text set to NULL.
TEST(DeckModel, CardsAreReadByIdWithReversalAndByPosition) {
    DeckTestFolder folder;
    auto deck = makeAndLoad(folder.shopFolder("c"),
                            DeckTestFolder::deckSQL(9, "C", "c", 22) +
                                "UPDATE deck SET interp_reversed=NULL, name=NULL WHERE id=2;");
    ASSERT_TRUE(deck);
    // A negative id asks for the reversed card. cardID holds the magnitude 17, and signedCardID
    // gives -17 back.
    auto reversed = TarotCard::initWithCardID(deck, -17);
    ASSERT_TRUE(reversed);
    EXPECT_EQ(reversed->cardID, 17u);
    EXPECT_TRUE(reversed->reversed);
    EXPECT_EQ(reversed->signedCardID(), -17);
    EXPECT_EQ(reversed->name, "Card 17");
    EXPECT_EQ(reversed->image, "p17.png");
    // suite and suite_id are the stored suite and position, so card 17 is position 17 of suite 5.
    EXPECT_EQ(reversed->suite, 5u);
    EXPECT_EQ(reversed->suite_id, 17u);
    EXPECT_EQ(reversed->interp_day, "day 17");
    EXPECT_EQ(reversed->interp_general, "guide 17");
    EXPECT_EQ(reversed->interp_reversed, "rev");
    EXPECT_EQ(reversed->bookmark1, "https://example.org/17");
    // The second bookmark column is NULL in every deckSQL row and reads as empty.
    EXPECT_EQ(reversed->bookmark2, "");
    EXPECT_EQ(reversed->tarotDeck, deck);
    EXPECT_EQ(reversed->picturePath(), std::filesystem::path(deck->directory) / "p17.png");

    // NULL text columns in a card row read as empty strings, as they do in the meta row.
    auto nulls = TarotCard::initWithCardID(deck, 2);
    EXPECT_EQ(nulls->name, "");
    EXPECT_EQ(nulls->interp_reversed, "");

    // Id 30 lies between the last major card (22) and the first minor card (45), so no row exists.
    // A card still comes back with the id and the reversal but without a deck, and so without a
    // picture path.
    auto missing = TarotCard::initWithCardID(deck, -30);
    ASSERT_TRUE(missing) << "ids 23-44 name no card, but still give a card";
    EXPECT_EQ(missing->cardID, 30u);
    EXPECT_TRUE(missing->reversed);
    EXPECT_FALSE(missing->tarotDeck);
    EXPECT_TRUE(missing->picturePath().empty());

    // Suite 1, position 2 maps to id 45 + (1-1)*14 + (2-1) = 46, and a card read by position is
    // upright.
    auto byPosition = TarotCard::initFromSuite(deck, 1, 2);
    EXPECT_EQ(byPosition->cardID, 46u);
    EXPECT_FALSE(byPosition->reversed);
    // Position 15 is past the 14 cards of a minor suite. A deckless card comes back, and the log
    // names the suite and position.
    auto none = TarotCard::initFromSuite(deck, 1, 15);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->tarotDeck);
    EXPECT_TRUE(folder.logContains("no card found sid=1 sindex=15"));

    // A null deck gives no card at all, unlike a missing row.
    EXPECT_FALSE(TarotCard::initWithCardID(nullptr, 1));
    EXPECT_TRUE(folder.logContains("ERROR: init Tarot card sent null deck"));
    // A copy of the deck points at a folder that does not exist. With no database to open, both
    // ways of reading give no card.
    auto gone = std::make_shared<TarotDeck>(*deck);
    gone->directory = (folder.root() / "nowhere").string();
    EXPECT_FALSE(TarotCard::initWithCardID(gone, 1));
    EXPECT_FALSE(TarotCard::initFromSuite(gone, 5, 1));
}

// A list's cards read in one go are the cards read one by one, in the order asked, each with its
// reversal, and a missing row still gives its card.
TEST(DeckModel, CardsReadTogetherAreTheCardsReadOneByOne) {
    DeckTestFolder folder;
    auto deck = makeAndLoad(folder.shopFolder("t"), DeckTestFolder::deckSQL(9, "T", "t", 22));
    ASSERT_TRUE(deck);
    // The ids mix upright cards, a reversed card, an id with no row (30) and card 17 twice with
    // opposite reversal. The batch read must therefore keep order, duplicates and each sign.
    const std::vector<long long> ids = {17, -3, 30, 1, -17};
    const auto together = TarotCard::initWithCardIDs(deck, ids);
    ASSERT_EQ(together.size(), ids.size());
    for (std::size_t index = 0; index < ids.size(); ++index) {
        const auto alone = TarotCard::initWithCardID(deck, ids[index]);
        ASSERT_TRUE(together[index]) << ids[index];
        EXPECT_EQ(together[index]->signedCardID(), ids[index]);
        EXPECT_EQ(together[index]->name, alone->name) << ids[index];
        EXPECT_EQ(together[index]->image, alone->image) << ids[index];
        EXPECT_EQ(together[index]->interp_general, alone->interp_general) << ids[index];
        // tarotDeck is compared too: it is null in both reads for id 30 and the same deck
        // otherwise.
        EXPECT_EQ(together[index]->tarotDeck, alone->tarotDeck) << ids[index];
    }
    EXPECT_EQ(together[0]->name, "Card 17");
    EXPECT_FALSE(together[2]->tarotDeck) << "ids 23-44 name no card";
    // An empty id list, a null deck and an unopenable folder each give an empty list, not a list
    // of deckless cards.
    EXPECT_TRUE(TarotCard::initWithCardIDs(deck, {}).empty());
    EXPECT_TRUE(TarotCard::initWithCardIDs(nullptr, ids).empty());
    auto gone = std::make_shared<TarotDeck>(*deck);
    gone->directory = (folder.root() / "nowhere").string();
    EXPECT_TRUE(TarotCard::initWithCardIDs(gone, ids).empty());
}

// With three cards per suite, Wands holds 45, 46 and 47. Moving 45 to position 4 makes the order
// 46, 47, 45, which shows the list follows position rather than card id.
TEST(DeckModel, SuiteCardsComeInSuiteOrderUpright) {
    DeckTestFolder folder;
    auto deck = makeAndLoad(folder.shopFolder("s"), DeckTestFolder::deckSQL(9, "S", "s", 3) +
                                                        "UPDATE deck SET suite_id=4 WHERE id=45;");
    auto cards = TarotDecks::getSuiteOfType(1, deck);
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->size(), 3u);
    EXPECT_EQ((*cards)[0]->cardID, 46u);
    EXPECT_EQ((*cards)[2]->cardID, 45u);
    // A null deck gives no list and logs an error.
    EXPECT_FALSE(TarotDecks::getSuiteOfType(1, nullptr));
    EXPECT_TRUE(folder.logContains("ERROR: getSuiteOfType sent null deck"));
}

// The deck lists English and Deutsch. Each case sets the user's language and then writes the
// card's text fields directly, so no database read is involved.
TEST(DeckModel, InterpretationsFollowTheUsersLanguage) {
    DeckTestFolder folder;
    auto deck = makeAndLoad(folder.shopFolder("ml"),
                            DeckTestFolder::deckSQL(9, "ML", "ml", 1) +
                                "UPDATE meta SET languages='English,Deutsch', multilingual=1;");
    auto card = TarotCard::initWithCardID(deck, 1);
    ASSERT_TRUE(card);
    // A JSON object is looked up under the user's language and then English. Français is ignored
    // even where the text has it, because the deck does not list it. Plain text and arrays come
    // back as stored. When neither key is present, the general text comes back whole and the day
    // text gives no value.
    const struct {
        const char* language;
        const char* general;
        const char* day;
        const char* expectedGeneral;
        std::optional<std::string> expectedDay;
    } cases[] = {
        {"Deutsch", R"({"English":"E","Deutsch":"D"})", R"({"English":"e","Deutsch":"d"})", "D", "d"},
        {"Deutsch", R"({"English":"E"})", R"({"English":"e"})", "E", "e"},
        {"Français", R"({"English":"E","Français":"F"})", R"({"English":"e","Français":"f"})", "E", "e"},
        {"English", "plain text", "plain day", "plain text", "plain day"},
        {"English", R"(["a list"])", R"(["a list"])", R"(["a list"])", R"(["a list"])"},
        {"English", R"({"Deutsch":"D"})", R"({"Deutsch":"d"})", R"({"Deutsch":"D"})", std::nullopt},
    };
    for (const auto& c : cases) {
        UserDefaults::saveUserLanguage(c.language);
        card->interp_general = c.general;
        card->interp_day = c.day;
        EXPECT_EQ(card->getGeneralInterpretation(), c.expectedGeneral) << c.language << " " << c.general;
        EXPECT_EQ(card->getDayInterpretation(), c.expectedDay) << c.language << " " << c.day;
    }
    // With multilingual cleared, the getter returns the stored text without reading it as JSON.
    deck->multilingual = false;
    card->interp_general = R"({"English":"E"})";
    EXPECT_EQ(card->getGeneralInterpretation(), R"({"English":"E"})")
        << "a plain deck shows its text as stored";
}

// The codes not listed here are not checked. An unmatched code such as 9 gives the fallback title.
TEST(DeckModel, SortTitles) {
    const std::pair<unsigned, const char*> cases[] = {
        {0, "Genre"}, {1, "Deck Type"}, {5, "Price (Low to High)"}, {8, "Oldest"}, {9, "Unknown Sort Order"}};
    for (const auto& [code, title] : cases) {
        EXPECT_EQ(TarotDeck::titleForSort(code), title) << code;
    }
}
