/*
 * Drives the deck browser's screens through a test app driver and checks what a user would see and
 * what gets stored. The `DeckBrowserTest` fixture builds shop decks in a throwaway folder,
 * installs them through `TarotDecks`, and launches one root screen at a time inside a navigation
 * controller. The tests then tap rows and buttons, feed download events to the store, and read
 * back table rows, overlay state, preferences, analytics records and view frames. Each launch
 * replaces the previous driver, so screens from an earlier launch in the same test are no longer
 * driven.
 */
#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "decks/CardDetailViewController.h"
#include "decks/CardFullScreenDetailViewController.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/browser/DeckBrowserStoryboard.h"
#include "decks/browser/DeckDetailViewController.h"
#include "decks/browser/InstalledDecksDetailViewController.h"
#include "decks/browser/SuiteCarousel.h"
#include "decks/browser/SuiteDetailViewController.h"
#include "decks/browser/TarotDeckViewController.h"
#include "decks/browser/TarotDecksViewController.h"
#include "decks/browser/TarotSuiteViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shop/MorvaneStoreManager.h"
#include "tests/TestPaths.h"
#include "tests/decks/DeckTestFolder.h"

#include <gtest/gtest.h>

// The deck browser driven as a user would: the Decks home with its download overlay, a deck's page
// with its choices and uninstall, a suite's cards as a list, a carousel and the iPad grid, and
// decks of unusual shapes.
namespace {

// Resource folder holding the images copied into every test deck, and the bundle handed to each
// driver.
const std::filesystem::path bundle = test_paths::bundleDir();

// Shared set-up for the browser tests: deck installation, launching a root screen, and helpers
// that read table rows through the running driver.
class DeckBrowserTest : public testing::Test {
  protected:
    // A shop deck delivered the way the shop hands one over: a package with its Contents folder.
    std::shared_ptr<TarotDeck> installShopDeck(unsigned id, const std::string& name,
                                               const std::string& product, const std::string& extraSQL = {},
                                               unsigned cardsPerSuite = 2) {
        // Each deck gets its own `package-<product>` folder, so decks installed in one test never
        // share files.
        const auto contents = folder.root() / ("package-" + product) / "Contents";
        // The deck's database is the base deck SQL plus any extra statements a test appends, such
        // as extra backs, cloths or suites.
        DeckTestFolder::makeDatabase(contents,
                                     DeckTestFolder::deckSQL(id, name, product, cardsPerSuite) + extraSQL);
        // Every card id gets an image named `p<id>.png`, all copied from the same verso picture.
        for (unsigned card : DeckTestFolder::cardIDs(cardsPerSuite)) {
            std::filesystem::copy_file(bundle / "verso.png",
                                       contents / ("p" + std::to_string(card) + ".png"));
        }
        // A cover image is always present, so the cover grid and the deck pane have something to
        // show.
        std::filesystem::copy_file(bundle / "cover.png", contents / "cover.png");
        auto& decks = TarotDecks::getInstance();
        // Installation is given the package folder, the parent of Contents. A failure is recorded
        // but does not stop the test, so the lookup below can return null.
        EXPECT_TRUE(decks.installDeckFromPackage(contents.parent_path(), product));
        // Looked up by product id rather than the numeric id; callers that must have a deck check
        // the result themselves.
        return decks.getDeckWithProductID(product);
    }

    // The device picks the orientation: iPad runs landscape, everything else portrait.
    void launch(std::shared_ptr<ui::ViewController> root, ui::DeviceKind device = ui::DeviceKind::IPhone5) {
        // The card viewer's guide, shown on its first appearance, has been read.
        HelpPopUpViewController::setPageHelperHasBeenSeen("CardGuide");
        testing::DriverOptions options;
        options.device = device;
        // The orientation and device fix the screen size, which the frame checks in the iPad tests
        // depend on.
        options.orientation = device == ui::DeviceKind::IPad ? ui::InterfaceOrientation::LandscapeLeft
                                                             : ui::InterfaceOrientation::Portrait;
        // App data lives under the test folder's `data` directory, so preferences and installed
        // decks stay inside the test.
        options.container = folder.root() / "data";
        options.bundle = bundle;
        // The old driver is destroyed before the new navigation controller and driver are built,
        // so two launched apps never run side by side.
        driver.reset();
        // The root screen becomes the bottom of a fresh navigation stack; `top()` reads from this
        // stack.
        navigation = std::make_shared<ui::NavigationController>(std::move(root));
        driver = std::make_unique<testing::AppDriver>(
            std::make_shared<testing::SingleScreenDelegate>(navigation), options);
        // After launch the root screen has appeared, so its tables and overlays can be inspected
        // at once.
        driver->launch();
    }

