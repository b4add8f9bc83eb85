// The registry: its build from the deck folders, lookups and fallbacks, shop installs and uninstalls.
#include "DeckTestFolder.h"
#include "app/Database.h"
#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"
#include "platform/testing/KilledWriter.h"
#include "tests/RestoredCopy.h"
#include "tests/TestPaths.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// The ids come back in the list's own order, so comparing them checks ordering as well as
// membership.
std::vector<unsigned> ids(const TarotDecks::DeckList& decks) {
    std::vector<unsigned> out;
    for (const auto& deck : decks) {
        out.push_back(deck->deckID);
    }
    return out;
}

// A delivered package: <folder>/Contents holding a deck.
std::filesystem::path makePackage(const std::filesystem::path& folder, unsigned deckID,
                                  const std::string& productID) {
    // The package gets two cards per suite, with a picture for each. The folder is returned so it
    // can be passed straight to installDeckFromPackage.
    DeckTestFolder::makeDatabase(folder / "Contents",
                                 DeckTestFolder::deckSQL(deckID, "Shop " + productID, productID));
    DeckTestFolder::addPictures(folder / "Contents", 2);
    return folder;
}

// Ends a write to the deck in `directory` the way the end of the app would: a process makes large
// changes, enough to reach the database file, and stops before it commits. Its rollback journal
// stays behind, hot.
void interruptWriteTo(const std::filesystem::path& directory, const std::string& changes) {
    // A forked child does the write, so the write really ends with its process. ASSERT in a void
    // helper only returns early, and the caller goes on.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Database db;
        db.openDB((directory / "tarotdeck.sqlite").string());
        // A ten-page cache forces the uncommitted pages out to the database file, which is what
        // leaves the journal hot.
        db.execute("PRAGMA cache_size=10; BEGIN; " + changes);
        // _exit skips the Database destructor and any commit, leaving the transaction open at
        // process end.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::error_code error;
    // A missing journal makes file_size report an error rather than throw, and that fails this
    // check.
    ASSERT_GT(std::filesystem::file_size(directory / "tarotdeck.sqlite-journal", error), 0u);
}

std::vector<foundation::AnalyticsRecord> events() {
    return foundation::Analytics::shared().records();
}

// The built-in deck of the process-wide registry, held weakly by the check below.
std::weak_ptr<TarotDeck> registeredBuiltInDeck;

// Ends the process with status 3 if, by the time it is destroyed, the registry let its decks go.
struct RegistryCheckAtExit {
    // This runs during static destruction. _Exit skips the remaining destructors, so the death
    // test sees code 3 exactly when the weak pointer has expired by then.
    ~RegistryCheckAtExit() {
        if (registeredBuiltInDeck.expired()) {
            std::_Exit(3);
        }
    }
};
} // namespace

