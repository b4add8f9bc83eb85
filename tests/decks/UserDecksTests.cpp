// User decks: creation from the template, the editor's writes, completeness and pre-population,
// and the card-back and cloth savers.
#include "DeckTestFolder.h"
#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

namespace {
std::shared_ptr<TarotDeck> userDeck(const DeckTestFolder& folder, const std::string& name,
                                    unsigned cards = 2) {
    // Each deck gets an extra suite, id 6 named Keep, with no cards; the completeness test relies
    // on it. With the default two cards the tests read back ten card rows.
    const auto dir = folder.userFolder(name);
    DeckTestFolder::makeDatabase(dir, DeckTestFolder::deckSQL(100000003, name, "userDeck", cards) +
                                          "INSERT INTO suites VALUES (6,'Keep',0);");
    return TarotDecks::loadTarotDeck(dir);
}
} // namespace

TEST(UserDecks, CreatesADeckFromTheTemplateWithItsOwnMeta) {
    DeckTestFolder folder;
    UserDefaults::saveUsersFullName("Ada Lovelace");
    const auto dir = UserDecks::createUserTarotDeck("My Deck");
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, folder.userFolder("My Deck"));
    const auto deck = TarotDecks::loadTarotDeck(*dir);
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->name, "My Deck");
    EXPECT_EQ(deck->productID, "userDeck");
    // User deck IDs are expected to fall in the range from 100000000 up to, but not including,
    // 200000000.
    EXPECT_GE(deck->deckID, 100000000u);
    EXPECT_LT(deck->deckID, 200000000u);
    EXPECT_EQ(deck->copyright, "\u00A9 Ada Lovelace");
    EXPECT_EQ(deck->artists, (std::vector<std::string>{"Ada Lovelace"}));
    EXPECT_EQ(UserDecks::numberOfCardsCreatedForDeck(*deck), 0u);
    EXPECT_FALSE(UserDecks::isUserDeckComplete(deck));
}

TEST(UserDecks, ANewDeckNeverTakesAnotherFolderAndStaysInsideTheDecksFolder) {
    DeckTestFolder folder;
    const auto first = UserDecks::createUserTarotDeck("Twin");
    ASSERT_TRUE(first);
    const auto firstDeck = TarotDecks::loadTarotDeck(*first);
    // Renaming the first deck must not free its folder name: the second Twin still gets a folder
    // of its own and a different deckID.
    UserDecks::changeDeckName("Renamed", *firstDeck);
    const auto second = UserDecks::createUserTarotDeck("Twin");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_EQ(TarotDecks::loadTarotDeck(*first)->name, "Renamed") << "the first deck keeps its meta row";
    EXPECT_NE(TarotDecks::loadTarotDeck(*second)->deckID, firstDeck->deckID);

    // Slashes and leading dots are stripped from the folder name, and a name left empty becomes
    // Deck. The order matters: .. takes Deck first, so the empty name that follows gets Deck-2.
    const std::pair<const char*, const char*> hostile[] = {
        {"../../Escape", "Escape"}, {"a/b", "ab"}, {"..", "Deck"}, {".hidden", "hidden"}, {"", "Deck-2"}};
    for (const auto& [name, folderName] : hostile) {
        const auto dir = UserDecks::createUserTarotDeck(name);
        ASSERT_TRUE(dir) << name;
        EXPECT_EQ(dir->parent_path(), UserDecks::userTarotDecksDirectory()) << name;
        EXPECT_EQ(dir->filename(), folderName) << name;
        // Only the folder name is cleaned; the deck keeps the text exactly as typed.
        EXPECT_EQ(TarotDecks::loadTarotDeck(*dir)->name, name) << "the typed name is the deck's name";
    }
    EXPECT_FALSE(std::filesystem::exists(folder.documents() / "Escape"));
}

TEST(UserDecks, WithoutTheTemplateNoFolderIsLeftBehind) {
    // With an empty bundle there is no template database. Creation must fail, remove the folder it
    // started, and log the error.
    DeckTestFolder folder(DeckTestFolder::BundleKind::Empty);
    EXPECT_FALSE(UserDecks::createUserTarotDeck("Lost"));
    EXPECT_FALSE(std::filesystem::exists(folder.userFolder("Lost")));
    EXPECT_TRUE(folder.logContains("ERROR: Failed to add template DB to Tarot Deck directory"));
}