    // Keeps the home screen in `home`, so tests can compare `top()` against it and read its
    // overlay and download set.
    void launchDecksHome() {
        // The storyboard is given `standIn`, which it can use for screens the tests don't build
        // themselves.
        home = std::dynamic_pointer_cast<TarotDecksViewController>(
            DeckBrowserStoryboard::instantiateDecksHome(standIn));
        launch(home);
    }

    // Builds a deck page, gives it its deck before launch, and returns it so tests can read its
    // sections and table directly.
    std::shared_ptr<TarotDeckViewController> launchDeckPage(const std::shared_ptr<TarotDeck>& deck) {
        auto page = std::dynamic_pointer_cast<TarotDeckViewController>(
            DeckBrowserStoryboard::instantiateDeckPage(standIn));
        // The deck is set before launch, so the page's first appearance already knows which
        // sections to build.
        page->setDeck(deck);
        launch(page);
        return page;
    }

    // A person sees the screen before tapping it; bars place items changed since when drawn.
    bool tapOnScreen(std::string_view key) {
        // Drawing the screen first lays out the bars, so the tap lands on where an item is now.
        driver->screen();
        return driver->tap(key);
    }

    // Whatever screen is on top of the navigation stack of the current launch.
    std::shared_ptr<ui::ViewController> top() const { return navigation->topViewController(); }

    std::string rowText(const char* table, std::size_t section, std::size_t row) const {
        // Only rows on screen have cells: the row is scrolled to first.
        const auto view = driver->find<ui::TableView>(table);
        if (view && row < view->numberOfRowsInSection(section)) {
            view->scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::None, false);
        }
        const auto cell = view ? view->cellForRowAtIndexPath({section, row}) : nullptr;
        return cell ? cell->textLabel()->text() : "<none>";
    }

    // Collects every row label of one section in order. A missing table yields an empty list,
    // which is also how an empty section reads.
    std::vector<std::string> sectionRows(const char* table, std::size_t section) const {
        const auto view = driver->find<ui::TableView>(table);
        std::vector<std::string> rows;
        // The row count is read again on every pass, and each row is scrolled into view by
        // `rowText` before its cell is read.
        for (std::size_t row = 0; view && row < view->numberOfRowsInSection(section); ++row) {
            rows.push_back(rowText(table, section, row));
        }
        return rows;
    }

    // True only when the row's cell shows a checkmark. The table must be on screen, since the view
    // is used without a null check.
    bool checked(const char* table, std::size_t section, std::size_t row) const {
        const auto view = driver->find<ui::TableView>(table);
        // The row is scrolled to first, as in `rowText`, because only visible rows have cells.
        view->scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::None, false);
        const auto cell = view->cellForRowAtIndexPath({section, row});
        return cell && cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark;
    }

    // Temporary folder holding the packages, the shop folders and the app's data for one test.
    DeckTestFolder folder;
    // Builds a plain screen titled with the string it is given; the storyboard calls it wherever
    // it needs one.
    DeckBrowserStoryboard::StandIn standIn = [](const std::string& title) {
        auto screen = std::make_shared<ui::ViewController>();
        screen->setTitle(title);
        return screen;
    };
    // Rebuilt on every launch; it holds the root screen of the latest launch.
    std::shared_ptr<ui::NavigationController> navigation;
    // Set only by the tests that start on the Decks home.
    std::shared_ptr<TarotDecksViewController> home;
    // One running app at a time; `launch` replaces it.
    std::unique_ptr<testing::AppDriver> driver;
};

// Decks home.

TEST_F(DeckBrowserTest, DecksHomeWithOnlyTheBuiltInDeckListsNoOtherDeck) {
    // No shop deck is installed here, so the selected deck is the built-in one.
    launchDecksHome();
    const auto builtIn = TarotDecks::getInstance().getSelectedDeck();
    // Section 0 holds the deck used for spreads, 1 the shop, 2 the deck editor entry and 3 the
    // other installed decks.
    EXPECT_EQ(sectionRows("decksTable", 0), std::vector<std::string>{builtIn->name});
    EXPECT_EQ(sectionRows("decksTable", 1), std::vector<std::string>{"Deck Shop"});
    EXPECT_EQ(sectionRows("decksTable", 2), std::vector<std::string>{"Create & Edit Decks"});
    EXPECT_TRUE(sectionRows("decksTable", 3).empty());
    // With section 3 empty its header text must not be drawn anywhere on screen.
    EXPECT_FALSE(driver->findByText("Installed Decks")) << "no heading over an empty section";
}