TEST(TarotDecksDeathTest, TheRegistryOutlivesTheStaticsAsTheProcessEnds) {
    // Queue workers look decks up until the main loop joins them as the process ends, which is
    // after the statics made later than the loop are destroyed. A check made before the registry
    // ends after it, and finds its decks still held. A fresh process, so that the registry is made
    // here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process. Exit 4 means the lookup had already returned no deck.
    // Exit 3 comes from the check during static destruction, and 0 means the built-in deck was
    // still held.
    EXPECT_EXIT(
        {
            static RegistryCheckAtExit check;
            static DeckTestFolder folder;
            registeredBuiltInDeck = TarotDecks::getInstance().getDeckWithID(1);
            std::exit(registeredBuiltInDeck.expired() ? 4 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// With only the bundle's deck, the created and available lists are empty. With no stored choice,
// the selection is that deck.
TEST(TarotDecks, WithoutShopOrUserDecksOnlyTheBuiltInDeckIsInstalled) {
    DeckTestFolder folder;
    TarotDecks decks;
    ASSERT_EQ(decks.installed().size(), 1u);
    const auto builtIn = decks.installed().front();
    EXPECT_EQ(builtIn->deckID, 1u);
    EXPECT_EQ(builtIn->genre, "Orvellan");
    EXPECT_EQ(builtIn->genreID, 1u);
    EXPECT_EQ(builtIn->type, "Tarot");
    EXPECT_EQ(builtIn->typeID, 1u);
    EXPECT_EQ(builtIn->status, TarotDeckStatusInstalled);
    EXPECT_FALSE(builtIn->editable);
    EXPECT_TRUE(decks.created().empty());
    EXPECT_TRUE(decks.getAvailableDecks().empty());
    EXPECT_EQ(decks.getSelectedDeck(), builtIn);
    EXPECT_EQ(decks.downloadProgress, 0.0f);
}

// The setup holds two shop decks, a second folder for id 10, a hidden folder, a plain file, a user
// deck with pictures, and an incomplete user deck plus a copy with the same id. It also has an
// empty user folder and two symlinked deck folders.
TEST(TarotDecks, BuildsShopAndUserDecksAndSkipsWhatIsNoDeck) {
    DeckTestFolder folder;
    DeckTestFolder::makeDatabase(folder.shopFolder("b.shop"), DeckTestFolder::deckSQL(20, "Bravo", "b.shop"));
    DeckTestFolder::makeDatabase(folder.shopFolder("a.shop"), DeckTestFolder::deckSQL(10, "Alpha", "a.shop"));
    DeckTestFolder::makeDatabase(folder.shopFolder("a.copy"),
                                 DeckTestFolder::deckSQL(10, "Alpha again", "a.shop"));
    std::filesystem::create_directories(folder.shopFolder(".hidden-stray"));
    DeckTestFolder::writeFile(folder.shopFolder("plain-file"));
    const auto complete = folder.userFolder("Mine");
    DeckTestFolder::makeDatabase(complete, DeckTestFolder::deckSQL(100000001, "Mine", "userDeck", 1));
    DeckTestFolder::addPictures(complete, 1);
    DeckTestFolder::makeDatabase(folder.userFolder("Draft"),
                                 DeckTestFolder::deckSQL(100000002, "Draft", "userDeck", 1));
    DeckTestFolder::makeDatabase(folder.userFolder("Draft copy"),
                                 DeckTestFolder::deckSQL(100000002, "Copy", "userDeck", 1));
    std::filesystem::create_directories(folder.userFolder("Empty"));
    // Deck folders elsewhere, linked into the container, are never opened.
    DeckTestFolder::makeDatabase(folder.root() / "elsewhere-shop",
                                 DeckTestFolder::deckSQL(30, "Linked", "l.shop"));
    DeckTestFolder::makeDatabase(folder.root() / "elsewhere-user",
                                 DeckTestFolder::deckSQL(100000003, "Linked", "userDeck", 1));
    std::filesystem::create_directory_symlink(folder.root() / "elsewhere-shop", folder.shopFolder("l.shop"));
    std::filesystem::create_directory_symlink(folder.root() / "elsewhere-user", folder.userFolder("Linked"));

    TarotDecks decks;
    // Only the user deck with pictures joins the installed list. The linked shop deck 30 does not
    // appear.
    EXPECT_EQ(ids(decks.installed()), (std::vector<unsigned>{1, 10, 20, 100000001}))
        << "a second folder of an installed deck id is skipped, and so are linked folders";
    // created lists both user decks, including the incomplete one.
    EXPECT_EQ(ids(decks.created()), (std::vector<unsigned>{100000002, 100000001}));
    const auto draft = decks.getDeckWithName("Draft");
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->status, TarotDeckStatusIncomplete);
    EXPECT_EQ(decks.getDeckWithName("Mine")->status, TarotDeckStatusUserComplete);
    EXPECT_EQ(draft->genre, "User Created");
    EXPECT_EQ(draft->genreID, 1000000u);
    EXPECT_TRUE(draft->editable);
    EXPECT_FALSE(decks.getDeckWithName("Copy")) << "the first user deck of an id is kept";
    // An empty user folder is skipped without a database being made in it.
    EXPECT_FALSE(std::filesystem::exists(folder.userFolder("Empty") / "tarotdeck.sqlite"));
    EXPECT_TRUE(decks.getDeckWithProductID("b.shop"));
    EXPECT_FALSE(decks.getDeckWithProductID("zzz"));
    EXPECT_FALSE(decks.getDeckWithName("alpha")) << "names match exactly";

    int userEvents = 0;
    for (const auto& record : events()) {
        userEvents += record.category == "User Deck";
    }
    // The count of "User Deck" events equals the number of user decks registered, two. Skipped,
    // empty and linked folders add none.
    EXPECT_EQ(userEvents, 2);
}

// Shop folders are read several at once; the defaults must still follow the folders' order, not
// which read finished first.
TEST(TarotDecks, WhereTwoFoldersHoldOneProductTheFirstFolderSetsItsDefaults) {
    DeckTestFolder folder;
    // Each copy is deck 10 under product a.shop, with one back and one cloth named by the
    // arguments.
    const auto adorned = [](const std::string& back, const std::string& cloth) {
        return DeckTestFolder::deckSQL(10, "Alpha", "a.shop") +
               "INSERT INTO cardbacks (id,name,filename) VALUES (1,'" + back + "','" + back + ".jpg');" +
               "INSERT INTO tablecloths (id,name,attributes,fontcolour) VALUES (1,'" + cloth + "','','');";
    };
    // Enough folders for several threads, so the two copies are read on different threads.
    for (int i = 0; i < 12; ++i) {
        DeckTestFolder::makeDatabase(folder.shopFolder("m" + std::to_string(i)),
                                     DeckTestFolder::deckSQL(20 + i, "Other", "m" + std::to_string(i)));
    }
    // The first copy is slow to read (thousands of backs), so the later copy is read before it.
    DeckTestFolder::makeDatabase(
        folder.shopFolder("a.first"),
        adorned("Plain", "Velvet") +
            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i+1 FROM n WHERE i<40000) "
            "INSERT INTO cardbacks (id,name,filename) SELECT i,'Back '||i,'b.jpg' FROM n;");
    // z.later holds the same deck id and product and sorts after a.first, but has different
    // choices.
    DeckTestFolder::makeDatabase(folder.shopFolder("z.later"), adorned("Stars", "Linen"));

    TarotDecks decks;
    // a.first's directory wins, and its own first back and cloth become the product's stored
    // defaults.
    EXPECT_EQ(decks.getDeckWithProductID("a.shop")->directory, folder.shopFolder("a.first").string());
    EXPECT_EQ(UserDefaults::getCardBack("a.shop").value_or(""), "Plain");
    EXPECT_EQ(UserDefaults::getTableCloth("a.shop").value_or(""), "Velvet");
}

// A shop deck 30 and an incomplete user deck 100000005 sit beside the built-in deck.
TEST(TarotDecks, LookupsFallBackToTheBuiltInDeck) {
    DeckTestFolder folder;
    DeckTestFolder::makeDatabase(folder.shopFolder("s"), DeckTestFolder::deckSQL(30, "Shop", "s"));
    DeckTestFolder::makeDatabase(folder.userFolder("U"),
                                 DeckTestFolder::deckSQL(100000005, "Incomplete", "userDeck", 1));
    TarotDecks decks;
    const struct {
        unsigned stored;
        unsigned expected;
    } cases[] = {{30, 30}, {1, 1}, {999, 1}, {100000005, 1}};
    // Each stored id is expected back when its deck is installed, and otherwise the built-in deck.
    // The unknown id 999 and the incomplete user deck both fall back to deck 1.
    for (const auto& c : cases) {
        UserDefaults::saveSelectedTarotDeck(c.stored);
        EXPECT_EQ(decks.getSelectedDeck()->deckID, c.expected) << c.stored;
        EXPECT_EQ(decks.getDeckWithID(c.stored)->deckID, c.expected) << c.stored;
        EXPECT_EQ(UserDefaults::getSelectedTarotDeck(), c.stored) << "the stored id is left as it was";
    }
    EXPECT_FALSE(decks.isDeckInstalled(100000005));
    // The incomplete deck is not installed, yet a lookup by name still finds it.
    EXPECT_TRUE(decks.getDeckWithName("Incomplete")) << "user decks are found by name";
    UserDefaults::saveSelectedTarotDeck(30);
    EXPECT_EQ(ids(decks.getAvailableDecks()), (std::vector<unsigned>{1}));
}

// With an empty bundle, the constructor must throw TarotDecksError with "built-in deck" in its
// message. FAIL is reached only if construction returned.
TEST(TarotDecks, ABuiltInDeckThatCannotBeReadIsAClearStartUpError) {
    DeckTestFolder folder(DeckTestFolder::BundleKind::Empty);
    try {
        TarotDecks decks;
        FAIL() << "the registry was built without its built-in deck";
    } catch (const TarotDecksError& error) {
        EXPECT_NE(std::string(error.what()).find("built-in deck"), std::string::npos);
    }
}

// The package's Contents land in the shop folder named by the product id, pictures included. The
// event label, "2 decks", equals the installed count after the install.
TEST(TarotDecks, InstallsADeliveredDeckWholeAndReportsIt) {
    DeckTestFolder folder;
    TarotDecks decks;
    ASSERT_TRUE(decks.installDeckFromPackage(makePackage(folder.root() / "dl", 40, "com.shop.forty"),
                                             "com.shop.forty"));
    EXPECT_EQ(ids(decks.installed()), (std::vector<unsigned>{1, 40}));
    const auto deck = decks.getDeckWithProductID("com.shop.forty");
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->directory, folder.shopFolder("com.shop.forty").string());
    EXPECT_TRUE(std::filesystem::exists(folder.shopFolder("com.shop.forty") / "p1.png"));
    ASSERT_FALSE(events().empty());
    EXPECT_EQ(events().back().category, "Decks");
    EXPECT_EQ(events().back().action, "Deck Install");
    EXPECT_EQ(events().back().label, "2 decks");
    // A later launch finds the same deck once.
    TarotDecks relaunched;
    EXPECT_EQ(ids(relaunched.installed()), (std::vector<unsigned>{1, 40}));
}

TEST(TarotDecks, AFailedInstallAnswersFalseAndLeavesNoFolder) {
    DeckTestFolder folder;
    TarotDecks decks;
    // Deck 41 is installed first so that the first case below meets an id already in the registry.
    ASSERT_TRUE(decks.installDeckFromPackage(makePackage(folder.root() / "first", 41, "p.first"), "p.first"));
    std::filesystem::create_directories(folder.root() / "no-contents");
    std::filesystem::create_directories(folder.root() / "blank" / "Contents");
    const auto linking = makePackage(folder.root() / "linking", 46, "p.link");
    // The otherwise valid package gets a symbolic link to a file outside it.
    std::filesystem::create_symlink("/etc/passwd", linking / "Contents" / "extra.png");
    const struct {
        const char* what;
        std::filesystem::path package;
        std::string productID;
    } cases[] = {
        {"deck id already installed", makePackage(folder.root() / "same", 41, "p.same"), "p.same"},
        {"no Contents folder", folder.root() / "no-contents", "p.none"},
        {"Contents without a deck", folder.root() / "blank", "p.blank"},
        {"product id climbing out", makePackage(folder.root() / "up", 42, "x"), "../../escape"},
        {"product id with a slash", makePackage(folder.root() / "slash", 43, "x"), "a/b"},
        {"product id dot-dot", makePackage(folder.root() / "dots", 44, "x"), ".."},
        {"empty product id", makePackage(folder.root() / "empty", 45, "x"), ""},
        {"a symbolic link in the package", linking, "p.link"},
    };
    // Analytics are cleared after the successful install, so the failed installs can be shown to
    // record no event.
    foundation::Analytics::shared().clear();
    for (const auto& c : cases) {
        EXPECT_FALSE(decks.installDeckFromPackage(c.package, c.productID)) << c.what;
        // Only product ids that would name one plain folder under TarotDecks are checked for a
        // leftover. The others are covered by the "escape" check and the folder count below.
        if (!c.productID.empty() && c.productID.find('/') == std::string::npos && c.productID != "..") {
            EXPECT_FALSE(std::filesystem::exists(folder.shopFolder(c.productID))) << c.what;
        }
    }
    EXPECT_EQ(ids(decks.installed()), (std::vector<unsigned>{1, 41}));
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.documents() / "escape"));
    // The shop folder ends with exactly one entry, the folder of p.first.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.documents() / "TarotDecks"), {}), 1);
}