TEST(UserDecks, TypedTextsAreStoredExactlyAndChangeNothingElse) {
    DeckTestFolder folder;
    const auto deck = userDeck(folder, "Texts");
    ASSERT_TRUE(deck);
    // The texts carry quotes, SQL, LIKE wildcards, a column name and non-ASCII letters. Each must
    // reach the database unchanged.
    const std::string hostile[] = {"O'Brien", "\"name\"", "author", "x'); DELETE FROM deck;--",
                                   "100%_",   "© ü"};
    const auto dir = std::filesystem::path(deck->directory);
    for (const std::string& text : hostile) {
        // The card is loaded afresh each round, so it holds the previous round's texts before this
        // round's writes.
        auto card = TarotCard::initWithCardID(deck, 1);
        ASSERT_TRUE(UserDecks::changeDeckName(text, *deck)) << text;
        ASSERT_TRUE(UserDecks::changeCopyright(text, *deck)) << text;
        ASSERT_TRUE(UserDecks::changeArtists(text, *deck)) << text;
        ASSERT_TRUE(UserDecks::changeSuiteName(2, text, *deck)) << text;
        ASSERT_TRUE(UserDecks::changeCardName(text, *card, *deck)) << text;
        ASSERT_TRUE(UserDecks::updateCardGuideText(text, *card, *deck)) << text;
        // updateCardGuideText also updates the card object passed in, not only the database row.
        EXPECT_EQ(card->interp_general, text);
        // The deck keeps its read connection open: the editor's writes neither wait for it nor
        // go unseen by the next card read on it.
        EXPECT_EQ(TarotCard::initWithCardID(deck, 1)->name, text);
        // Card 1 is the first card of suite type 5, so its guide text must show through
        // getSuiteOfType as well.
        EXPECT_EQ(TarotDecks::getSuiteOfType(5, deck)->front()->interp_general, text);
        EXPECT_EQ(DeckTestFolder::query(dir, "SELECT name FROM meta"), text);
        EXPECT_EQ(DeckTestFolder::query(dir, "SELECT copyright FROM meta"), text);
        EXPECT_EQ(DeckTestFolder::query(dir, "SELECT author FROM meta"), text);
        EXPECT_EQ(DeckTestFolder::query(dir, "SELECT name FROM suites WHERE id=2"), text);
        EXPECT_EQ(DeckTestFolder::query(dir, "SELECT name FROM deck WHERE id=1"), text);
        EXPECT_EQ(DeckTestFolder::query(dir, "SELECT interp_general FROM deck WHERE id=1"), text);
        // These rows were never written, so they prove each write hit only its own row: suite 3,
        // card 2, the card count and the version.
        EXPECT_EQ(DeckTestFolder::query(dir, "SELECT name FROM suites WHERE id=3"), "Swords");
        EXPECT_EQ(DeckTestFolder::query(dir, "SELECT name FROM deck WHERE id=2"), "Card 2");
        EXPECT_EQ(DeckTestFolder::query(dir, "SELECT count(*) FROM deck"), "10");
        EXPECT_EQ(DeckTestFolder::query(dir, "SELECT version FROM meta"), "1.0");
    }
}

TEST(UserDecks, SuiteCardNamesReplaceTheTypedTextLiterallyInOneSuite) {
    DeckTestFolder folder;
    const auto deck = userDeck(folder, "Rename", 3);
    const auto dir = std::filesystem::path(deck->directory);
    // The replacement works on substrings, so Card 4 inside Card 45 and Card 47 becomes Staff 4,
    // while card 59 in another suite keeps Card.
    ASSERT_TRUE(UserDecks::changeSuiteCardNames(*deck, 1, "Card 4", "Staff 4"));
    EXPECT_EQ(DeckTestFolder::query(dir, "SELECT name FROM deck WHERE id=45"), "Staff 45");
    EXPECT_EQ(DeckTestFolder::query(dir, "SELECT name FROM deck WHERE id=47"), "Staff 47");
    EXPECT_EQ(DeckTestFolder::query(dir, "SELECT name FROM deck WHERE id=59"), "Card 59")
        << "other suites stay";
    // The wildcards % and _ are matched literally, and lowercase staff does not match Staff, so
    // none of these rename anything.
    const std::pair<const char*, const char*> literal[] = {{"%", "x"}, {"_", "x"}, {"staff", "x"}};
    for (const auto& [oldText, newText] : literal) {
        ASSERT_TRUE(UserDecks::changeSuiteCardNames(*deck, 1, oldText, newText));
        EXPECT_EQ(DeckTestFolder::query(dir, "SELECT name FROM deck WHERE id=45"), "Staff 45") << oldText;
    }
    // Every f is replaced, so the two in Staff become four.
    ASSERT_TRUE(UserDecks::changeSuiteCardNames(*deck, 1, "f", "ff"));
    EXPECT_EQ(DeckTestFolder::query(dir, "SELECT name FROM deck WHERE id=45"), "Staffff 45")
        << "every occurrence";
}