// Two shop decks are installed in id order, so the installed section lists Ember before Tide.
TEST_F(DeckBrowserTest, ChoosingAnotherDeckForSpreadsMovesItToSelectedDeck) {
    installShopDeck(501, "Ember Deck", "shop.ember");
    installShopDeck(502, "Tide Deck", "shop.tide");
    launchDecksHome();
    const std::string builtIn = TarotDecks::getInstance().getSelectedDeck()->name;
    EXPECT_EQ(sectionRows("decksTable", 3), (std::vector<std::string>{"Ember Deck", "Tide Deck"}));
    EXPECT_TRUE(driver->findByText("Installed Decks"));

    // Row 1 of section 3 is Tide Deck, the second installed deck.
    ASSERT_TRUE(driver->selectRow("decksTable", 3, 1)) << driver->lastError();
    ASSERT_TRUE(std::dynamic_pointer_cast<TarotDeckViewController>(top()));
    EXPECT_EQ(top()->title(), "Tide Deck");
    // Choosing the deck stores its id 502 as the spreads deck, swaps the button for "Deck used for
    // Spreads" and logs "Deck selected".
    ASSERT_TRUE(driver->tap("Set as Deck for Spreads")) << driver->lastError();
    EXPECT_EQ(UserDefaults::getSelectedTarotDeck(), 502u);
    EXPECT_TRUE(driver->find("Deck used for Spreads"));
    EXPECT_EQ(foundation::Analytics::shared().records().back().action, "Deck selected");
    // The number of analytics records is kept so the second tap can be shown to add none.
    const auto eventsBefore = foundation::Analytics::shared().records().size();
    ASSERT_TRUE(driver->tap("Deck used for Spreads"));
    EXPECT_EQ(foundation::Analytics::shared().records().size(), eventsBefore) << "a second tap does nothing";

    navigation->popViewController(false);
    // The pop is not animated, and running until idle lets the home screen reappear and reload its
    // table before it is read.
    driver->runUntilIdle();
    EXPECT_EQ(sectionRows("decksTable", 0), std::vector<std::string>{"Tide Deck"});
    // The chosen deck moves to section 0, and the built-in deck it replaced joins the installed
    // list ahead of Ember.
    EXPECT_EQ(sectionRows("decksTable", 3), (std::vector<std::string>{builtIn, "Ember Deck"}));
}

TEST_F(DeckBrowserTest, DownloadOverlayShowsTheMeanProgressOfRunningDownloads) {
    launchDecksHome();
    auto& store = MorvaneStoreManager::defaultStore();
    // Two downloads are reported at 0.2 and 0.6; the overlay's progress should be their mean, (0.2
    // + 0.6) / 2 = 0.4.
    store.deckDownloadUpdated("shop.a", 0.2f);
    store.deckDownloadUpdated("shop.b", 0.6f);
    ASSERT_TRUE(home->HUD);
    EXPECT_EQ(home->HUD->labelText(), "Downloading 2 Decks");
    // The driver's clock moves on before the progress is read back.
    driver->advance(0.05);
    EXPECT_NEAR(home->HUD->progress(), 0.4, 1e-6);

    // The first completes: a fresh overlay counts the one left and follows its progress.
    installShopDeck(503, "Arrived Deck", "shop.a");
    store.deckDownloadComplete("shop.a");
    ASSERT_TRUE(home->HUD);
    EXPECT_EQ(home->HUD->labelText(), "Downloading 1 Deck");
    EXPECT_EQ(sectionRows("decksTable", 3), std::vector<std::string>{"Arrived Deck"});
    // Only `shop.b` is left, so the mean is its own value, 0.8.
    store.deckDownloadUpdated("shop.b", 0.8f);
    driver->advance(0.05);
    EXPECT_NEAR(home->HUD->progress(), 0.8, 1e-6);

    // A failure hides the overlay. The view must also have no overlay left behind, not just a
    // cleared `HUD` pointer.
    store.deckDownloadFailed("shop.b");
    EXPECT_FALSE(home->HUD);
    EXPECT_TRUE(ui::ProgressOverlay::overlaysOn(*home->view()).empty());
}

TEST_F(DeckBrowserTest, OneFailedDownloadHidesTheOverlayUntilAnotherReportsNews) {
    launchDecksHome();
    auto& store = MorvaneStoreManager::defaultStore();
    store.deckDownloadUpdated("shop.a", 0.2f);
    store.deckDownloadUpdated("shop.b", 0.3f);
    // One failure out of two running downloads is enough to hide the overlay.
    store.deckDownloadFailed("shop.a");
    EXPECT_FALSE(home->HUD);
    // `shop.b` is already known, so its new value brings no overlay back.
    store.deckDownloadUpdated("shop.b", 0.5f);
    EXPECT_FALSE(home->HUD) << "a known download only updates its value";
    // A new download brings the overlay back, counting `shop.b` and `shop.c`. This shows the
    // failed `shop.a` was dropped and `shop.b` was kept.
    store.deckDownloadUpdated("shop.c", 0.1f);
    ASSERT_TRUE(home->HUD);
    EXPECT_EQ(home->HUD->labelText(), "Downloading 2 Decks");
}