TEST(TarotDecks, AStaleFolderOfAnEarlierFailedInstallIsReplaced) {
    DeckTestFolder folder;
    // A folder already named by the product id holds a stray file and no database.
    DeckTestFolder::writeFile(folder.shopFolder("p.stale") / "leftover.png");
    TarotDecks decks;
    EXPECT_TRUE(decks.installDeckFromPackage(makePackage(folder.root() / "dl", 50, "p.stale"), "p.stale"));
    // The install replaces the folder whole, so the stray file is gone and deck 50 is listed.
    EXPECT_FALSE(std::filesystem::exists(folder.shopFolder("p.stale") / "leftover.png"));
    EXPECT_TRUE(decks.isDeckInstalled(50));
}

TEST(TarotDecks, UninstallDeletesOnlyShopAndUserDeckFolders) {
    DeckTestFolder folder;
    DeckTestFolder::makeDatabase(folder.userFolder("Mine"),
                                 DeckTestFolder::deckSQL(100000009, "Mine", "userDeck", 1));
    TarotDecks decks;
    ASSERT_TRUE(decks.installDeckFromPackage(makePackage(folder.root() / "dl", 60, "p.sixty"), "p.sixty"));
    const auto shop = decks.getDeckWithProductID("p.sixty");
    const auto mine = decks.getDeckWithName("Mine");
    // Both calls return true and remove folder and entry. The deck objects keep their directory
    // strings for the checks that follow.
    EXPECT_TRUE(decks.uninstallTarotDeck(shop));
    EXPECT_TRUE(decks.uninstallTarotDeck(mine));
    EXPECT_FALSE(std::filesystem::exists(shop->directory));
    EXPECT_FALSE(std::filesystem::exists(mine->directory));
    EXPECT_EQ(ids(decks.installed()), (std::vector<unsigned>{1}));
    EXPECT_TRUE(decks.created().empty());

    // Each of the built-in deck, Documents itself, a folder two levels under TarotDecks and a path
    // climbing out through ".." must be refused, and its folder must stay.
    const auto builtIn = decks.installed().front();
    const auto outside = std::make_shared<TarotDeck>();
    outside->directory = folder.documents().string();
    const auto nested = std::make_shared<TarotDeck>();
    nested->directory = (folder.shopFolder("a") / "deeper").string();
    std::filesystem::create_directories(nested->directory);
    const auto climbing = std::make_shared<TarotDeck>();
    climbing->directory = (folder.documents() / "TarotDecks" / ".." / "..").string();
    for (const auto& deck : {builtIn, outside, nested, climbing}) {
        EXPECT_FALSE(decks.uninstallTarotDeck(deck)) << deck->directory;
        EXPECT_TRUE(std::filesystem::exists(deck->directory)) << deck->directory;
    }
    EXPECT_EQ(decks.installed().size(), 1u) << "the built-in deck stays";
}

