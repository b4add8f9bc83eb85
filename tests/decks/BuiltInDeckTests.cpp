// The built-in deck and the user-deck template as the build makes them.
#include "DeckTestFolder.h"
#include "app/Database.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/FileManager.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>
#include <set>

namespace {
using foundation::FileManager;

// The fixed card ids: major arcana 1-22; minor suite s, position p at 45 + (s - 1) * 14 + (p - 1).
unsigned expectedID(unsigned suite, unsigned position) {
    // Suite 4, position 14 gives 45 + 3 * 14 + 13 = 100, the id checked below as King of Cups;
    // suite 1, position 1 gives 45.
    return suite == 5 ? position : 45 + (suite - 1) * 14 + (position - 1);
}

// Reads the picture column in id order. If the database cannot be opened or queried, it returns an
// empty list, so a missing file fails the comparisons instead of crashing.
std::vector<std::string> pictures(const std::filesystem::path& database) {
    Database db;
    std::vector<std::string> names;
    if (db.openDB(database.string(), DatabaseOpenMode::ReadOnly)) {
        auto rows = db.openRS("SELECT picture FROM deck ORDER BY id");
        while (rows && rows->step()) {
            names.push_back(rows->columnText(0));
        }
    }
    return names;
}
} // namespace

TEST(BuiltInDeck, HoldsAll78CardsWithTheFixedIdsPicturesAndTexts) {
    DeckTestFolder folder;
    TarotDecks decks;
    const auto deck = decks.getDeckWithID(1);
    ASSERT_EQ(deck->deckID, 1u);
    EXPECT_FALSE(deck->name.empty());
    EXPECT_FALSE(deck->existingPicturePath(deck->cover).empty());
    // Four minor suites of 14 and one major suite of 22 make the 78 cards counted at the end.
    ASSERT_EQ(deck->suites.size(), 5u);
    const char* suiteNames[] = {"Wands", "Pentacles", "Swords", "Cups", "Major Arcana"};
    std::set<unsigned> seen;
    for (unsigned suite = 1; suite <= 5; ++suite) {
        const TarotSuite* record = deck->getSuiteWithID(suite);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->name, suiteNames[suite - 1]);
        EXPECT_EQ(record->major, suite == 5 ? 1u : 0u);
        EXPECT_FALSE(deck->existingPicturePath(record->banner).empty());
        const auto cards = TarotDecks::getSuiteOfType(suite, deck);
        ASSERT_TRUE(cards);
        ASSERT_EQ(cards->size(), suite == 5 ? 22u : 14u);
        // Positions run from 1, so the card at position p sits at index p - 1 in the suite's list.
        for (unsigned position = 1; position <= cards->size(); ++position) {
            const TarotCard& card = *(*cards)[position - 1];
            const std::string where =
                "suite " + std::to_string(suite) + " position " + std::to_string(position);
            EXPECT_EQ(card.cardID, expectedID(suite, position)) << where;
            EXPECT_EQ(card.suite, suite) << where;
            EXPECT_EQ(card.suite_id, position) << where;
            EXPECT_FALSE(card.name.empty()) << where;
            EXPECT_FALSE(deck->existingPicturePath(card.image).empty()) << where << " " << card.image;
            EXPECT_FALSE(card.getGeneralInterpretation().empty()) << where;
            // The day text is optional; value_or("") makes an absent one fail like an empty one.
            EXPECT_FALSE(card.getDayInterpretation().value_or("").empty()) << where;
            EXPECT_FALSE(card.interp_reversed.empty()) << where;
            // Its web guides, shipped beside the pictures: its own page, its suite's and the deck's.
            for (const std::string* page : {&card.bookmark1, &card.bookmark2, &card.bookmark3}) {
                EXPECT_FALSE(deck->existingPicturePath(*page).empty()) << where << " " << *page;
            }
            const auto guide = FileManager::readFile(deck->existingPicturePath(card.bookmark1));
            // The card's own page must carry a heading with exactly its name, which ties each page
            // to its card.
            EXPECT_NE(guide.value_or("").find("<h1>" + card.name + "</h1>"), std::string::npos) << where;
            seen.insert(card.cardID);
        }
    }
    // The set drops repeats, so 78 here means no two cards share an id.
    EXPECT_EQ(seen.size(), 78u);
    EXPECT_EQ(TarotCard::initWithCardID(deck, 1)->name, "The Fool");
    EXPECT_EQ(TarotCard::initWithCardID(deck, 22)->name, "The World");
    EXPECT_EQ(TarotCard::initWithCardID(deck, 45)->name, "Ace of Wands");
    EXPECT_EQ(TarotCard::initWithCardID(deck, 100)->name, "King of Cups");
    EXPECT_GE(deck->cardBacks.size(), 2u);
    for (const TarotCardBack& back : deck->cardBacks) {
        EXPECT_FALSE(deck->existingPicturePath(back.filename).empty()) << back.name;
    }
    EXPECT_GE(deck->tablecloths.size(), 2u);
    // At least one tablecloth must be a plain colour and at least one a picture file that exists.
    bool solid = false, picture = false;
    for (const TarotTableCloth& cloth : deck->tablecloths) {
        solid |= TarotTableCloth::colourOfTableCloth(cloth).has_value();
        picture |= !cloth.picturePath().empty() && std::filesystem::exists(cloth.picturePath());
    }
    EXPECT_TRUE(solid && picture);
    for (const char* resource :
         {"verso.png", "cardplaceholder.png", "coverplaceholder.png", "TabelCellImage.png"}) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(deck->directory) / resource)) << resource;
    }
}

TEST(BuiltInDeck, TheTemplateNamesTheBuiltInPicturesAndIsAUserDeck) {
    const std::filesystem::path bundle(test_paths::bundleDir());
    const auto templatePictures = pictures(bundle / "decktemplate.sqlite");
    EXPECT_EQ(templatePictures.size(), 78u);
    // Same pictures in the same id order, so a new deck built from the template starts with the
    // built-in artwork.
    EXPECT_EQ(templatePictures, pictures(bundle / "tarotdeck.sqlite"));
    EXPECT_EQ(DeckTestFolder::query(bundle, "SELECT multilingual FROM meta"), "0");
    Database db;
    ASSERT_TRUE(db.openDB((bundle / "decktemplate.sqlite").string(), DatabaseOpenMode::ReadOnly));
    // One query reads the row count and both fields, so a second meta row would show up as a count
    // above 1.
    auto meta = db.openRS("SELECT count(*), productID, multilingual FROM meta");
    ASSERT_TRUE(meta && meta->step());
    EXPECT_EQ(meta->columnInt(0), 1) << "the one row a new deck's meta update rewrites";
    EXPECT_EQ(meta->columnText(1), "userDeck");
    EXPECT_EQ(meta->columnInt(2), 0) << "plain guide texts, so the editor's guide edit loses no language";
    auto bookmarked =
        db.openRS("SELECT count(*) FROM deck WHERE bookmark1 IS NOT NULL OR bookmark2 IS NOT NULL OR "
                  "bookmark3 IS NOT NULL");
    ASSERT_TRUE(bookmarked && bookmarked->step());
    EXPECT_EQ(bookmarked->columnInt(0), 0) << "a new deck holds no pages for the built-in deck's bookmarks";
}