TEST_F(DeckBrowserTest, DownloadsThatEndedWhileAwayAreDroppedOnReturn) {
    installShopDeck(501, "Ember Deck", "shop.ember");
    launchDecksHome();
    auto& store = MorvaneStoreManager::defaultStore();
    store.deckDownloadUpdated("shop.a", 0.2f);
    store.deckDownloadUpdated("shop.b", 0.4f);
    ASSERT_TRUE(home->HUD);
    // The overlay only reports: a row beneath it takes a tap where the finger lands.
    ASSERT_TRUE(driver->tap("Ember Deck")) << driver->lastError();
    ASSERT_TRUE(std::dynamic_pointer_cast<TarotDeckViewController>(top())) << "the row took the tap";
    EXPECT_FALSE(home->HUD) << "leaving hides the overlay";
    // The home screen is not showing, so this completion reaches no overlay.
    store.deckDownloadComplete("shop.a"); // heard by no one
    navigation->popViewController(false);
    driver->runUntilIdle();
    // On return only `shop.b` is still counted: `shop.a`, which finished while the page was open,
    // has been dropped.
    EXPECT_EQ(home->activeDownloads.size(), 1u);
    EXPECT_TRUE(home->activeDownloads.contains("shop.b"));
    store.deckDownloadComplete("shop.b");
    // With the last real download finished, no overlay is shown.
    EXPECT_FALSE(home->HUD) << "no overlay outlives the real downloads";
}

// Deck page.

TEST_F(DeckBrowserTest, DeckPageSectionsFollowWhatTheDeckOffers) {
    // The extra SQL gives the deck two languages, an author, two card backs and two table cloths,
    // so every optional section appears.
    const auto shop = installShopDeck(
        600, "Rich Deck", "shop.rich",
        "UPDATE meta SET languages='English,Deutsch', multilingual=1, author='Ann';"
        "INSERT INTO cardbacks (name, filename) VALUES ('Plain','verso.png'),('Stars','stars.jpg');"
        "INSERT INTO tablecloths (name, attributes, fontcolour) VALUES "
        "('Green','rgb:0,128,0,255','255,255,255,255'),('Blue','rgb:0,0,200,255','255,255,255,255');");
    const auto builtIn = TarotDecks::getInstance().getDeckWithID(1);
    // Reads the section kind of each entry in the page's section list, in display order.
    const auto headers = [](const TarotDeckViewController& page) {
        std::vector<std::size_t> kinds;
        for (const auto& entry : page.tableSections) {
            kinds.push_back(entry.section);
        }
        return kinds;
    };
    using Page = TarotDeckViewController;
    auto page = launchDeckPage(shop);
    EXPECT_EQ(headers(*page), (std::vector<std::size_t>{Page::Status, Page::BrowseSuites, Page::CardBacks,
                                                        Page::TableCloths, Page::Languages, Page::Artists,
                                                        Page::Details, Page::Cover, Page::Uninstall}));
    // Section 1 lists the deck's suites; the base deck SQL gives five.
    EXPECT_EQ(page->tableView->numberOfRowsInSection(1), 5u);
    EXPECT_EQ(sectionRows("deckTable", 5), std::vector<std::string>{"Ann"});
    // With a single author the header reads "Artist", not a plural.
    EXPECT_EQ(page->titleForHeaderInSection(*page->tableView, 5), "Artist");
    EXPECT_EQ(sectionRows("deckTable", 6),
              (std::vector<std::string>{"Deck Web Site", "Description", "Version"}));

    // The built-in deck must have neither a details section nor an uninstall section.
    auto builtInPage = launchDeckPage(builtIn);
    for (std::size_t kind : headers(*builtInPage)) {
        EXPECT_NE(kind, Page::Details);
        EXPECT_NE(kind, Page::Uninstall);
    }
}

