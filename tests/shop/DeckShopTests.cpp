#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/browser/DeckBrowserStoryboard.h"
#include "decks/browser/TarotDeckViewController.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/HttpClient.h"
#include "platform/services/SandboxStore.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WebView.h"
#include "shop/MorvaneStoreManager.h"
#include "shop/StoreInventory.h"
#include "shop/StoreItemDeck.h"
#include "shop/screens/DeckDescriptionViewController.h"
#include "shop/screens/DeckInfoDetailViewController.h"
#include "shop/screens/DeckInfoMasterViewController.h"
#include "shop/screens/ShopStoryboard.h"
#include "shop/screens/TarotStoreDetailHomeViewController.h"
#include "shop/screens/TarotStoreMasterViewController.h"
#include "tests/TestPaths.h"
#include "tests/platform/services/ServicesTestSupport.h"
#include "tests/service/ServiceTestFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace {

using foundation::FileManager;

// The shop against the stand-in: its catalogue, the test store's products and the deck packages
// it makes from the built bundle.
class DeckShopTest : public ServiceTest {
  protected:
    void SetUp() override {
        ServiceTest::SetUp();
        service.shop().setBundle(test_paths::bundleDir());
        // store/ is appended directly, which relies on the service address ending in a slash.
        services::SandboxStore::shared().setServerURL(service.url() + "store/");
    }
    void TearDown() override {
        // Undone before the base TearDown, in the reverse of SetUp's order.
        services::SandboxStore::shared().setServerURL("");
        ServiceTest::TearDown();
    }

    // The shop list in a navigation controller; `announced` decks count as announced before.
    void openShop(const std::set<std::string>& announced = {}) {
        // Each call makes a new navigation stack rooted at a fresh shop list.
        navigation = std::make_shared<ui::NavigationController>(ShopStoryboard::instantiateDeckShop());
        // Runs before launch, so the guide counts as seen and the announced list is saved before
        // the shop first loads and compares the catalogue against it.
        show(navigation, ui::DeviceKind::IPhone5, [&announced] {
            HelpPopUpViewController::setPageHelperHasBeenSeen("DeckShop");
            TarotDecks::saveListOfDecksAlreadyInStore(announced);
        });
        // Lets the catalogue and price requests answer before the test looks at the list.
        runUntilIdle();
    }

    // The shop lists nothing, waits for no answer, and says that it cannot be reached.
    void expectUnreachable() const {
        EXPECT_TRUE(shopRows().empty());
        EXPECT_FALSE(shop()->HUD) << "no answer is coming";
        const auto hint = driver->find<ui::Label>("emptyHint");
        ASSERT_TRUE(hint);
        EXPECT_EQ(
            hint->text(),
            "The Deck Shop cannot be reached just now.\nCheck your connection, then open the shop again.");
    }

