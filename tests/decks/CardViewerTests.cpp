#include "DeckTestFolder.h"
#include "app/Database.h"
#include "app/HelpPopUpViewController.h"
#include "app/OpenEditors.h"
#include "decks/CardDetailViewController.h"
#include "decks/CardFullScreenViewController.h"
#include "decks/DeckStoryboard.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "decks/WebTarotCardInterpretationViewController.h"
#include "platform/foundation/Container.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Transform.h"
#include "platform/ui/WebView.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

// The card viewer and the full-screen card over three installed decks: the swipe ring's order and
// wrap, the reversed picture turned until the first swipe, day and general texts, bookmarks opened
// only for web addresses.
namespace {

class CardViewerTest : public testing::Test {
  protected:
    void SetUp() override {
        // Two shop decks (genre not yet known: they sort before the built-in deck).
        for (const auto& [id, product] : {std::pair{501u, "shop.alpha"}, std::pair{502u, "shop.beta"}}) {
            const auto directory = folder.shopFolder(product);
            DeckTestFolder::makeDatabase(directory, DeckTestFolder::deckSQL(id, product, product, 2));
            for (unsigned card : DeckTestFolder::cardIDs(2)) {
                std::filesystem::copy_file(std::filesystem::path(test_paths::bundleDir()) / "verso.png",
                                           directory / ("p" + std::to_string(card) + ".png"));
            }
        }
    }

    std::shared_ptr<TarotDeck> deck(unsigned id) { return TarotDecks::getInstance().getDeckWithID(id); }

    void show(const std::shared_ptr<TarotCard>& card, bool day,
              ui::DeviceKind device = ui::DeviceKind::IPhone5) {
        viewer = std::dynamic_pointer_cast<CardDetailViewController>(DeckStoryboard::instantiateCardDetail(
            [](const std::string&) { return std::make_shared<ui::ViewController>(); }));
        viewer->viewCard = card;
        viewer->deck = card->tarotDeck;
        viewer->day = day;
        testing::DriverOptions options;
        options.container = foundation::Container::shared().root();
        options.bundle = test_paths::bundleDir();
        options.device = device;
        driver.reset();
        driver = std::make_unique<testing::AppDriver>(std::make_shared<testing::SingleScreenDelegate>(
                                                          std::make_shared<ui::NavigationController>(viewer)),
                                                      options);
        HelpPopUpViewController::setPageHelperHasBeenSeen("CardGuide");
        driver->launch();
    }

    std::shared_ptr<ui::ViewController> top() {
        const auto navigation =
            std::dynamic_pointer_cast<ui::NavigationController>(driver->window().frontController());
        return navigation ? navigation->topViewController() : nullptr;
    }