TEST_F(DeckBrowserTest, CardBackClothAndLanguageChoicesAreKeptAcrossARelaunch) {
    const auto shop = installShopDeck(
        600, "Rich Deck", "shop.rich",
        "UPDATE meta SET languages='English,Deutsch', multilingual=1;"
        "INSERT INTO cardbacks (name, filename) VALUES ('Plain','verso.png'),('Stars','stars.jpg');"
        "INSERT INTO tablecloths (name, attributes, fontcolour) VALUES "
        "('Green','rgb:0,128,0,255','255,255,255,255'),('Blue','rgb:0,0,200,255','255,255,255,255');");
    launchDeckPage(shop);
    // With no stored back the first back, Plain, is checked. English is the first language listed,
    // so it is checked too.
    EXPECT_TRUE(checked("deckTable", 2, 0)) << "nothing stored: the first back";
    EXPECT_TRUE(checked("deckTable", 4, 0)) << "English";
    EXPECT_EQ(rowText("deckTable", 2, 1), "Stars");
    EXPECT_EQ(rowText("deckTable", 3, 1), "Blue");
    EXPECT_EQ(rowText("deckTable", 4, 1), "Deutsch");
    // Row 1 of sections 2, 3 and 4 chooses Stars, Blue and Deutsch.
    for (std::size_t section : {2, 3, 4}) {
        ASSERT_TRUE(driver->selectRow("deckTable", section, 1)) << driver->lastError();
    }

    // Preferences are reset and the page rebuilt from a fresh deck lookup. The reads below show
    // the three choices were kept through the reset.
    foundation::Preferences::resetAll();
    launchDeckPage(TarotDecks::getInstance().getDeckWithID(600));
    EXPECT_EQ(UserDefaults::getCardBack("shop.rich"), "Stars");
    EXPECT_EQ(UserDefaults::getTableCloth("shop.rich"), "Blue");
    EXPECT_EQ(UserDefaults::getUserLanguage(), "Deutsch");
    // The checkmarks move with the stored choices: row 0 of the backs loses its mark and row 1 of
    // each section gains one.
    EXPECT_FALSE(checked("deckTable", 2, 0));
    EXPECT_TRUE(checked("deckTable", 2, 1));
    EXPECT_TRUE(checked("deckTable", 3, 1));
    EXPECT_TRUE(checked("deckTable", 4, 1));
}

TEST_F(DeckBrowserTest, UninstallAsksFirstThenRemovesOnlyThatDeckAndFallsBackToTheBuiltInDeck) {
    const auto shop = installShopDeck(501, "Ember Deck", "shop.ember");
    installShopDeck(502, "Tide Deck", "shop.tide");
    // Ember is made the spreads deck, so it sits in section 0 of the home and its removal must
    // move the selection.
    UserDefaults::saveSelectedTarotDeck(501);
    launchDecksHome();
    ASSERT_TRUE(driver->selectRow("decksTable", 0, 0));
    const auto page = std::dynamic_pointer_cast<TarotDeckViewController>(top());
    ASSERT_TRUE(page);
    // Uninstall is always the last section of a shop deck's page.
    const std::size_t uninstall = page->tableSections.size() - 1;

    ASSERT_TRUE(driver->selectRow("deckTable", uninstall, 0));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(), "Remove Tarot Deck");
    // Cancelling leaves the page on top and the deck's files on disk.
    ASSERT_TRUE(driver->answerAlert("Cancel"));
    EXPECT_EQ(top(), page);
    EXPECT_TRUE(std::filesystem::exists(folder.shopFolder("shop.ember")));

    ASSERT_TRUE(driver->selectRow("deckTable", uninstall, 0));
    // Confirming pops back to home, removes only Ember's shop folder, uninstalls deck 501 and
    // makes the built-in deck 1 the spreads deck.
    ASSERT_TRUE(driver->answerAlert("Uninstall"));
    EXPECT_EQ(top(), home);
    EXPECT_FALSE(std::filesystem::exists(folder.shopFolder("shop.ember")));
    EXPECT_TRUE(std::filesystem::exists(folder.shopFolder("shop.tide")));
    EXPECT_FALSE(TarotDecks::getInstance().isDeckInstalled(501));
    EXPECT_EQ(UserDefaults::getSelectedTarotDeck(), 1u);
    // Ember has left the installed list as well; only Tide remains in section 3.
    EXPECT_EQ(sectionRows("decksTable", 3), std::vector<std::string>{"Tide Deck"});
}

// Suites.

TEST_F(DeckBrowserTest, SuitePageSwitchesBetweenListAndCarouselAndKeepsTheChoice) {
    const auto deck = TarotDecks::getInstance().getDeckWithID(1);
    // Suite 5 of the built-in deck is the major suite with 22 cards.
    const TarotSuite major = *deck->getSuiteWithID(5);
    auto page = std::dynamic_pointer_cast<TarotSuiteViewController>(
        DeckBrowserStoryboard::instantiateSuitePage(standIn));
    page->setDeck(deck);
    page->setSuite(major);
    launch(page);
    ASSERT_EQ(page->cards.size(), 22u);
    EXPECT_EQ(page->tableView->numberOfRowsInSection(0), 22u);
    EXPECT_TRUE(page->tableView->superview());

    // Switching to the carousel stores the choice, takes the list out of the view tree and puts
    // the carousel in its place with the same 22 cards.
    ASSERT_TRUE(tapOnScreen("Carousel")) << driver->lastError();
    EXPECT_TRUE(UserDefaults::getCarouselDeckView());
    EXPECT_FALSE(page->tableView->superview());
    ASSERT_TRUE(page->carousel && page->carousel->superview());
    EXPECT_EQ(page->carousel->numberOfItems(), 22u);
    // The carousel's wrap option is answered with 0, so scrolling stops at the ends.
    EXPECT_EQ(page->suiteCarousel->carouselValueForOption(*page->carousel, ui::CarouselOption::Wrap, 1), 0);

    // Choosing the last item, index 21, opens the card viewer on that card and records it as the
    // page's selected card.
    page->carousel->selectByUser(21);
    driver->runUntilIdle();
    const auto viewer = std::dynamic_pointer_cast<CardDetailViewController>(top());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->viewCard, page->cards[21]);
    EXPECT_EQ(page->selectedCard, page->cards[21]);

    // Back, and on a fresh suite page: the carousel again.
    navigation->popViewController(false);
    driver->runUntilIdle();
    // After coming back the carousel is still the view in place.
    EXPECT_TRUE(page->carousel->superview());
    auto next = std::dynamic_pointer_cast<TarotSuiteViewController>(
        DeckBrowserStoryboard::instantiateSuitePage(standIn));
    next->setDeck(deck);
    next->setSuite(*deck->getSuiteWithID(1));
    // A fresh page for suite 1 opens straight in the carousel because the stored choice is read,
    // and it holds that suite's 14 cards.
    launch(next);
    EXPECT_TRUE(next->carousel && next->carousel->superview());
    EXPECT_EQ(next->carousel->numberOfItems(), 14u);
}