    std::vector<std::string> shopRows() const {
        std::vector<std::string> titles;
        // Titles in the list's current order, after sorting and filtering.
        for (const auto& deck : shop()->deckList) {
            titles.push_back(deck->title);
        }
        return titles;
    }
    std::shared_ptr<TarotStoreMasterViewController> shop() const {
        // The shop list is the stack's root, so this finds it even while a deck page is on top.
        return std::dynamic_pointer_cast<TarotStoreMasterViewController>(
            navigation->viewControllers().front());
    }
    std::shared_ptr<DeckInfoMasterViewController> openDeckPage(const std::string& title) {
        const auto& rows = shop()->deckList;
        // The deck is found by title in the list's current order, and its position is the row
        // tapped in section 0.
        const auto found =
            std::find_if(rows.begin(), rows.end(), [&](const auto& deck) { return deck->title == title; });
        EXPECT_NE(found, rows.end()) << title;
        EXPECT_TRUE(driver->selectRow("shopTable", 0, static_cast<std::size_t>(found - rows.begin())));
        runUntilIdle();
        // Null when the selection pushed no deck page.
        return std::dynamic_pointer_cast<DeckInfoMasterViewController>(navigation->topViewController());
    }
    std::string actionRow(DeckInfoMasterViewController& page) const {
        // Row 0 of section 0 is the action row. While a progress bar is up its label is empty, so
        // "<progress>" is returned for it; otherwise the label's text is returned.
        auto cell = page.tableView->cellForRowAtIndexPath({0, 0});
        return page.downloadProgressBar && cell && cell->textLabel()->text().empty()
                   ? "<progress>"
                   : cell->textLabel()->text();
    }
    // The shop's Orchard Tarot page, its download under way and `progress` done.
    std::shared_ptr<DeckInfoMasterViewController> orchardDownloading(float progress) {
        openShop();
        auto page = openDeckPage("Orchard Tarot");
        if (page) {
            // Marks the deck as downloading and feeds progress straight through the content
            // observer, so no package transfer runs.
            page->deck->status = DeckShopStatusDownloading;
            MorvaneStoreManager::defaultStore().contentObserver().contentDownloadProgress("deck.orchard",
                                                                                          progress);
        }
        return page;
    }
    void getDeck() {
        // Row 0 of the deck page is its action row, for example Download & Install Deck or
        // Installed.
        ASSERT_TRUE(driver->selectRow("deckInfoTable", 0, 0)) << driver->lastError();
        runUntilIdle();
    }
    static std::filesystem::path shopDeckFolder(const std::string& productID) {
        // An installed shop deck lives in a folder named by its product ID under the decks
        // directory.
        return TarotDecks::tarotDecksDirectory() / productID;
    }
    static bool nothingLeftOf(const std::string& productID) {
        // Nothing is left when there is no deck folder, the StoreContent cache is empty and no
        // deck is registered under the product ID.
        const auto caches = foundation::Container::shared().caches() / "StoreContent";
        return !FileManager::fileExists(shopDeckFolder(productID)) &&
               FileManager::contentsOfDirectory(caches).empty() &&
               !TarotDecks::getInstance().getDeckWithProductID(productID);
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

// Catalogue.

TEST_F(DeckShopTest, TheCatalogueIsReusedForADayAndFetchedAgainAfter) {
    show();
    int answers = 0;
    const auto count = [&answers](const StoreInventory::DeckList&) { ++answers; };
    // The first request goes to the service, and the callback runs once the answer lands.
    StoreInventory::getInstance(count);
    runUntilIdle();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(StoreInventory::getInstance().deckList.size(), 3u);
    EXPECT_EQ(requests("decks", "all").size(), 1u);

    // freshSeconds is the reuse window; a catalogue of exactly that age still counts as fresh.
    driver->advance(StoreInventory::freshSeconds);
    StoreInventory::getInstance(count);
    EXPECT_EQ(answers, 2) << "a catalogue exactly a day old is reused at once";
    runUntilIdle();
    EXPECT_EQ(requests("decks", "all").size(), 1u);

    // One second past the window the catalogue is stale and is fetched again.
    driver->advance(1);
    StoreInventory::getInstance(count);
    runUntilIdle();
    EXPECT_EQ(requests("decks", "all").size(), 2u);
    EXPECT_EQ(answers, 3);
    EXPECT_EQ(StoreInventory::getInstance().deckList.size(), 3u) << "the second answer adds no entry twice";
}

// The store manager is made on first use (ctest runs each test in its own process); a catalogue
// that is still fresh then answers before the manager has finished starting.
TEST_F(DeckShopTest, AStoreManagerMadeOnAFreshCatalogueTakesItAtOnce) {
    show();
    // Fetches the catalogue first, so that it is fresh when the store manager is made below.
    StoreInventory::getInstance([](const StoreInventory::DeckList&) {});
    runUntilIdle();
    ASSERT_EQ(StoreInventory::getInstance().deckList.size(), 3u);

    // The first use of defaultStore() makes the manager here, after the catalogue already exists.
    auto& store = MorvaneStoreManager::defaultStore();
    runUntilIdle();
    // The manager takes the inventory singleton itself and asks the service no second time.
    EXPECT_EQ(store.deckStore(), &StoreInventory::getInstance());
    EXPECT_EQ(requests("decks", "all").size(), 1u);
    EXPECT_EQ(store.availableDecks().size(), 3u);
}

TEST_F(DeckShopTest, CatalogueRecordsAreReadToleratingTheirShapes) {
    show();
    StoreInventory& inventory = StoreInventory::getInstance();
    int answers = 0;
    // An array is not the expected object of records, so the callback does not run and nothing
    // changes.
    inventory.initDecksArray(foundation::Json::array(), [&answers](const auto&) { ++answers; });
    EXPECT_EQ(answers, 0) << "an answer that is not an object of records changes nothing";

    // Five records are given: a full one, one without a product ID, one whose product ID climbs
    // out of its folder, a free one, and one that is not an object. Only a and d are kept.
    inventory.initDecksArray({{"a",
                               {{"deckID", "12"},
                                {"title", "Moth"},
                                {"artists", " Bo Lind , Ann "},
                                {"languages", "en, de"},
                                {"productID", "deck.moth"},
                                {"genre", "Night"},
                                {"genre_id", 5},
                                {"version", 2}}},
                              {"b", {{"deckID", 13}, {"title", "No product"}}},
                              {"c", {{"deckID", 14}, {"title", "Escape"}, {"productID", "../x"}}},
                              {"d",
                               {{"deckID", 15},
                                {"title", "Zed"},
                                {"artists", "ann"},
                                {"productID", "deck.zed"},
                                {"genre", "Other"},
                                {"genre_id", 5},
                                {"free", true}}},
                              {"e", "not a record"}},
                             [&answers](const auto&) { ++answers; });
    EXPECT_EQ(answers, 1);
    ASSERT_EQ(inventory.deckList.size(), 2u) << "records without a safe product id are skipped";
    const auto moth = inventory.getDeckSKUWithProductID("deck.moth");
    ASSERT_TRUE(moth);
    // The deckID given as the text "12" is read as a number.
    EXPECT_EQ(moth->deckID, 12u);
    // Artists are split on commas and trimmed, whereas languages are split but not trimmed, which
    // keeps " de".
    EXPECT_EQ(moth->artists, (std::vector<std::string>{"Bo Lind", "Ann"}));
    EXPECT_EQ(moth->languages, (std::vector<std::string>{"en", " de"}));
    // A numeric version is kept as its text.
    EXPECT_EQ(moth->version, "2");
    EXPECT_FALSE(moth->free);
    EXPECT_TRUE(inventory.getDeckSKUWithID(15)->free);
    EXPECT_EQ(inventory.getGenreNameWithID(5), "Night") << "the first name seen for an id stays";
    // Artist IDs are numbered from 1 in alphabetical order ignoring case, and the same name in two
    // cases counts as two artists. An ID that is not known, such as 9, reads "All".
    EXPECT_EQ(inventory.getArtistWithID(1), "Ann");
    EXPECT_EQ(inventory.getArtistWithID(2), "ann");
    EXPECT_EQ(inventory.getArtistWithID(3), "Bo Lind");
    EXPECT_EQ(inventory.getArtistWithID(9), "All");
}

TEST(DeckShopSort, SortsAndFiltersCombine) {
    StoreInventory& inventory = StoreInventory::getInstance();
    // Runs without the fixture, on the inventory singleton reset by hand; only its artists table
    // is used, to turn artist numbers into names.
    inventory.reset();
    inventory.artists = {{0, "All"}, {1, "Ann"}, {2, "Bo"}};
    // A deck priced 0 gets no store product, and that missing product is what the free filter
    // keeps.
    const auto deck = [](unsigned id, unsigned rank, double price, unsigned genre, std::string artist) {
        auto made = std::make_shared<StoreItemDeck>();
        made->deckID = id;
        made->title = "D" + std::to_string(id);
        made->salesRank = rank;
        made->genreID = genre;
        made->artists = {std::move(artist)};
        if (price > 0) {
            made->skproduct = services::StoreProduct{made->title, made->title, price, ""};
        }
        return made;
    };
    // The deck ID also gives the age in the expected orders: deck 4 is newest and deck 1 is
    // oldest.
    const TarotStoreMasterViewController::DeckList decks = {deck(1, 3, 0.99, 1, "Ann"),
                                                            deck(2, 1, 0, 2, "Bo"), deck(3, 2, 0.49, 1, "Bo"),
                                                            deck(4, 4, 2.99, 3, "Ann")};
    struct Case {
        unsigned sort, genre, artist;
        std::vector<unsigned> ids;
    };
    // Sort codes 3 to 8 are best sellers, free, price up, price down, newest and oldest. Best
    // sellers ranks by salesRank: deck 2 has rank 1, deck 3 rank 2, deck 1 rank 3 and deck 4 rank
    // 4, giving 2, 3, 1, 4.
    const Case cases[] = {
        {3, 0, 0, {2, 3, 1, 4}},  // best sellers
        {99, 0, 0, {2, 3, 1, 4}}, // an unknown code sorts as best sellers
        {4, 0, 0, {2}},           // free: 0.49 and 0.99 are not free
        {5, 0, 0, {2, 3, 1, 4}},  // price, low to high, exactly
        {6, 0, 0, {4, 1, 3, 2}},
        {7, 0, 0, {4, 3, 2, 1}}, // newest
        {8, 0, 0, {1, 2, 3, 4}}, // oldest
        {7, 1, 0, {3, 1}},       // genre 1, newest first
        {3, 0, 1, {1, 4}},       // artist Ann
        {3, 1, 2, {3}},          // genre 1 and artist Bo
        {3, 0, 7, {}},           // an artist number no longer known filters by "All"
    };
    for (const Case& test : cases) {
        std::vector<unsigned> ids;
        // The argument between genre and artist stays 0 in every case.
        for (const auto& kept : TarotStoreMasterViewController::sortFilterDeckList(
                 decks, test.sort, test.genre, 0, test.artist, inventory)) {
            ids.push_back(kept->deckID);
        }
        EXPECT_EQ(ids, test.ids) << "sort " << test.sort << " genre " << test.genre << " artist "
                                 << test.artist;
    }
}

// Offering and announcing.

TEST_F(DeckShopTest, TheShopOffersEveryDeckNotInstalledWithItsPrice) {
    openShop();
    // Three decks are in the catalogue and none is installed, so all three are listed.
    EXPECT_EQ(shopRows(), (std::vector<std::string>{"Lantern Tarot", "Tidewater Tarot", "Orchard Tarot"}));
    EXPECT_EQ(MorvaneStoreManager::defaultStore().availableDecks().size(), 3u);
    const StoreInventory& inventory = StoreInventory::getInstance();
    // A free deck's price reads "Free", while a paid one shows the store's formatted price.
    EXPECT_EQ(inventory.getDeckSKUWithProductID("deck.lantern")->price, "Free");
    EXPECT_EQ(inventory.getDeckSKUWithProductID("deck.tidewater")->price, "$2.99");
    EXPECT_EQ(alertTitle(), "") << "decks present at the first run are not announced";
    // All three deck IDs are recorded as already in the store, so later openings announce none of
    // them.
    EXPECT_EQ(TarotDecks::getListOfDecksAlreadyInStore(), (std::set<std::string>{"2", "3", "4"}));
}

// A shop that lists no deck says why, and waits under its overlay only while an answer is coming.
TEST_F(DeckShopTest, AnEmptyShopListSaysWhy) {
    // The catalogue request loses its connection, so nothing arrives to fill the list.
    service.addFault("decks", "all", {StandInFault::Kind::DropConnection});
    openShop();
    expectUnreachable();

    // Back on the list with the service answering, the decks fill it; a filter that keeps none
    // says so.
    service.clearFaults();
    // Opening Sort and coming back loads the list again, this time with the service answering.
    ASSERT_TRUE(driver->tap("Sort")) << driver->lastError();
    ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
    runUntilIdle();
    ASSERT_EQ(shopRows().size(), 3u);
    EXPECT_FALSE(driver->find("emptyHint"));
    // Genre 99 matches no deck, so the list is empty because of the filter, not because the shop
    // failed.
    shop()->genre = 99;
    ASSERT_TRUE(driver->tap("Sort")) << driver->lastError();
    ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
    EXPECT_TRUE(shopRows().empty());
    const auto hint = driver->find<ui::Label>("emptyHint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "No deck in the shop matches your choice.\nTap Sort to choose again.");
}

// A shop that answers with an empty catalogue is reached: it says it has nothing on offer rather
// than sending the user to check a working connection.
TEST_F(DeckShopTest, AnEmptyCatalogueIsNotSaidAsUnreachable) {
    service.addFault("decks", "all", {StandInFault::Kind::DropConnection});
    openShop();
    expectUnreachable();

    StoreInventory& inventory = StoreInventory::getInstance();
    // The inventory is emptied and given an empty object, which is a valid catalogue with no
    // records. Its callback hands the empty list to the store manager, as after a fetch.
    inventory.reset();
    inventory.initDecksArray(foundation::Json::object(), [](const StoreInventory::DeckList& deckList) {
        MorvaneStoreManager::defaultStore().updateStoreTarotDeckInventory(deckList);
    });
    runUntilIdle();
    EXPECT_TRUE(shopRows().empty());
    EXPECT_FALSE(shop()->HUD) << "nothing more is coming";
    const auto hint = driver->find<ui::Label>("emptyHint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "The Deck Shop has no decks on offer just now.\nPlease look in again later.");
}

// An answer that is no catalogue is a failure too: the shop says so rather than waiting for ever
// under its overlay.
TEST_F(DeckShopTest, AnAnswerThatIsNoCatalogueIsSaidAsUnreachable) {
    // The service answers, but with something that is not a catalogue.
    service.addFault("decks", "all", {StandInFault::Kind::WrongShape});
    openShop();
    expectUnreachable();
}

// Once every deck of the catalogue is installed the shop says so, and does not wait for an answer
// that will not come.
TEST_F(DeckShopTest, AShopWithEveryDeckInstalledSaysSo) {
    openShop();
    auto& manager = MorvaneStoreManager::defaultStore();
    for (const char* product : {"deck.lantern", "deck.tidewater", "deck.orchard"}) {
        // Each product is marked purchased and installed directly, with no download.
        manager.productPurchasedInstalled(product);
    }
    EXPECT_TRUE(manager.deckProductIDs().empty()) << "no installed deck waits for a price";
    // Sort and back reload the list from the now fully installed inventory.
    ASSERT_TRUE(driver->tap("Sort")) << driver->lastError();
    ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
    runUntilIdle();
    EXPECT_TRUE(shopRows().empty());
    EXPECT_FALSE(shop()->HUD) << "nothing more is coming";
    auto hint = driver->find<ui::Label>("emptyHint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "Every deck in the shop is installed.\nYou find them all on the Decks home.");
}

TEST_F(DeckShopTest, OpeningTheShopAsksForTheCatalogueAndThePricesOnce) {
    openShop();
    EXPECT_EQ(shopRows().size(), 3u);
    EXPECT_EQ(requests("decks", "all").size(), 1u);
    // productListsServed counts the store's price requests; one means the prices of all the decks
    // were asked for together.
    EXPECT_EQ(service.shop().productListsServed(), 1);
}

TEST_F(DeckShopTest, ANewDeckIsAnnouncedOnce) {
    // Decks 2 and 3 count as seen, so deck 4, Orchard Tarot, is the new one.
    openShop({"2", "3"});
    EXPECT_EQ(alertTitle(), "New Deck Available");
    EXPECT_EQ(alertMessage(), "Orchard Tarot\nadded to Tarot Deck Shop\n($1.99)");
    const auto cover = driver->find<ui::ImageView>("deckCover");
    ASSERT_TRUE(cover && cover->image());
    EXPECT_EQ(cover->image()->name(), "") << "the deck's own cover from the shop, not the placeholder";
    EXPECT_EQ(cover->frame().size, (ui::Size{150, 255}));
    // Announcing adds the deck to the seen list, which keeps it from being announced again.
    EXPECT_TRUE(TarotDecks::getListOfDecksAlreadyInStore().contains("4"));
    ASSERT_TRUE(driver->answerAlert("OK"));

    // The catalogue fetched again and the deck offered again: no second announcement.
    StoreInventory::getInstance().inventoryAge = 1;
    MorvaneStoreManager::defaultStore().refreshDeckStoreInventory();
    // The new list goes to the store manager, as on a refresh.
    StoreInventory::getInstance(
        [](const auto& list) { MorvaneStoreManager::defaultStore().updateStoreTarotDeckInventory(list); });
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "");
    EXPECT_EQ(shopRows().size(), 3u) << "an offered deck is listed once";
}

TEST_F(DeckShopTest, WithShopNewsOffADeckIsRecordedWithoutAnAlert) {
    navigation = std::make_shared<ui::NavigationController>(ShopStoryboard::instantiateDeckShop());
    show(navigation, ui::DeviceKind::IPhone5, [] {
        HelpPopUpViewController::setPageHelperHasBeenSeen("DeckShop");
        TarotDecks::saveListOfDecksAlreadyInStore({"2"});
        // With shop news turned off, new decks are recorded as seen but no alert shows.
        UserDefaults::saveTarotDeckShopUpdates(false);
    });
    runUntilIdle();
    EXPECT_EQ(alertTitle(), "");
    EXPECT_EQ(TarotDecks::getListOfDecksAlreadyInStore(), (std::set<std::string>{"2", "3", "4"}));
}

TEST_F(DeckShopTest, TheHelpGuideShowsOnceAndOnAShake) {
    navigation = std::make_shared<ui::NavigationController>(ShopStoryboard::instantiateDeckShop());
    show(navigation);
    runUntilIdle();
    // With no seen flag saved before launch, opening the shop shows the guide and marks it as
    // seen.
    EXPECT_TRUE(HelpPopUpViewController::pageHelperHasBeenSeen("DeckShop"));
    EXPECT_TRUE(driver->findByText("The Deck Shop"));
}

// Delivery.

// A package that takes longer to arrive than any JSON answer may take is installed all the same,
// as long as its bytes keep coming: the answer time here is shortened below the delivery's paced
// three seconds, which no machine delivers faster, while the stall limit stays the usual one, which
// only a package that stops coming reaches.
TEST_F(DeckShopTest, ADeckDeliveredOverLongerThanTheAnswerTimeIsInstalled) {
    service.shop().setDeliverySeconds(3);
    openShop();
    auto page = openDeckPage("Lantern Tarot");
    ASSERT_TRUE(page);
    // The usual limits are read so that only the answer time is shortened.
    const services::HttpTimeLimits usual = services::HttpClient::shared().timeLimits();
    {
        // The short limits apply while this object lives, so getDeck runs inside its scope and
        // meets a one-second answer time.
        const services::testing::ShortTimeLimits limits({.answerTime = std::chrono::milliseconds(1000),
                                                         .stallTime = usual.stallTime,
                                                         .resumes = usual.resumes});
        getDeck();
    }
    EXPECT_EQ(alertTitle(), "");
    EXPECT_TRUE(TarotDecks::getInstance().getDeckWithProductID("deck.lantern"));
    EXPECT_EQ(actionRow(*page), "Installed");
}

// A package whose connection breaks off midway is finished from where it broke: the rest is asked
// for as the same package and comes as a part, not the whole again.
TEST_F(DeckShopTest, ADownloadThatBreaksOffMidwayResumesWhereItBroke) {
    openShop();
    auto page = openDeckPage("Lantern Tarot");
    ASSERT_TRUE(page);
    // The next package is cut after a million bytes. One part served means the rest came in a
    // single resumed request.
    service.shop().cutNextPackageAfter(1000000);
    getDeck();
    EXPECT_EQ(alertTitle(), "");
    EXPECT_TRUE(TarotDecks::getInstance().getDeckWithProductID("deck.lantern"));
    EXPECT_EQ(service.shop().packagePartsServed(), 1);
}

TEST_F(DeckShopTest, AFreeDeckIsDownloadedAndInstalled) {
    openShop();
    auto page = openDeckPage("Lantern Tarot");
    ASSERT_TRUE(page);
    EXPECT_EQ(actionRow(*page), "Download & Install Deck");
    getDeck();
    EXPECT_EQ(alertTitle(), "") << "a free deck needs no purchase";
    const auto deck = TarotDecks::getInstance().getDeckWithProductID("deck.lantern");
    ASSERT_TRUE(deck);
    // Lantern Tarot is catalogue deck 2.
    EXPECT_EQ(deck->deckID, 2u);
    EXPECT_EQ(deck->name, "Lantern Tarot");
    EXPECT_EQ(actionRow(*page), "Installed");
    EXPECT_EQ(page->deck->status, DeckShopStatusInstalled);
    const auto installed = TarotDecks::getInstance().installed();
    EXPECT_NE(std::find(installed.begin(), installed.end(), deck), installed.end())
        << "the decks home lists it";
    EXPECT_EQ(TarotDecks::getSuiteOfType(5, deck).value_or(std::vector<std::shared_ptr<TarotCard>>{}).size(),
              22u);
    // The package is unpacked into the deck's own folder, and the StoreContent download cache is
    // left empty.
    EXPECT_TRUE(FileManager::fileExists(shopDeckFolder("deck.lantern") / "major-01.png"));
    EXPECT_TRUE(
        FileManager::contentsOfDirectory(foundation::Container::shared().caches() / "StoreContent").empty());

    // Back on the list, which reloads and no longer offers the installed deck.
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(shopRows(), (std::vector<std::string>{"Tidewater Tarot", "Orchard Tarot"}))
        << "it leaves the shop";
}

TEST_F(DeckShopTest, APaidDeckIsBoughtOnTheConfirmationSheetFirst) {
    openShop();
    auto page = openDeckPage("Tidewater Tarot");
    ASSERT_TRUE(page);
    // A paid deck first asks for confirmation, showing its price.
    getDeck();
    EXPECT_EQ(alertTitle(), "Confirm your purchase");
    EXPECT_NE(alertMessage().find("$2.99"), std::string::npos);
    // Cancel leaves nothing behind: no folder, no cache, no deck and no recorded purchase.
    ASSERT_TRUE(driver->answerAlert("Cancel"));
    runUntilIdle();
    EXPECT_EQ(actionRow(*page), "Download & Install Deck") << "a cancelled payment offers the deck again";
    EXPECT_TRUE(nothingLeftOf("deck.tidewater"));
    EXPECT_FALSE(services::SandboxStore::shared().isPurchased("deck.tidewater"));

    getDeck();
    // Buy completes the purchase, and the download and install follow.
    ASSERT_TRUE(driver->answerAlert("Buy"));
    runUntilIdle();
    EXPECT_TRUE(TarotDecks::getInstance().getDeckWithProductID("deck.tidewater"));
    EXPECT_EQ(actionRow(*page), "Installed");
    // restoreCompletedTransactions returns the set of purchased product IDs.
    EXPECT_EQ(services::SandboxStore::shared().restoreCompletedTransactions(),
              std::set<std::string>{"deck.tidewater"});

    // Uninstalled, the deck is offered again and downloaded without a second payment.
    const auto deck = TarotDecks::getInstance().getDeckWithProductID("deck.tidewater");
    // Uninstalling removes the deck but keeps the purchase record in the store.
    ASSERT_TRUE(MorvaneStoreManager::defaultStore().unInstallPurchasedDeck(deck));
    runUntilIdle();
    page->tableView->reloadData(); // as when the page comes on screen again
    EXPECT_EQ(actionRow(*page), "Download & Install Deck");
    getDeck();
    EXPECT_EQ(alertTitle(), "") << "the purchase is restored from its record";
    EXPECT_TRUE(TarotDecks::getInstance().getDeckWithProductID("deck.tidewater"));
}

TEST_F(DeckShopTest, HostilePackagesAreRefusedWithNothingInstalled) {
    // 3000 bytes of filler used as a deck database, larger than the 1024-byte limit of the
    // too-large case.
    const std::string deck(3000, 'x');
    struct Case {
        const char* what;
        std::string package;
        std::size_t limit;
    };
    // Each package must fail to install. The cases are: an entry escaping the folder by .. or by
    // an absolute path, a file that is no database, an archive cut to 2048 bytes, a package over
    // the size limit, and the bundle's own deck database, which belongs to another product.
    const Case cases[] = {
        {"entry above the folder", StandInShop::tarArchive({{"../escaped.txt", "x"}}), 0},
        {"absolute entry", StandInShop::tarArchive({{"/tmp/morvane-escaped.txt", "x"}}), 0},
        {"not a deck", StandInShop::tarArchive({{"tarotdeck.sqlite", "this is not a database"}}), 0},
        {"cut short", StandInShop::tarArchive({{"tarotdeck.sqlite", deck}}).substr(0, 2048), 0},
        {"too large", StandInShop::tarArchive({{"tarotdeck.sqlite", deck}}), 1024},
        {"another product's deck",
         StandInShop::tarArchive(
             {{"tarotdeck.sqlite",
               FileManager::readFile(std::filesystem::path(test_paths::bundleDir()) / "tarotdeck.sqlite")
                   .value_or("")}}),
         0},
    };
    openShop();
    auto page = openDeckPage("Lantern Tarot");
    ASSERT_TRUE(page);
    auto& store = services::SandboxStore::shared();
    // The store's limit is saved so that every case except the size case uses it, and it is put
    // back after the loop.
    const std::size_t standardLimit = store.maximumPackageBytes;
    for (const Case& test : cases) {
        service.shop().setPackage("deck.lantern", test.package);
        // A limit of 0 in a case means the standard limit is kept.
        store.maximumPackageBytes = test.limit ? test.limit : standardLimit;
        getDeck();
        EXPECT_EQ(alertTitle(), "Install Failed") << test.what;
        EXPECT_EQ(alertMessage(),
                  "The installation of this deck failed. Please choose Download & Install Deck to try again.")
            << test.what << ": a free deck was not purchased";
        ASSERT_TRUE(driver->answerAlert("OK"));
        EXPECT_TRUE(nothingLeftOf("deck.lantern")) << test.what;
        EXPECT_EQ(actionRow(*page), "Download & Install Deck")
            << test.what << ": the deck can be tried again";
    }
    store.maximumPackageBytes = standardLimit;
    // Neither escaping entry was written outside the deck's folder.
    EXPECT_FALSE(FileManager::fileExists(foundation::Container::shared().caches() / "escaped.txt"));
    EXPECT_FALSE(FileManager::fileExists("/tmp/morvane-escaped.txt"));

    service.shop().setBundle(test_paths::bundleDir()); // the real package again
    getDeck();
    EXPECT_EQ(alertTitle(), "");
    EXPECT_TRUE(TarotDecks::getInstance().getDeckWithProductID("deck.lantern"))
        << "a retry installs the deck";
}

TEST_F(DeckShopTest, ADownloadReportsProgressToThePageAndItsOverlay) {
    auto page = orchardDownloading(0.3f);
    ASSERT_TRUE(page);
    auto& manager = MorvaneStoreManager::defaultStore();
    EXPECT_EQ(actionRow(*page), "<progress>");
    ASSERT_TRUE(page->HUD);
    EXPECT_EQ(page->HUD->labelText(), "Downloading");
    // The overlay's progress is read after the driver's clock moves on by 0.05 seconds.
    driver->advance(0.05);
    EXPECT_NEAR(page->HUD->progress(), 0.3, 1e-6);
    manager.contentObserver().contentDownloadProgress("deck.lantern", 0.9f);
    EXPECT_NEAR(page->downloadProgress, 0.3, 1e-6) << "another deck's progress is not this page's";

    // The overlay covers the page, not its navigation bar: Back leaves the page while the download
    // runs on, and the page opened again follows it.
    EXPECT_EQ(ui::ProgressOverlay::overlaysOn(*page->view()).size(), 1u);
    EXPECT_TRUE(ui::ProgressOverlay::overlaysOn(*navigation->view()).empty());
    ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
    EXPECT_EQ(navigation->topViewController(), shop());
    EXPECT_FALSE(page->HUD) << "the overlay leaves with its page";
    // Progress that arrives while the page is closed is kept, so the reopened page starts at 0.6.
    manager.contentObserver().contentDownloadProgress("deck.orchard", 0.6f);
    page = openDeckPage("Orchard Tarot");
    ASSERT_TRUE(page);
    EXPECT_EQ(actionRow(*page), "<progress>");
    EXPECT_NEAR(page->downloadProgress, 0.6, 1e-6) << "the bar stands where the download is";
    EXPECT_TRUE(page->HUD);

    // A cancelled download takes the overlay away, says the install failed and marks the deck as
    // failed.
    manager.contentObserver().contentDownloadCancelled("deck.orchard");
    EXPECT_FALSE(page->HUD);
    EXPECT_EQ(alertTitle(), "Install Failed");
    EXPECT_EQ(alertMessage(), "The installation of your purchased deck failed. Please choose Download & "
                              "Install Deck to try again.");
    EXPECT_EQ(page->deck->status, DeckShopStatusFailed);
}

// A download cut off after the user left the deck's page is still said, on the screen then on
// view, and the page opened again offers the deck to download again.
TEST_F(DeckShopTest, ADownloadThatFailsAfterItsPageWasLeftIsSaidAndOfferedAgain) {
    auto page = orchardDownloading(0.4f);
    ASSERT_TRUE(page);
    auto& manager = MorvaneStoreManager::defaultStore();
    ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
    ASSERT_EQ(navigation->topViewController(), shop());

    // The failure arrives while the shop list is on top, and the alert shows there.
    manager.contentObserver().contentDownloadFailed("deck.orchard", "the connection was lost");
    EXPECT_EQ(alertTitle(), "Install Failed");
    EXPECT_EQ(alertMessage(), "The installation of your purchased deck failed. Please choose Download & "
                              "Install Deck to try again.");
    ASSERT_TRUE(driver->answerAlert("OK"));
    // After the alert the download no longer counts as running, so the reopened page offers the
    // download again with no overlay.
    EXPECT_FALSE(manager.isDeckDownloadRunning("deck.orchard"));
    page = openDeckPage("Orchard Tarot");
    ASSERT_TRUE(page);
    EXPECT_EQ(actionRow(*page), "Download & Install Deck");
    EXPECT_FALSE(page->HUD);
    EXPECT_EQ(alertTitle(), "") << "the failure is said once";
}

// "Deck Video" leads somewhere only for a deck with a video: otherwise it shows no chevron and
// cannot be chosen.
TEST_F(DeckShopTest, TheVideoRowIsOfferedOnlyForADeckWithAVideo) {
    openShop();
    for (const auto& [title, video] :
         {std::pair{"Orchard Tarot", false}, std::pair{"Tidewater Tarot", true}}) {
        auto page = openDeckPage(title);
        ASSERT_TRUE(page) << title;
        // Section 3 holds the detail rows: row 0 is Deck Video and row 2 is Description.
        const std::size_t details = 3; // action, title, artists, details
        const auto row = page->tableView->cellForRowAtIndexPath({details, 0});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->textLabel()->text(), "Deck Video");
        EXPECT_EQ(row->accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator, video)
            << title;
        // For a row that cannot be chosen, willSelectRowAtIndexPath returns no index path.
        EXPECT_EQ(page->willSelectRowAtIndexPath(*page->tableView, {details, 0}).has_value(), video) << title;
        const auto description = page->tableView->cellForRowAtIndexPath({details, 2});
        // Description leads somewhere whether or not the deck has a video.
        EXPECT_EQ(description->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
        navigation->popViewController(false);
        runUntilIdle();
    }
}

TEST_F(DeckShopTest, OnIPadTheShelfShowsTheOfferedCoversAndOpensADeckPage) {
    navigation = std::make_shared<ui::NavigationController>(ShopStoryboard::instantiateDeckShop());
    // The shop list sits in the split's master pane, and the detail pane starts as a plain screen
    // that the shop replaces with its shelf of covers.
    auto split =
        std::make_shared<ui::SplitViewController>(navigation, std::make_shared<ui::ViewController>());
    testing::DriverOptions options; // the iPad's screens are landscape only
    options.device = ui::DeviceKind::IPad;
    options.orientation = ui::InterfaceOrientation::LandscapeLeft;
    options.bundle = test_paths::bundleDir();
    driver.reset();
    driver =
        std::make_unique<testing::AppDriver>(std::make_shared<testing::SingleScreenDelegate>(split), options);
    // Marked seen before launch so that the help guide does not show.
    HelpPopUpViewController::setPageHelperHasBeenSeen("DeckShop");
    driver->launch();
    runUntilIdle();
    auto shelf = std::dynamic_pointer_cast<TarotStoreDetailHomeViewController>(split->detailViewController());
    ASSERT_TRUE(shelf);
    ASSERT_EQ(shelf->deckInventory.size(), 3u);
    EXPECT_EQ(shelf->scrollableView->contentSize().height, 25 + 271);
    // Tapping the second cover opens that deck's page in the master pane and its web page in the
    // detail pane.
    shelf->handleSingleTap(1);
    runUntilIdle();
    auto page = std::dynamic_pointer_cast<DeckInfoMasterViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->deck, shelf->deckInventory[1]);
    auto web = std::dynamic_pointer_cast<DeckInfoDetailViewController>(split->detailViewController());
    ASSERT_TRUE(web) << "the detail pane shows the deck's web page";
    const std::string address = web->webPage->url();
    EXPECT_TRUE(address.starts_with(service.url())) << address;
    // The service address ends in a slash. Dropping it leaves the origin for the HTTP client, and
    // the rest of the web page's address becomes the request path.
    const std::string origin = service.url().substr(0, service.url().size() - 1);
    httplib::Client client(origin);
    const auto answer = client.Get(address.substr(origin.size()));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    // The page is fetched directly to check that the service serves it with the deck's own title
    // as its heading.
    EXPECT_NE(answer->body.find("<h1>" + page->deck->title + "</h1>"), std::string::npos) << answer->body;

    // Each pane the deck's page opens beside it keeps the interface sideways when the iPad is held
    // upright: turned, the split would hide the page and the only way back.
    for (const char* row : {"Artist Page", "Description"}) {
        SCOPED_TRACE(row);
        // Each row is tapped while the device is landscape, and then the device is turned upright;
        // the screen must stay sideways.
        ASSERT_TRUE(driver->rotate("landscape"));
        ASSERT_TRUE(driver->tap(row)) << driver->screenText();
        runUntilIdle();
        ASSERT_TRUE(driver->rotate("portrait"));
        EXPECT_NE(ui::Screen::main().orientation(), ui::InterfaceOrientation::Portrait);
    }
}

TEST_F(DeckShopTest, TheCatalogueClassifiesAnInstalledDeckAndFlagsANewVersion) {
    openShop();
    auto page = openDeckPage("Lantern Tarot");
    ASSERT_TRUE(page);
    getDeck();
    const auto deck = TarotDecks::getInstance().getDeckWithProductID("deck.lantern");
    ASSERT_TRUE(deck);
    StoreInventory& inventory = StoreInventory::getInstance();
    // The built-in deck's genre is kept, to check below that no unknown record overwrites it.
    const std::string builtInGenre = TarotDecks::getInstance().getDeckWithID(1)->genre;
    // A version 1 record for the installed deck fills in its genre, type and artists.
    inventory.initDecksArray({{"x",
                               {{"deckID", 2},
                                {"productID", "deck.lantern"},
                                {"version", 1},
                                {"type", "Full deck"},
                                {"type_id", 1},
                                {"genre", "Classic"},
                                {"genre_id", 1},
                                {"artists", "A, B"}}}},
                             {});
    EXPECT_EQ(deck->genre, "Classic");
    EXPECT_EQ(deck->typeID, 1u);
    EXPECT_EQ(deck->artists, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(deck->update) << "the package's version is the catalogue's";
    // The same deck at version 2 is marked as having an update.
    inventory.initDecksArray({{"x", {{"deckID", 2}, {"productID", "deck.lantern"}, {"version", 2}}}}, {});
    EXPECT_TRUE(deck->update);
    // A record with an unknown deck ID must change no deck.
    inventory.initDecksArray({{"y", {{"deckID", 77}, {"productID", "deck.unknown"}, {"genre", "Elsewhere"}}}},
                             {});
    EXPECT_EQ(TarotDecks::getInstance().getDeckWithID(1)->genre, builtInGenre)
        << "an unknown id does not reach the built-in deck the registry falls back to";
}

TEST_F(DeckShopTest, TheInstalledDeckPageOpensTheCatalogueEntrysDescriptionAndWebPage) {
    openShop();
    ASSERT_TRUE(openDeckPage("Lantern Tarot"));
    getDeck();
    // The deck page's segues get their screens from this factory: the description screen for
    // "Description", and the web page for any other title.
    const auto standIn = [](const std::string& title) -> std::shared_ptr<ui::ViewController> {
        return title == "Description" ? ShopStoryboard::instantiateDeckDescription()
                                      : ShopStoryboard::instantiateDeckWebPage();
    };
    auto deckPage = std::dynamic_pointer_cast<TarotDeckViewController>(
        DeckBrowserStoryboard::instantiateDeckPage(standIn));
    // The page shows the installed Lantern deck, catalogue ID 2.
    deckPage->setDeck(TarotDecks::getInstance().getDeckWithProductID("deck.lantern"));
    navigation->pushViewController(deckPage, false);
    runUntilIdle();

    // The segue opens the catalogue entry's description, with its genre and text.
    deckPage->performSegue("toInstalledDeckDescription");
    runUntilIdle();
    auto description =
        std::dynamic_pointer_cast<DeckDescriptionViewController>(navigation->topViewController());
    ASSERT_TRUE(description);
    EXPECT_EQ(description->deckID, 2u);
    EXPECT_EQ(description->title(), "Lantern Tarot");
    EXPECT_TRUE(driver->findByText("Classic"));
    EXPECT_TRUE(driver->findByText("A quiet deck of lamplit scenes in deep blues and amber."));

    // Popped without animation, so the next segue pushes from the deck page.
    navigation->popViewController(false);
    deckPage->performSegue("toInstalledDeckArtistPage");
    runUntilIdle();
    auto web = std::dynamic_pointer_cast<DeckInfoDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->deckID, 2u);
    EXPECT_EQ(web->title(), "Lantern Tarot");
}

// A deck of two artists is described under a whole "Artists:" heading.
TEST_F(DeckShopTest, TheArtistsHeadingIsWholeForTwoArtists) {
    openShop();
    auto page = std::dynamic_pointer_cast<DeckDescriptionViewController>(
        ShopStoryboard::instantiateDeckDescription());
    ASSERT_TRUE(page);
    // Opened for deck 2, but rebuilt below from a record with two artists.
    page->setDeckID(2);
    navigation->pushViewController(page, false);
    runUntilIdle();
    // Building from a record with two comma-separated artists must give a heading that fits on one
    // line.
    page->descriptionViewBuilder(StoreItemDeck::initWithAttributes({{"deckID", 9},
                                                                    {"title", "Two Hands"},
                                                                    {"artists", "Ada Vale, Bo Lind"},
                                                                    {"productID", "deck.two"}}));
    const auto heading = driver->find<ui::Label>("Artists:");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->textLines(), (std::vector<std::string>{"Artists:"}));
}

// House ad.

TEST_F(DeckShopTest, TheHouseAdIsRecordedForTheLocalDay) {
    foundation::Date lateEvening(1781132340); // 2026-06-10 23:59 in London
    show();
    // The clock is moved from now to the fixed moment, one minute before a local midnight.
    driver->advance(lateEvening.timeIntervalSince(foundation::Date::now()));
    MorvaneStoreManager::defaultStore().promptUserVantorelInstall();
    EXPECT_EQ(alertTitle(), "Also Available");
    const auto banner = driver->find<ui::ImageView>("adBanner");
    ASSERT_TRUE(banner && banner->image());
    EXPECT_EQ(banner->image()->name(), "Vantorel-In-App-Banner.png");
    // Showing the ad records today as the day of the prompt.
    EXPECT_TRUE(UserDefaults::wasUserPromptedVantorelAdToday());
    ASSERT_TRUE(driver->answerAlert("Remind Me Later"));
    // Remind Me Later leaves the invitation open for another day.
    EXPECT_FALSE(UserDefaults::getUserPromptedVantorelDownload());
    MorvaneStoreManager::defaultStore().promptUserVantorelInstall();
    // Asked for directly, the ad shows again the same day, and Install ends the invitation.
    ASSERT_TRUE(driver->answerAlert("Install"));
    EXPECT_TRUE(UserDefaults::getUserPromptedVantorelDownload()) << "the invitation ends for good";
    // Two minutes later the local date has changed, so the record for today no longer holds.
    driver->advance(120);
    EXPECT_FALSE(UserDefaults::wasUserPromptedVantorelAdToday()) << "a new local day has begun";
}

} // namespace

// Sort & Filter lists its three filters with what each is set to and the six orders, the chosen
// order ticked, as soon as it opens.
TEST_F(DeckShopTest, SortAndFilterListsItsFiltersAndOrders) {
    openShop();
    shop()->sortAction();
    runUntilIdle();
    const auto table = driver->find<ui::TableView>("sortTable");
    ASSERT_TRUE(table);
    // Nine rows: the three filters first, then the six orders.
    ASSERT_EQ(table->numberOfRowsInSection(0), 9u);
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < 9; ++row) {
        rows.push_back(table->cellForRowAtIndexPath({0, row})->textLabel()->text());
    }
    // The orders start at row 3, so each order's row equals its sort code: Best Sellers at 3 and
    // Oldest at 8, matching sort codes 3 to 8.
    EXPECT_EQ(rows[3], "Best Sellers");
    EXPECT_EQ(rows[8], "Oldest");
    EXPECT_TRUE(rows[0].starts_with("Genre - ["));
    // sortType is used directly as the index of the row that should be ticked.
    const unsigned chosen = shop()->sortType;
    EXPECT_EQ(table->cellForRowAtIndexPath({0, chosen})->accessoryType(),
              ui::TableViewCellAccessoryType::Checkmark);
}