// An uninstall killed at its first change to the deck's folder leaves no deck half there: the next
// launch lists it whole or not at all, and clears what the uninstall had set aside.
TEST(TarotDecks, AnUninstallKilledMidwayLeavesNoHalfDeck) {
    struct Case {
        const char* name;
        std::filesystem::path directory;
        unsigned deckID;
        std::string productID;
    };
    DeckTestFolder folder;
    const Case cases[] = {
        {"a shop deck", folder.shopFolder("p.whole"), 70, "p.whole"},
        {"a user deck", folder.userFolder("Mine"), 100000070, "userDeck"},
    };
    for (const auto& deck : cases) {
        SCOPED_TRACE(deck.name);
        // Tried again in the rare round where the uninstall ends before the kill lands.
        bool killed = false;
        // Each round rebuilds the deck with 14 cards per suite, which makes 70 pictures. Up to
        // five rounds are run, until one reports that the kill landed before the uninstall ended.
        for (int round = 0; round < 5 && !killed; ++round) {
            // A full deck's worth of pictures, so the removal of its files takes a while.
            DeckTestFolder::makeDatabase(deck.directory,
                                         DeckTestFolder::deckSQL(deck.deckID, deck.name, deck.productID, 14));
            DeckTestFolder::addPictures(deck.directory, 14);
            TarotDecks decks;
            const auto registered = decks.getDeckWithName(deck.name);
            ASSERT_TRUE(registered);
            killed = testing::KilledWriter::killAtFirstChangeOf(
                deck.directory, [&] { decks.uninstallTarotDeck(registered); });
        }
        ASSERT_TRUE(killed);

        // After the kill, a new registry must not list the deck, and its folder must be gone.
        // Documents may hold only the two deck roots, so nothing set aside during the uninstall
        // remains.
        TarotDecks relaunched;
        EXPECT_FALSE(relaunched.getDeckWithName(deck.name));
        EXPECT_FALSE(std::filesystem::exists(deck.directory));
        for (const auto& entry : foundation::FileManager::contentsOfDirectory(folder.documents())) {
            EXPECT_TRUE(entry == "TarotDecks" || entry == "UserTarotDecks") << entry << " is left";
        }
    }
}