TEST(UserDecks, WritesFailWithoutADatabaseAndNeverTouchTheBuiltInDeck) {
    DeckTestFolder folder;
    TarotDeck missing;
    missing.directory = folder.userFolder("gone").string();
    // The write fails and must not create a database file in the missing folder.
    EXPECT_FALSE(UserDecks::changeDeckName("x", missing));
    EXPECT_FALSE(std::filesystem::exists(folder.userFolder("gone") / "tarotdeck.sqlite"));
    TarotDecks decks;
    // The first installed deck is a built-in one; both the rename and the cloth save must be
    // refused, and its stored name stays the same.
    const auto builtIn = decks.installed().front();
    EXPECT_FALSE(UserDecks::changeDeckName("Defaced", *builtIn));
    EXPECT_FALSE(
        TarotDecks::saveNewTableClothColour(ui::Color::redColor(), ui::Color::blackColor(), "X", *builtIn));
    EXPECT_EQ(TarotDecks::loadTarotDeck(builtIn->directory)->name, builtIn->name);
}

TEST(UserDecks, CompletenessTestsTheSuitesInOrderAndCountsUnreadableSuitesIncomplete) {
    DeckTestFolder folder;
    const auto deck = userDeck(folder, "Complete", 2);
    // Gives every card of the two-card deck a picture named p followed by its card id.
    DeckTestFolder::addPictures(deck->directory, 2);
    EXPECT_TRUE(UserDecks::isUserDeckComplete(deck));
    EXPECT_EQ(UserDecks::numberOfCardsCreatedForDeck(*deck), 10u);
    EXPECT_EQ(UserDecks::getListOfDecksCardImageFilenames(*deck).front(), "p1.png");

    // Removing one picture makes suite 3 incomplete, leaves suite 4 complete, makes the deck
    // incomplete and lowers the count from 10 to 9.
    std::filesystem::remove(std::filesystem::path(deck->directory) / "p73.png");
    EXPECT_FALSE(UserDecks::isUserDeckSuiteComplete(3, deck));
    EXPECT_TRUE(UserDecks::isUserDeckSuiteComplete(4, deck));
    EXPECT_FALSE(UserDecks::isUserDeckComplete(deck));
    EXPECT_EQ(UserDecks::numberOfCardsCreatedForDeck(*deck), 9u);

    // Suite 6 was added with no cards, so it is incomplete, not complete by default.
    EXPECT_FALSE(UserDecks::isUserDeckSuiteComplete(6, deck)) << "a suite with no cards is not complete";
    auto gone = std::make_shared<TarotDeck>(*deck);
    gone->directory = folder.userFolder("gone").string();
    // A copy pointing at a missing folder has an unreadable database. It counts as incomplete,
    // with zero cards made.
    EXPECT_FALSE(UserDecks::isUserDeckComplete(gone));
    EXPECT_EQ(UserDecks::numberOfCardsCreatedForDeck(*gone), 0u);
}

TEST(UserDecks, PrepopulationCopiesOnlyMissingPicturesFromTheBuiltInDeck) {
    DeckTestFolder folder;
    const auto dir = UserDecks::createUserTarotDeck("Filled");
    ASSERT_TRUE(dir);
    const auto deck = TarotDecks::loadTarotDeck(*dir);
    // A picture the user already made for major-01 must survive prepopulation.
    DeckTestFolder::writeFile(*dir / "major-01.png", "mine");
    // Suite 5 gets 21 copied pictures and the rest of the deck 56 more. With the picture already
    // there that makes 78; a second run copies nothing.
    EXPECT_EQ(UserDecks::prepopulateUserDeckSuite(5, deck), 21u);
    EXPECT_EQ(UserDecks::prepopulateUserDeck(deck), 56u);
    EXPECT_EQ(*foundation::FileManager::readFile(*dir / "major-01.png"), "mine") << "a picture there is kept";
    EXPECT_TRUE(UserDecks::isUserDeckComplete(deck));
    EXPECT_EQ(UserDecks::numberOfCardsCreatedForDeck(*deck), 78u);
    EXPECT_EQ(UserDecks::prepopulateUserDeck(deck), 0u);
}