TEST_F(DeckBrowserTest, SuitePaneLaysOutTheMajorAndMinorGridsAndAnnouncesTheCard) {
    const auto deck = TarotDecks::getInstance().getDeckWithID(1);
    const auto pane = std::make_shared<SuiteDetailViewController>();
    pane->setDeck(deck);
    pane->setSuite(*deck->getSuiteWithID(5));
    // The grid frames below are checked on the iPad in landscape.
    launch(pane, ui::DeviceKind::IPad);
    ASSERT_EQ(pane->buttons.size(), 22u);
    // The first row starts at x = 25 and button 5 sits at x = 580, so each step along a row is
    // (580 − 25) / 5 = 111 points: a 91-point button plus a 20-point gap.
    EXPECT_EQ(pane->buttons[0]->frame(), (ui::Rect{25, 60, 91, 159}));
    EXPECT_EQ(pane->buttons[5]->frame(), (ui::Rect{580, 60, 91, 159}));
    EXPECT_EQ(pane->buttons[18]->frame(), (ui::Rect{136, 597, 91, 159}));
    // The grid lists the major suite in reverse, so button 0 shows the card with suite id 22.
    EXPECT_EQ(pane->cards[0]->suite_id, 22u) << "the grid starts with the suite's last card";

    std::shared_ptr<TarotCard> announced;
    // A tap on a grid button is announced as a "CardDetailRequested" notification that carries the
    // card.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        "CardDetailRequested", [&announced](const foundation::Notification& notification) {
            announced = std::any_cast<std::shared_ptr<TarotCard>>(notification.object);
        });
    ASSERT_TRUE(driver->tap(*pane->buttons[0]));
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->suite_id, 22u);

    ASSERT_TRUE(tapOnScreen("Carousel"));
    // In carousel mode the grid buttons leave the view, and the cards run forward again, starting
    // with suite id 1.
    EXPECT_FALSE(pane->buttons[0]->superview());
    ASSERT_TRUE(pane->carousel);
    EXPECT_EQ(pane->carousel->frame(), (ui::Rect{0, 44, 703, 680}));
    EXPECT_EQ(pane->cards[0]->suite_id, 1u);
    ASSERT_TRUE(tapOnScreen("Grid"));
    // Going back to the grid reuses the 22 buttons and puts them back in the view.
    EXPECT_EQ(pane->buttons.size(), 22u) << "the same buttons come back";
    EXPECT_TRUE(pane->buttons[0]->superview());

    const auto minor = std::make_shared<SuiteDetailViewController>();
    minor->setDeck(deck);
    minor->setSuite(*deck->getSuiteWithID(4));
    launch(minor, ui::DeviceKind::IPad);
    // A minor suite has 14 cards with larger buttons. Button 4 starts the second row at x = 20, so
    // four buttons fit in each row.
    ASSERT_EQ(minor->buttons.size(), 14u);
    EXPECT_EQ(minor->buttons[3]->frame(), (ui::Rect{490, 69, 117, 206}));
    EXPECT_EQ(minor->buttons[4]->frame(), (ui::Rect{20, 297, 117, 206}));
    EXPECT_EQ(minor->buttons[13]->frame(), (ui::Rect{556, 527, 117, 206}));
}