TEST(TarotDecks, UserDecksAreRegisteredOnceAndPromotedWhenComplete) {
    DeckTestFolder folder;
    TarotDecks decks;
    const auto dir = folder.userFolder("New");
    DeckTestFolder::makeDatabase(dir, DeckTestFolder::deckSQL(100000077, "New", "userDeck", 1));
    // The folder has a database but no pictures, so the deck registers as incomplete.
    const auto deck = decks.installUserDeck(dir);
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->status, TarotDeckStatusIncomplete);
    EXPECT_EQ(decks.installUserDeck(dir), deck) << "the registered deck of that id comes back";
    EXPECT_EQ(decks.created().size(), 1u);
    // A user folder with no database registers nothing.
    EXPECT_FALSE(decks.installUserDeck(folder.userFolder("none")));

    // userDeckUpdated checks completeness again. The deck stays incomplete until its one picture
    // per card exists, then becomes UserComplete and joins the installed list.
    decks.userDeckUpdated(deck);
    EXPECT_EQ(deck->status, TarotDeckStatusIncomplete);
    DeckTestFolder::addPictures(dir, 1);
    decks.userDeckUpdated(deck);
    EXPECT_EQ(deck->status, TarotDeckStatusUserComplete);
    // A further update of the complete deck leaves it listed once in installed.
    decks.userDeckUpdated(deck);
    EXPECT_EQ(ids(decks.installed()), (std::vector<unsigned>{1, 100000077}));
    std::filesystem::remove(dir / "p1.png");
    decks.userDeckUpdated(deck);
    EXPECT_EQ(deck->status, TarotDeckStatusUserComplete) << "a complete deck is never demoted";
}

TEST(TarotDecks, TheAnnouncedDecksListIsASetThatEmptiesToNoKey) {
    DeckTestFolder folder;
    EXPECT_TRUE(TarotDecks::getListOfDecksAlreadyInStore().empty());
    // Duplicates collapse, so "12" saved twice is stored once.
    TarotDecks::saveListOfDecksAlreadyInStore({"12", "7", "12"});
    EXPECT_EQ(TarotDecks::getListOfDecksAlreadyInStore(), (std::set<std::string>{"7", "12"}));
    // An empty set removes the preference key instead of storing an empty list.
    TarotDecks::saveListOfDecksAlreadyInStore({});
    EXPECT_FALSE(foundation::Preferences::standard().objectForKey("kStoreTarotDecksInventoy"));
    EXPECT_TRUE(TarotDecks::getListOfDecksAlreadyInStore().empty());

    // The list is on disk once saved: an app killed right after still has it at its next launch.
    testing::KilledWriter::killAfter([] { TarotDecks::saveListOfDecksAlreadyInStore({"31"}); });
    foundation::Preferences onDisk(foundation::Preferences::standard().file());
    EXPECT_EQ(onDisk.objectForKey("kStoreTarotDecksInventoy"), foundation::Json::array({"31"}));
}