    DeckTestFolder folder;
    std::unique_ptr<testing::AppDriver> driver;
    std::shared_ptr<CardDetailViewController> viewer;
};

TEST_F(CardViewerTest, SwipesRingThroughTheInstalledDecksAndTurnTheReversedPictureUpright) {
    const auto builtIn = TarotDecks::getInstance().getSelectedDeck();
    ASSERT_EQ(TarotDecks::getInstance().installed().size(), 3u);
    show(TarotCard::initWithCardID(builtIn, -1), false);
    ASSERT_EQ(viewer->ring->size(), 3u);
    EXPECT_EQ(viewer->viewedIndex, 2u);
    EXPECT_TRUE(viewer->imageInverted);
    EXPECT_FALSE(viewer->cardImageView->transform() == ui::Transform());
    EXPECT_EQ(viewer->cardImageView->layer().shadowOffset, ui::Size(-3, -2));
    EXPECT_EQ(viewer->descriptionBox->text(), viewer->viewCard->getGeneralInterpretation());

    // The user swipes left: the next deck, wrapping to the first, and the picture is upright.
    ASSERT_TRUE(driver->swipe("cardImageView", "left")) << driver->lastError();
    EXPECT_EQ(viewer->viewedIndex, 0u);
    EXPECT_FALSE(viewer->imageInverted);
    EXPECT_TRUE(viewer->cardImageView->transform() == ui::Transform());
    EXPECT_EQ(viewer->descriptionBox->text(), "guide 1");
    ASSERT_TRUE(driver->swipe("cardImageView", "right")) << driver->lastError();
    EXPECT_EQ(viewer->viewedIndex, 2u);
    ASSERT_TRUE(driver->swipe("cardImageView", "right")) << driver->lastError();
    EXPECT_EQ(viewer->viewedIndex, 1u);
    EXPECT_EQ(viewer->ring->entries()[1].card->tarotDeck->deckID, 502u);
    EXPECT_FALSE(viewer->ring->entries()[1].card->reversed);
}

TEST_F(CardViewerTest, ShowsTheDayTextWhenAskedAndTheGeneralTextOtherwise) {
    for (const bool day : {true, false}) {
        show(TarotCard::initWithCardID(deck(501), 45), day);
        EXPECT_EQ(viewer->descriptionBox->text(), day ? "day 45" : "guide 45");
        ASSERT_TRUE(driver->swipe("cardImageView", "left")) << driver->lastError();
        EXPECT_EQ(viewer->descriptionBox->text(), day ? "day 45" : "guide 45");
        EXPECT_EQ(viewer->ring->entries()[viewer->viewedIndex].card->tarotDeck->deckID, 502u);
    }
}

// A tap opens the picture full screen, swiping there too; a tap goes back. A bookmark opens its
// page with the tracking query, under its title.
TEST_F(CardViewerTest, OpensTheFullScreenCardAndTheBookmarkPage) {
    show(TarotCard::initWithCardID(deck(502), 2), false);
    ASSERT_TRUE(driver->tap("cardImageView")) << driver->lastError();
    const auto full = std::dynamic_pointer_cast<CardFullScreenViewController>(top());
    ASSERT_TRUE(full);
    // The card's own deck leads its genre.
    EXPECT_EQ(full->cardCollection->size(), 3u);
    EXPECT_EQ(full->viewedIndex, 0u);
    ASSERT_TRUE(driver->swipe("fullScreenImgView", "right")) << driver->lastError();
    EXPECT_EQ(full->viewedIndex, 2u);
    ASSERT_TRUE(driver->tap("fullScreenImgView")) << driver->lastError();
    ASSERT_EQ(top(), viewer);

    ASSERT_FALSE(viewer->bookmarkIcon1->isHidden());
    EXPECT_TRUE(viewer->bookmarkIcon2->isHidden());
    ASSERT_TRUE(driver->tap("bookmarkIcon1")) << driver->lastError();
    const auto page = std::dynamic_pointer_cast<WebTarotCardInterpretationViewController>(top());
    ASSERT_TRUE(page);
    const auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(driver->window().frontController());
    EXPECT_EQ(navigation->navigationBar()->topItem()->title(), "Web Guide") << "the page says what it is";
    EXPECT_EQ(
        page->url,
        "https://example.org/2?utm_source=MorvaneApp&utm_medium=iOSMobileApp&utm_campaign=Morvane_Me_App");
    EXPECT_TRUE(page->loading.loaded);
    EXPECT_FALSE(page->loading.HUD);
}

// Held sideways, the viewer lays its picture and bookmarks out in a row; its guide, upright only,
// turns the interface upright over it, and the device follows. Once the guide goes, every part of
// the viewer lies on the upright screen.
TEST_F(CardViewerTest, UnderItsGuideTheViewerTurnsUprightWithTheInterface) {
    for (const auto device : {ui::DeviceKind::IPhone4, ui::DeviceKind::IPhone5}) {
        show(TarotCard::initWithCardID(deck(502), 2), false, device);
        ASSERT_TRUE(driver->rotate("landscape")) << driver->lastError();
        const ui::Rect sideways = viewer->bookmarkIcon1->frame();
        ASSERT_TRUE(driver->shake()) << driver->lastError();
        ASSERT_TRUE(std::dynamic_pointer_cast<HelpPopUpViewController>(driver->window().frontController()));
        ASSERT_TRUE(driver->rotate("portrait")) << driver->lastError();
        ASSERT_TRUE(driver->tap("dismissButton")) << driver->lastError();
        ASSERT_EQ(top(), viewer);
        const ui::Rect screen = driver->window().bounds();
        ASSERT_EQ(screen.width(), 320);
        EXPECT_NE(viewer->bookmarkIcon1->frame(), sideways);
        const std::vector<std::shared_ptr<ui::View>> parts{viewer->cardImageView, viewer->descriptionBox,
                                                           viewer->bookmarkIcon1, viewer->bookmarkIcon2,
                                                           viewer->bookmarkIcon3};
        for (const auto& part : parts) {
            const ui::Rect frame = part->windowRect();
            EXPECT_EQ(screen.intersection(frame), frame) << part->name() << " lies off the upright screen";
        }
    }
}

// A guide written in the editor shows when the viewer is back, and stays the card's after the ring
// has been swiped round.
TEST_F(CardViewerTest, AGuideWrittenInTheEditorShowsOnReturn) {
    const auto own = deck(502);
    own->editable = true;
    show(TarotCard::initWithCardID(own, 2), false);
    ASSERT_TRUE(driver->tap("Edit")) << driver->lastError();
    ASSERT_NE(top(), viewer);
    // What the guide editor does as it goes.
    ASSERT_TRUE(UserDecks::updateCardGuideText("A guide of my own.", *viewer->viewCard, *own));
    std::dynamic_pointer_cast<ui::NavigationController>(driver->window().frontController())
        ->popViewController(false);
    driver->runUntilIdle();
    ASSERT_EQ(top(), viewer);
    EXPECT_EQ(viewer->descriptionBox->text(), "A guide of my own.");
    for (int swipe = 0; swipe < 3; ++swipe) {
        ASSERT_TRUE(driver->swipe("cardImageView", "left")) << driver->lastError();
    }
    EXPECT_EQ(viewer->descriptionBox->text(), "A guide of my own.");
}

// On iPad the guide is written in the viewer itself; what is typed there is written when the app
// asks its open editors to (it goes to the background and may be ended there), and the editor
// stays open for the user's return.
TEST_F(CardViewerTest, AGuideTypedOnIPadIsWrittenWhenTheAppLeaves) {
    const auto own = deck(502);
    own->editable = true;
    show(TarotCard::initWithCardID(own, 2), false, ui::DeviceKind::IPad);
    // The bar's Edit, Cancel and Save.
    const auto edit = [&](const std::string& text) {
        viewer->iPadEditCardGuide();
        driver->runUntilIdle();
        return driver->type("editTextBox", text);
    };
    ASSERT_TRUE(edit("Typed before the phone rang.")) << driver->lastError();
    OpenEditors::requestSave();
    driver->runUntilIdle();
    EXPECT_EQ(TarotCard::initWithCardID(own, 2)->getGeneralInterpretation(), "Typed before the phone rang.");
    EXPECT_NE(driver->find("editTextBox"), nullptr) << "the editor stays open";

    viewer->cancelGuideEdits();
    ASSERT_TRUE(edit("Typed, then cancelled.")) << driver->lastError();
    viewer->cancelGuideEdits();
    OpenEditors::requestSave();
    driver->runUntilIdle();
    EXPECT_EQ(TarotCard::initWithCardID(own, 2)->getGeneralInterpretation(), "Typed before the phone rang.")
        << "a closed editor writes nothing more";
}

// A bookmark may name a page its deck ships beside its pictures: the viewer opens that file, and
// offers no button for a page the deck does not hold, or one the page could not show. What is
// offered is what loads: a regular file, inside the deck's folder once links are resolved, of at
// most 1 MB.
TEST_F(CardViewerTest, ABookmarkNamingAPageOfItsDeckOpensThatPage) {
    namespace fs = std::filesystem;
    const auto directory = folder.shopFolder("shop.beta");
    DeckTestFolder::writeFile(directory / "guide-2.html", "<h1>The second card</h1>");
    DeckTestFolder::writeFile(folder.root() / "private.html", "not the deck's");
    fs::create_symlink(folder.root() / "private.html", directory / "outside.html");
    fs::create_symlink(directory / "gone.html", directory / "dangling.html");
    fs::create_symlink("guide-2.html", directory / "alias.html");
    fs::create_directory(directory / "folder.html");
    ASSERT_EQ(::mkfifo((directory / "fifo.html").c_str(), 0600), 0);
    DeckTestFolder::writeFile(directory / "largest.html", std::string(1 << 20, 'a'));
    DeckTestFolder::writeFile(directory / "large.html", std::string((1 << 20) + 1, 'a'));
    {
        Database db;
        ASSERT_TRUE(db.openDB((directory / "tarotdeck.sqlite").string()));
        ASSERT_TRUE(
            db.execute("UPDATE deck SET bookmark2='guide-2.html', bookmark3='guide-none.html' WHERE id=2"));
    }
    const TarotDeck* beta = deck(502).get();
    const std::pair<const char*, bool> cases[] = {
        {"guide-2.html", true},      {"guide-none.html", false}, {"../shop.beta/guide-2.html", false},
        {"tarotdeck.sqlite", false}, {".html", false},           {"/guide-2.html", false},
        {"outside.html", false},     {"dangling.html", false},   {"alias.html", true},
        {"folder.html", false},      {"fifo.html", false},       {"largest.html", true},
        {"large.html", false},
    };
    for (const auto& [bookmark, opened] : cases) {
        const auto address = CardDetailViewController::bookmarkAddress(bookmark, beta);
        EXPECT_EQ(address.has_value(), opened) << bookmark;
        if (address) {
            const auto page = std::make_shared<ui::WebView>();
            page->loadRequest(*address);
            EXPECT_FALSE(page->html().empty()) << bookmark << " is offered but does not load";
        }
    }
    // Nor does the page itself show a file through a link leading out of its folder.
    const auto linkedPage = std::make_shared<ui::WebView>();
    linkedPage->loadRequest(ui::WebView::fileURL(directory / "outside.html"));
    EXPECT_TRUE(linkedPage->html().empty());
    EXPECT_FALSE(CardDetailViewController::bookmarkAddress("guide-2.html").has_value())
        << "a page needs its deck";

    show(TarotCard::initWithCardID(deck(502), 2), false);
    ASSERT_FALSE(viewer->bookmarkIcon2->isHidden());
    EXPECT_TRUE(viewer->bookmarkIcon3->isHidden()) << "the deck holds no such page";
    ASSERT_TRUE(driver->tap("bookmarkIcon2")) << driver->lastError();
    const auto page = std::dynamic_pointer_cast<WebTarotCardInterpretationViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->webView->html(), "<h1>The second card</h1>");
    EXPECT_TRUE(page->loading.loaded);
    EXPECT_FALSE(page->webView->failureMessage());
}

TEST(CardViewerBookmarks, OnlyWebAddressesAreOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/fool", true},
        {"http://example.org/a?b=c", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"https://", false},
        {"HTTPS//example.org", false},
        {"https://example.org/a b", false},
        {"data:text/html,x", false},
    };
    for (const auto& [bookmark, opened] : cases) {
        EXPECT_EQ(CardDetailViewController::bookmarkAddress(bookmark).has_value(), opened) << bookmark;
    }
}

} // namespace