// Decks of unusual shapes are outside input: two major suites or six suites open without harm.
TEST_F(DeckBrowserTest, DecksOfUnusualShapesOpenEveryScreen) {
    // Each case adds a change to the base deck SQL and gives the number of suites the deck page
    // should then list.
    const struct {
        const char* what;
        const char* sql;
        std::size_t suites;
    } cases[] = {
        {"two major suites", "UPDATE suites SET major=2 WHERE id=4;", 5},
        {"six suites", "INSERT INTO suites VALUES (6,'Extras',0);", 6},
    };
    // Ids 701 and 702 are used, and each deck gets its own product id, so the two installs never
    // collide.
    unsigned id = 700;
    for (const auto& c : cases) {
        ++id;
        const auto deck = installShopDeck(id, c.what, "shop.shape" + std::to_string(id), c.sql);
        ASSERT_TRUE(deck) << c.what;
        auto page = launchDeckPage(deck);
        EXPECT_EQ(page->tableView->numberOfRowsInSection(1), c.suites) << c.what;
        // The last suite row is opened, which reaches the added sixth suite in that case.
        ASSERT_TRUE(driver->selectRow("deckTable", 1, c.suites - 1)) << c.what;
        EXPECT_TRUE(std::dynamic_pointer_cast<TarotSuiteViewController>(top())) << c.what;
        for (const auto& suite : deck->suites) {
            const auto pane = std::make_shared<SuiteDetailViewController>();
            pane->setDeck(deck);
            pane->setSuite(suite);
            launch(pane, ui::DeviceKind::IPad);
            // Every suite pane, of either kind, must make exactly one button per card.
            EXPECT_EQ(pane->buttons.size(), pane->cards.size()) << c.what << " " << suite.name;
        }
    }
}

// iPad panes.

TEST_F(DeckBrowserTest, IPadBrowsesFromTheCoverGridToACardThroughTheDetailPane) {
    installShopDeck(501, "Ember Deck", "shop.ember");
    home = std::dynamic_pointer_cast<TarotDecksViewController>(
        DeckBrowserStoryboard::instantiateDecksHome(standIn));
    // Here the home screen is the master pane of a split view, with a plain screen as the first
    // detail pane.
    navigation = std::make_shared<ui::NavigationController>(home);
    auto split =
        std::make_shared<ui::SplitViewController>(navigation, std::make_shared<ui::ViewController>());
    testing::DriverOptions options;
    options.device = ui::DeviceKind::IPad;
    options.orientation = ui::InterfaceOrientation::LandscapeLeft;
    options.container = folder.root() / "data";
    options.bundle = bundle;
    // The split view is launched directly instead of through `launch`, and the old driver is again
    // destroyed first.
    driver.reset();
    driver =
        std::make_unique<testing::AppDriver>(std::make_shared<testing::SingleScreenDelegate>(split), options);
    driver->launch();

    const auto covers =
        std::dynamic_pointer_cast<InstalledDecksDetailViewController>(split->detailViewController());
    ASSERT_TRUE(covers);
    // The covers pane replaces the plain detail screen and shows two decks: Ember and the built-in
    // deck.
    ASSERT_EQ(covers->decks.size(), 2u);
    // The covers pane says what it shows and what a cover does, above the grid.
    EXPECT_TRUE(driver->find("paneTitleBar"));
    const auto hint = driver->find<ui::Label>("paneHint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "Tap a deck to open its suites and cards.");
    // The hint's bottom edge must not pass the top of the scrolling cover grid.
    EXPECT_LE(hint->frame().maxY(), covers->scrollableView->frame().y());
    // Tapping a cover pushes the deck page in the master pane and shows the deck pane in the
    // detail pane.
    ASSERT_TRUE(tapOnScreen("Ember Deck")) << driver->lastError();
    ASSERT_TRUE(std::dynamic_pointer_cast<TarotDeckViewController>(top()));
    const auto pane = std::dynamic_pointer_cast<DeckDetailViewController>(split->detailViewController());
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->titleBar->title(), "Ember Deck");
    EXPECT_EQ(pane->majorLabel->text(), "Major Arcana");
    EXPECT_EQ(pane->minors.size(), 4u);

    // `minorButton3` is the fourth minor suite, Cups.
    ASSERT_TRUE(tapOnScreen("minorButton3")) << driver->lastError();
    const auto suitePage = std::dynamic_pointer_cast<TarotSuiteViewController>(top());
    ASSERT_TRUE(suitePage);
    EXPECT_EQ(suitePage->suite.name, "Cups");
    const auto suitePane =
        std::dynamic_pointer_cast<SuiteDetailViewController>(split->detailViewController());
    ASSERT_TRUE(suitePane);
    // Shop decks here have two cards per suite, so the suite pane has two buttons.
    ASSERT_EQ(suitePane->buttons.size(), 2u);

    // The grid runs in reverse, so `buttons[1]` is the card with suite id 1. It becomes the master
    // page's selected card, and the viewer replaces the suite pane.
    ASSERT_TRUE(driver->tap(*suitePane->buttons[1]));
    const auto viewer = std::dynamic_pointer_cast<CardDetailViewController>(split->detailViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(suitePage->selectedCard->suite_id, 1u);
    EXPECT_EQ(viewer->viewCard, suitePage->selectedCard);
    EXPECT_TRUE(viewer->returnButton);

    // The viewer asks for the full-screen card, which closes back to the viewer on the same card.
    viewer->handleSingleTap();
    driver->runUntilIdle();
    const auto fullScreen =
        std::dynamic_pointer_cast<CardFullScreenDetailViewController>(split->detailViewController());
    ASSERT_TRUE(fullScreen);
    EXPECT_EQ(fullScreen->viewCard, suitePage->selectedCard);
    fullScreen->doneButtonSelected();
    driver->runUntilIdle();
    const auto again = std::dynamic_pointer_cast<CardDetailViewController>(split->detailViewController());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->viewCard, suitePage->selectedCard);

    // The viewer's iPad done action brings the suite pane back into the detail pane.
    again->iPadDoneButton();
    driver->runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<SuiteDetailViewController>(split->detailViewController()));

    // The master pane lists the suite's cards by name under the suite's title; a name opens its card.
    EXPECT_EQ(suitePage->title(), "Cups");
    const auto list = driver->find<ui::TableView>("suiteTable");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->superview(), suitePage->view());
    ASSERT_EQ(list->numberOfRowsInSection(0), suitePage->cards.size());
    EXPECT_EQ(rowText("suiteTable", 0, 1), suitePage->cards[1]->name);
    // Choosing row 1 in the master list opens a viewer on the card with that row's name.
    list->selectRowByUser({0, 1});
    driver->runUntilIdle();
    const auto named = std::dynamic_pointer_cast<CardDetailViewController>(split->detailViewController());
    ASSERT_TRUE(named);
    EXPECT_EQ(named->viewCard->name, suitePage->cards[1]->name);
}