TEST(TarotDecks, NamesReduceToLettersAndDigitsOfAnyScript) {
    // The string is split after \xff so the following "b" is not taken into the hex escape. That
    // leaves a single invalid byte between "a" and "b".
    const std::pair<const char*, const char*> cases[] = {
        {"A B", "AB"},
        {"A-B", "AB"},
        {"!!!", ""},
        {"Crème brûlée 2", "Crèmebrûlée2"},
        {"Тарот №7", "Тарот7"},
        {"星の カード", "星のカード"},
        {"a\xff"
         "b",
         "ab"},
        {"../x", "x"},
    };
    // Letters and digits of any script stay, while spaces, punctuation, "№" and the invalid byte
    // go. "../x" gives "x", which holds no dot or slash.
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(TarotDecks::sanitiseNameStringAlphaNumericOnly(name), expected) << name;
    }
}

TEST(TarotDecks, AnInstallNeverReplacesTheFolderOfARegisteredDeck) {
    DeckTestFolder folder;
    // The folder p.taken holds deck 70, whose own product id is p.other.
    DeckTestFolder::makeDatabase(folder.shopFolder("p.taken"),
                                 DeckTestFolder::deckSQL(70, "Taken", "p.other"));
    TarotDecks decks;
    // Installing product p.taken would land in that occupied folder, so the install is refused.
    // Deck 70's database still reads "Taken".
    EXPECT_FALSE(decks.installDeckFromPackage(makePackage(folder.root() / "dl", 71, "p.taken"), "p.taken"));
    EXPECT_EQ(DeckTestFolder::query(folder.shopFolder("p.taken"), "SELECT name FROM meta"), "Taken");
    EXPECT_EQ(ids(decks.installed()), (std::vector<unsigned>{1, 70}));
}

// A write cut short leaves a hot journal that a read-only connection cannot roll back: the next
// launch rolls it back and the deck is listed with its last committed edits.
TEST(TarotDecks, AUserDeckInterruptedMidWriteOpensWithItsLastCommittedEdits) {
    DeckTestFolder folder;
    const auto dir = folder.userFolder("Night");
    // There are 14 cards per suite, 70 card rows. The interrupted write renames the deck and fills
    // each general text with 8000 hex characters.
    DeckTestFolder::makeDatabase(dir, DeckTestFolder::deckSQL(100000005, "Night Garden", "userDeck", 14));
    interruptWriteTo(dir, "UPDATE meta SET name = 'Half written';"
                          "UPDATE deck SET interp_general = hex(randomblob(4000));");

    TarotDecks decks;
    const auto deck = decks.getDeckWithName("Night Garden");
    ASSERT_TRUE(deck) << "the deck stays listed";
    EXPECT_EQ(deck->deckID, 100000005u);
    // No text longer than 100 characters remains, so every row holds its committed value again.
    EXPECT_EQ(DeckTestFolder::query(dir, "SELECT count(*) FROM deck WHERE length(interp_general) > 100"),
              "0");
    // The rollback also removes the journal and logs that it happened.
    EXPECT_FALSE(std::filesystem::exists(dir / "tarotdeck.sqlite-journal"));
    EXPECT_TRUE(folder.logContains("rolled back an interrupted write"));
}

// A deck whose database cannot be read now is not listed, but nothing of it is removed, and the
// log says where it is.
TEST(TarotDecks, AnUnreadableUserDeckIsKeptAndLogged) {
    DeckTestFolder folder;
    const auto dir = folder.userFolder("Damaged");
    // The database file is not SQLite, but a picture sits beside it.
    DeckTestFolder::writeFile(dir / "tarotdeck.sqlite", "not a database");
    DeckTestFolder::writeFile(dir / "p1.png");
    TarotDecks decks;
    // The deck is not listed, both files stay in place, and the log says the deck is kept.
    EXPECT_TRUE(decks.created().empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "tarotdeck.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(dir / "p1.png"));
    EXPECT_TRUE(folder.logContains("cannot be read; it is kept as it is"));
}

// What an install or a creation cut short had staged is cleared at launch and never listed; a
// creation cut short before its meta row leaves no deck.
TEST(TarotDecks, StagedCopiesOfInterruptedInstallsAndCreationsGoAtLaunch) {
    DeckTestFolder folder;
    // A staged install under .TarotDecksInstalling and a staged creation with an empty name and id
    // 0 stand in for work that was cut short.
    const auto install = folder.documents() / ".TarotDecksInstalling" / "a.shop";
    DeckTestFolder::makeDatabase(install, DeckTestFolder::deckSQL(10, "Alpha", "a.shop"));
    const auto creation = UserDecks::creationStagingDirectory() / "123456789";
    DeckTestFolder::makeDatabase(creation, DeckTestFolder::deckSQL(0, "", "", 1));

    TarotDecks decks;
    // Launch removes both staging roots and lists neither deck.
    EXPECT_FALSE(std::filesystem::exists(install.parent_path()));
    EXPECT_FALSE(std::filesystem::exists(UserDecks::creationStagingDirectory()));
    EXPECT_TRUE(decks.created().empty());
    EXPECT_EQ(ids(decks.installed()), (std::vector<unsigned>{1}));

    // A creation that runs to the end moves its folder directly under the user decks directory,
    // where it loads with its name. The staging directory it made again is left empty.
    const auto made = UserDecks::createUserTarotDeck("Whole");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parent_path(), UserDecks::userTarotDecksDirectory());
    EXPECT_EQ(TarotDecks::loadTarotDeck(*made)->name, "Whole");
    EXPECT_TRUE(std::filesystem::is_empty(UserDecks::creationStagingDirectory()));
}