TEST(UserDecks, CardBackSaversAnswerFailureAndKeepSharedPictures) {
    DeckTestFolder folder;
    const auto deck = userDeck(folder, "Backs");
    const auto dir = std::filesystem::path(deck->directory);
    const auto first = TarotDecks::saveNewCardBack("jpeg-1", "A B", *deck);
    ASSERT_TRUE(first);
    // The file name keeps only the letters of the back's name, so A B becomes Back-AB.jpg.
    EXPECT_EQ(first->filename, "Back-AB.jpg");
    EXPECT_EQ(first->backID, 0u);
    const auto second = TarotDecks::saveNewCardBack("jpeg-2", "A-B", *deck);
    ASSERT_TRUE(second) << "names that reduce alike each keep a picture of their own";
    // A-B reduces to the same AB, so it gets a -2 suffix instead of overwriting the first picture.
    EXPECT_EQ(second->filename, "Back-AB-2.jpg");
    EXPECT_FALSE(TarotDecks::saveNewCardBack("jpeg-3", "A B", *deck))
        << "a back's name is unique in its deck";
    EXPECT_EQ(*foundation::FileManager::readFile(dir / "Back-AB.jpg"), "jpeg-1");
    EXPECT_EQ(*foundation::FileManager::readFile(dir / "Back-AB-2.jpg"), "jpeg-2");
    EXPECT_FALSE(std::filesystem::exists(dir / "Back-AB-3.jpg")) << "the refused back left no picture";
    EXPECT_EQ(deck->cardBacks.size(), 2u);
    EXPECT_EQ(TarotDecks::loadTarotDeck(dir)->cardBacks.size(), 2u);

    // Each back owns its own file, so deleting one must leave the other's picture in place.
    ASSERT_TRUE(UserDecks::deleteCardBack(*first, *deck));
    EXPECT_FALSE(std::filesystem::exists(dir / "Back-AB.jpg"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Back-AB-2.jpg")) << "the other back keeps its picture";
    ASSERT_TRUE(UserDecks::deleteCardBack(*second, *deck));
    EXPECT_FALSE(std::filesystem::exists(dir / "Back-AB-2.jpg"));
    EXPECT_TRUE(deck->cardBacks.empty());

    // The copy has a missing folder. The save fails, writes no picture, and adds nothing to the
    // copy's list of backs.
    TarotDeck unwritable = *deck;
    unwritable.directory = folder.userFolder("gone").string();
    EXPECT_FALSE(TarotDecks::saveNewCardBack("jpeg", "Lost", unwritable));
    EXPECT_FALSE(std::filesystem::exists(folder.userFolder("gone") / "Back-Lost.jpg"));
    EXPECT_TRUE(unwritable.cardBacks.empty());
}

TEST(UserDecks, ClothSaversWriteTheColourTextsAndPictures) {
    DeckTestFolder folder;
    const auto deck = userDeck(folder, "Cloths");
    const auto dir = std::filesystem::path(deck->directory);
    const std::size_t before = foundation::FileManager::contentsOfDirectory(dir).size();
    const auto solid = TarotDecks::saveNewTableClothColour(ui::Color::rgb(0.1, 0.5, 1.0, 1.0),
                                                           ui::Color::rgb(1, 1, 1, 0.5), "Sea", *deck);
    ASSERT_TRUE(solid);
    EXPECT_EQ(solid->attributes, "rgb:25,127,255,255");
    EXPECT_EQ(solid->fontColour, "255,255,255,127");
    // A solid cloth has no picture, so no directory is stored for it.
    EXPECT_TRUE(solid->directory.empty());
    const auto picture =
        TarotDecks::saveNewTableClothImage("png", ui::Color::blackColor(), "Sea Weed!", *deck);
    ASSERT_TRUE(picture);
    // The picture is named Cloth- followed by the letters of the cloth's name, so Sea Weed!
    // becomes Cloth-SeaWeed.png.
    EXPECT_EQ(picture->attributes, "file:Cloth-SeaWeed.png");
    EXPECT_EQ(picture->directory, deck->directory);
    EXPECT_TRUE(std::filesystem::exists(dir / "Cloth-SeaWeed.png"));
    EXPECT_FALSE(TarotDecks::saveNewTableClothImage("png2", ui::Color::blackColor(), "Sea Weed!", *deck));
    EXPECT_EQ(*foundation::FileManager::readFile(dir / "Cloth-SeaWeed.png"), "png")
        << "a refused cloth of the same name keeps off its picture";
    // Sea is already taken by the solid cloth, so names are unique across both kinds of cloth.
    EXPECT_FALSE(TarotDecks::saveNewTableClothImage("png2", ui::Color::blackColor(), "Sea", *deck));
    EXPECT_EQ(deck->tablecloths.size(), 2u);
    // Of the four saves, only the picture cloth left a file in the folder.
    EXPECT_EQ(foundation::FileManager::contentsOfDirectory(dir).size(), before + 1)
        << "no picture left behind";

    TarotTableCloth changed = *picture;
    // Passing a colour and no picture turns the cloth solid. The copy passed in, the deck's
    // in-memory entry and the database row all change.
    ASSERT_TRUE(TarotDecks::updateTableCloth(changed, *deck, ui::Color::rgb(0, 0, 0, 1), std::nullopt));
    EXPECT_EQ(changed.attributes, "rgb:0,0,0,255");
    EXPECT_EQ(deck->tablecloths[1].attributes, "rgb:0,0,0,255");
    EXPECT_EQ(DeckTestFolder::query(dir, "SELECT attributes FROM tablecloths WHERE name='Sea Weed!'"),
              "rgb:0,0,0,255");
    EXPECT_TRUE(std::filesystem::exists(dir / "Cloth-SeaWeed.png")) << "the picture stays";

    // Deleting the cloth removes both its picture and its row.
    ASSERT_TRUE(UserDecks::deleteTableCloth(*picture, *deck));
    EXPECT_FALSE(std::filesystem::exists(dir / "Cloth-SeaWeed.png"));
    EXPECT_EQ(deck->tablecloths.size(), 1u);
    EXPECT_EQ(DeckTestFolder::query(dir, "SELECT count(*) FROM tablecloths"), "1");
}

// A deck made in the editor has no back or cloth when it is read; the first of each saved into it
// becomes its choice at once, so the spreads draw with it before the next launch, and a later one
// leaves the choice alone.
TEST(UserDecks, TheFirstBackAndClothSavedIntoADeckBecomeItsChoice) {
    DeckTestFolder folder;
    const auto deck = userDeck(folder, "Chosen");
    const std::string key = deck->choicesProductID();
    // The choice is either missing or empty, so the deck starts with no back and no cloth chosen.
    ASSERT_FALSE(UserDefaults::getCardBack(key).value_or("").size());
    ASSERT_FALSE(UserDefaults::getTableCloth(key).value_or("").size());

    ASSERT_TRUE(TarotDecks::saveNewCardBack("jpeg-1", "Night", *deck));
    ASSERT_TRUE(TarotDecks::saveNewCardBack("jpeg-2", "Day", *deck));
    // Day was saved second, so it did not replace Night as the choice.
    EXPECT_EQ(UserDefaults::getCardBack(key), "Night");

    const struct {
        const char* first;
        bool picture;
    } cloths[] = {{"Velvet", false}, {"Linen", true}};
    for (const auto& c : cloths) {
        // Before each kind, the stored choice and the in-memory list are cleared, so both the
        // colour saver and the picture saver get tested as the deck's first cloth.
        UserDefaults::saveTableCloth("", key);
        deck->tablecloths.clear();
        const auto save = [&](const std::string& name) {
            return c.picture ? TarotDecks::saveNewTableClothImage("png", ui::Color::blackColor(), name, *deck)
                             : TarotDecks::saveNewTableClothColour(ui::Color::redColor(),
                                                                   ui::Color::blackColor(), name, *deck);
        };
        ASSERT_TRUE(save(c.first)) << c.first;
        ASSERT_TRUE(save(std::string(c.first) + " Two")) << c.first;
        EXPECT_EQ(UserDefaults::getTableCloth(key), c.first);
    }
}