TEST_F(DeckBrowserTest, CoverGridSortsByGenreThenIdInRowsOfFive) {
    // The decks are installed out of order to show that the grid sorts them by id.
    for (unsigned id : {506u, 502u, 505u, 503u, 504u}) {
        installShopDeck(id, "Deck " + std::to_string(id), "shop." + std::to_string(id));
    }
    // The built-in deck's genre (1) sorts after the shop decks, whose genre is not known yet.
    const auto pane = std::make_shared<InstalledDecksDetailViewController>();
    launch(pane, ui::DeviceKind::IPad);
    std::vector<unsigned> ids;
    for (const auto& deck : pane->decks) {
        ids.push_back(deck->deckID);
    }
    EXPECT_EQ(ids, (std::vector<unsigned>{502, 503, 504, 505, 506, 1}));
    // Six covers in rows of five make two rows, which gives a content height of 497.
    EXPECT_EQ(pane->scrollableView->contentSize().height, 497);
    const auto sixth = driver->find("Deck 506");
    // The built-in deck, sixth in the order, starts the second row at y = 261. Deck 506, fifth,
    // ends the first row at x = 562, y = 25.
    EXPECT_EQ(driver->find(TarotDecks::getInstance().getDeckWithID(1)->name)->frame(),
              (ui::Rect{14, 261, 123, 210}));
    EXPECT_EQ(sixth->frame(), (ui::Rect{562, 25, 123, 210}));
}

TEST_F(DeckBrowserTest, CardBackPreviewCyclesThroughTheOtherBacksWithoutChoosing) {
    // The deck gets three backs named A, B and C, in that order.
    const auto deck = installShopDeck(601, "Backs Deck", "shop.backs",
                                      "INSERT INTO cardbacks (name, filename) VALUES "
                                      "('A','cover.png'),('B','p1.png'),('C','p2.png');");
    const struct {
        const char* stored;
        std::vector<std::string> taps;
    } cases[] = {{"A", {"B", "C", "A", "B"}}, {"B", {"A", "B", "C", "A"}}};
    for (const auto& c : cases) {
        // The stored back is set before each pane is built, so the pane opens showing it.
        UserDefaults::saveCardBack(c.stored, "shop.backs");
        const auto pane = std::make_shared<DeckDetailViewController>();
        pane->setDeck(deck);
        launch(pane, ui::DeviceKind::IPad);
        ASSERT_TRUE(pane->back);
        EXPECT_EQ(pane->back->name, c.stored);
        for (const std::string& expected : c.taps) {
            // Each tap changes only the previewed back; the label keeps naming the stored one.
            pane->handleSingleTap();
            EXPECT_EQ(pane->back->name, expected) << "stored " << c.stored;
            EXPECT_EQ(pane->cardBackLabel->text(), c.stored);
        }
        // After all the taps the stored back is unchanged.
        EXPECT_EQ(UserDefaults::getCardBack("shop.backs"), c.stored) << "a preview chooses nothing";
    }
}

} // namespace