// User decks all have the product id "userDeck": each keeps its own chosen back and cloth, and a
// choice made while they shared one stays with the decks that have it.
TEST(TarotDecks, EachUserDeckKeepsItsOwnChoices) {
    DeckTestFolder folder;
    // Each user deck gets product id "userDeck" and two backs named by the arguments.
    const auto adorned = [&](unsigned id, const std::string& name, const std::string& first,
                             const std::string& second) {
        DeckTestFolder::makeDatabase(folder.userFolder(name),
                                     DeckTestFolder::deckSQL(id, name, "userDeck", 1) +
                                         "INSERT INTO cardbacks (name,filename) VALUES ('" + first +
                                         "','a.jpg'),('" + second + "','b.jpg');");
    };
    adorned(100000011, "Moon", "Plain", "Stars");
    adorned(100000012, "Sun", "Gold", "Rays");
    adorned(100000013, "Sky", "Cloud", "Stars");
    // "Stars" is stored under the id all three decks share.
    UserDefaults::saveCardBack("Stars", "userDeck");

    {
        TarotDecks decks;
        // Moon and Sky list a back named Stars and keep that shared choice. Sun has no such back
        // and gets its first one, Gold.
        EXPECT_EQ(UserDefaults::getCardBack(decks.getDeckWithName("Moon")->choicesProductID()), "Stars");
        EXPECT_EQ(UserDefaults::getCardBack(decks.getDeckWithName("Sun")->choicesProductID()), "Gold");
        EXPECT_EQ(UserDefaults::getCardBack(decks.getDeckWithName("Sky")->choicesProductID()), "Stars");
        // Saving under each deck's choicesProductID keeps Sun's and Sky's new choices apart from
        // Moon's.
        UserDefaults::saveCardBack("Rays", decks.getDeckWithName("Sun")->choicesProductID());
        UserDefaults::saveCardBack("Cloud", decks.getDeckWithName("Sky")->choicesProductID());
    }
    TarotDecks relaunched;
    EXPECT_EQ(UserDefaults::getCardBack(relaunched.getDeckWithName("Moon")->choicesProductID()), "Stars");
    EXPECT_EQ(UserDefaults::getCardBack(relaunched.getDeckWithName("Sun")->choicesProductID()), "Rays");
    EXPECT_EQ(UserDefaults::getCardBack(relaunched.getDeckWithName("Sky")->choicesProductID()), "Cloud");
}

namespace {
// Deck databases this process holds open.
int openDeckDatabases() {
    // Each entry of /proc/self/fd links to the file it holds open. A link that cannot be read
    // gives an empty path through the error code and is not counted.
    int open = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        open += std::filesystem::read_symlink(entry.path(), error).filename() == "tarotdeck.sqlite";
    }
    return open;
}

// Everything a launch reads of the decks, and the cards of each deck's major suite.
std::string describeRegistry(const TarotDecks& decks) {
    // There is one line per deck with each field a launch loads plus its major suite's cards.
    // Created decks are marked, and the registry's order is kept, so any difference in content or
    // order shows.
    std::string text;
    const auto describe = [](const std::shared_ptr<TarotDeck>& deck) {
        std::string line = deck->directory + " " + std::to_string(deck->deckID) + " " + deck->name + " " +
                           deck->productID + " " + deck->cover + " " + deck->copyright + " " + deck->version +
                           " status " + std::to_string(deck->status) + " multilingual " +
                           std::to_string(deck->multilingual);
        for (const auto& list : {deck->languages, deck->artists}) {
            for (const auto& item : list) {
                line += " [" + item + "]";
            }
        }
        for (const auto& suite : deck->suites) {
            line += " suite " + std::to_string(suite.suiteID) + suite.name + std::to_string(suite.major) +
                    suite.banner;
        }
        for (const auto& back : deck->cardBacks) {
            line += " back " + std::to_string(back.backID) + back.name + back.filename;
        }
        for (const auto& cloth : deck->tablecloths) {
            line += " cloth " + std::to_string(cloth.clothID) + cloth.name + cloth.attributes +
                    cloth.fontColour + cloth.directory;
        }
        // Reading the suite opens the deck's database, so this must come after any check that none
        // is open.
        for (const auto& card :
             TarotDecks::getSuiteOfType(5, deck).value_or(std::vector<std::shared_ptr<TarotCard>>())) {
            line += " card " + std::to_string(card->cardID) + card->name + card->image;
        }
        return line + "\n";
    };
    for (const auto& deck : decks.installed()) {
        text += describe(deck);
    }
    for (const auto& deck : decks.created()) {
        text += "created " + describe(deck);
    }
    return text;
}
} // namespace

// A launch takes the decks unchanged since the last one from the cache and opens a deck's database
// only on its first card; what it gets is what reading every database gives.
TEST(TarotDecks, DecksFromTheLaunchCacheAreTheDecksTheDatabasesHold) {
    DeckTestFolder folder;
    // The shop deck adds a back and a cloth. Mine has its pictures, and Draft has none.
    DeckTestFolder::makeDatabase(
        folder.shopFolder("a.shop"),
        DeckTestFolder::deckSQL(10, "Alpha", "a.shop") +
            "INSERT INTO cardbacks (id,name,filename) VALUES (1,'Plain','b.jpg');"
            "INSERT INTO tablecloths (id,name,attributes,fontcolour) VALUES (1,'Velvet','1,0,0','0,0,0');");
    const auto complete = folder.userFolder("Mine");
    DeckTestFolder::makeDatabase(complete, DeckTestFolder::deckSQL(100000001, "Mine", "userDeck", 1));
    DeckTestFolder::addPictures(complete, 1);
    DeckTestFolder::makeDatabase(folder.userFolder("Draft"),
                                 DeckTestFolder::deckSQL(100000002, "Draft", "userDeck", 1));
    // The launch cache lives in the container's caches folder.
    const auto cache = foundation::Container::shared().caches() / "TarotDecks.cache";
    // Only what has not changed within the last moment is kept.
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
    settle();
    // Removing the cache first makes the launch read every database, and that launch then writes a
    // fresh cache.
    const auto fullRead = [&] {
        std::filesystem::remove(cache);
        return describeRegistry(TarotDecks());
    };

    const std::string read = fullRead();
    ASSERT_TRUE(std::filesystem::exists(cache));
    // The major suite's card 1 appears, so the description includes card data read from the
    // databases.
    EXPECT_NE(read.find("card 1Card 1p1.png"), std::string::npos);
    {
        TarotDecks fromCache;
        // The count is taken while fromCache exists and before describeRegistry reads any card.
        EXPECT_EQ(openDeckDatabases(), 0) << "no database is opened at launch";
        EXPECT_EQ(describeRegistry(fromCache), read) << "from the cache";
    }

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // Each change alters one input the cache depends on. The changes accumulate, and fullRead
    // writes a new cache after each one. So each launch starts from a cache that is current except
    // for that change, and still differs from the first read.
    const Change changes[] = {
        {"a shop deck's database changed",
         [&] {
             Database db;
             db.openDB((folder.shopFolder("a.shop") / "tarotdeck.sqlite").string());
             db.execute("UPDATE meta SET name = 'Alpha II'");
         }},
        {"a picture of a complete user deck gone", [&] { std::filesystem::remove(complete / "p1.png"); }},
        {"the draft's pictures made", [&] { DeckTestFolder::addPictures(folder.userFolder("Draft"), 1); }},
        {"the cache unreadable",
         [&] { DeckTestFolder::writeFile(cache, "{\"version\": 1, \"folders\": [}"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        settle();
        const std::string launched = describeRegistry(TarotDecks());
        EXPECT_EQ(launched, fullRead());
        EXPECT_NE(launched, read);
    }
}

// A backup brought back, or the container copied to a new phone, keeps its files' contents and
// modification times but not their inodes, change times or paths: its first launch takes the decks
// from the cache the original left, each in the copy's own folder.
TEST(TarotDecks, RestoredCopyOfTheContainerLaunchesFromTheCache) {
    DeckTestFolder folder;
    DeckTestFolder::makeDatabase(folder.shopFolder("a.shop"), DeckTestFolder::deckSQL(10, "Alpha", "a.shop"));
    const auto complete = folder.userFolder("Mine");
    DeckTestFolder::makeDatabase(complete, DeckTestFolder::deckSQL(100000001, "Mine", "userDeck", 1));
    DeckTestFolder::addPictures(complete, 1);
    // Only what has not changed within the last moment is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // A registry is built and dropped so that it writes the cache the copy will carry.
    TarotDecks{};
    const test_support::RestoredCopy copy(foundation::Container::shared().root());
    // The shared container now points at the copy, so later folder paths, shopFolder among them,
    // resolve inside the copy.
    foundation::Container::setShared(copy.root(), test_paths::bundleDir());

    std::string launched;
    {
        TarotDecks fromCache;
        EXPECT_EQ(openDeckDatabases(), 0) << "no database is opened at launch";
        launched = describeRegistry(fromCache);
    }
    // The cached decks must report the copy's shop folder, not the original's.
    EXPECT_NE(launched.find(folder.shopFolder("a.shop").string()), std::string::npos);
    // Removing the cache and launching again reads every database in the copy, and must give the
    // same description.
    std::filesystem::remove(foundation::Container::shared().caches() / "TarotDecks.cache");
    EXPECT_EQ(launched, describeRegistry(TarotDecks()));
    // The shared container is pointed back at the sandbox's data folder and the built bundle
    // before the fixture ends.
    foundation::Container::setShared(folder.root() / "data", test_paths::bundleDir());
}
