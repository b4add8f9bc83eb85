/*
 * Checks the intuitive deck screen in two ways. gridFrames is called directly as a layout function
 * of deck count and area size. Then a whole screen is launched in a driver over a deck folder that
 * holds two shop decks beside the built-in one. Touching a card sets the spread's deck, a second
 * touch changes nothing, and the push to the next screen waits about half a second, which the test
 * steps through with driver.advance.
 */
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Container.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/IntuitiveDeckSelectViewController.h"
#include "tests/TestPaths.h"
#include "tests/decks/DeckTestFolder.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

// The intuitive deck choice: every installed deck once, the deck in use included; the touched card's
// deck goes to the spread and the road goes on after half a second; the grid's geometry.
namespace {

// Rounds to hundredths so expected frames can be written as literals, e.g. 10.6667 becomes 10.67.
ui::Rect rounded(const ui::Rect& r) {
    const auto two = [](double v) { return std::round(v * 100) / 100; };
    return {two(r.x()), two(r.y()), two(r.width()), two(r.height())};
}

TEST(IntuitiveDeckSelectTest, GridFitsByWidthOnAPhoneAndByHeightOnIPad) {
    const auto phone = IntuitiveDeckSelectViewController::gridFrames(4, 320, 568);
    ASSERT_EQ(phone.size(), 4u);
    // Width-bound: two 144-point columns and three 10.67 gaps fill 320; height is 144 × 1.7 =
    // 244.8, and 568 − 2 × 244.8 leaves 33.87 above, a 10.67 gap, and 33.87 below.
    EXPECT_EQ(rounded(phone[0]), ui::Rect(10.67, 33.87, 144, 244.8));
    EXPECT_EQ(rounded(phone[3]), ui::Rect(165.33, 289.33, 144, 244.8));
    const auto pad = IntuitiveDeckSelectViewController::gridFrames(4, 703, 768);
    // Height-bound: two rows of 345.6 plus three 25.6 gaps fill 768; width is 345.6 / 1.7 =
    // 203.29, and (703 − 2 × 203.29 − 25.6) / 2 gives the 135.41 left margin.
    EXPECT_EQ(rounded(pad[0]), ui::Rect(135.41, 25.6, 203.29, 345.6));
    // Five decks: a row of three and a centred row of two.
    const auto five = IntuitiveDeckSelectViewController::gridFrames(5, 320, 568);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[3].y(), five[4].y());
    EXPECT_GT(five[3].y(), five[0].y());
    EXPECT_NEAR(five[3].x() - 0, 320 - five[4].maxX() - (five[4].x() - five[3].maxX()), 0.01);
    EXPECT_TRUE(IntuitiveDeckSelectViewController::gridFrames(0, 320, 568).empty());
}

TEST(IntuitiveDeckSelectTest, OffersEveryInstalledDeckOnceAndHandsTheTouchedOneOn) {
    DeckTestFolder folder;
    for (const auto& [id, product] : {std::pair{501u, "shop.alpha"}, std::pair{502u, "shop.beta"}}) {
        const auto directory = folder.shopFolder(product);
        DeckTestFolder::makeDatabase(directory, DeckTestFolder::deckSQL(id, product, product, 1));
    }
    // The deck in use is a shop deck, so the screen must offer it rather than leave it out.
    UserDefaults::saveSelectedTarotDeck(501);
    // The two shop decks plus the built-in deck 1.
    ASSERT_EQ(TarotDecks::getInstance().installed().size(), 3u);

    auto choice = std::make_shared<IntuitiveDeckSelectViewController>();
    auto spread = std::make_shared<UserSpread>();
    spread->deck = TarotDecks::getInstance().getSelectedDeck();
    choice->setUserSpread(spread);
    choice->addSegue("fromIntuitiveDeckSelect", ui::SegueKind::Push,
                     [] { return std::make_shared<ui::ViewController>(); });
    testing::DriverOptions options;
    options.container = foundation::Container::shared().root();
    options.bundle = test_paths::bundleDir();
    testing::AppDriver driver(
        std::make_shared<testing::SingleScreenDelegate>(std::make_shared<ui::NavigationController>(choice)),
        options);
    driver.launch();

    std::set<unsigned> offered;
    for (const auto& deck : choice->installedDecks) {
        offered.insert(deck->deckID);
    }
    EXPECT_EQ(offered, (std::set<unsigned>{1, 501, 502}));
    EXPECT_EQ(choice->installedDecks.size(), 3u);
    // The card buttons exist only after time passes, so the clock is advanced a second before they
    // are counted.
    driver.advance(1);
    ASSERT_EQ(choice->cardButtons.size(), 3u);
    // The touched deck is one of the shop's, which have no cover picture: its card stays in sight.
    const auto coverless = std::ranges::find_if(choice->installedDecks, [](const auto& deck) {
        return deck->existingPicturePath(deck->cover).empty();
    });
    ASSERT_NE(coverless, choice->installedDecks.end());
    const auto touched = static_cast<std::size_t>(coverless - choice->installedDecks.begin());
    const auto expected = choice->installedDecks[touched];
    ASSERT_TRUE(driver.tap(*choice->cardButtons[touched])) << driver.lastError();
    // A second touch on another card must not replace the first choice.
    ASSERT_TRUE(driver.tap(*choice->cardButtons[(touched + 1) % 3])) << driver.lastError();
    EXPECT_EQ(spread->deck, expected);
    EXPECT_TRUE(choice->cardButtons[touched]->backgroundImage()) << "the touched card vanished";
    const auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(driver.window().frontController());
    EXPECT_EQ(navigation->topViewController(), choice);
    // Past the half-second delay the next screen has been pushed over the choice.
    driver.advance(0.6);
    EXPECT_NE(navigation->topViewController(), choice);
}

} // namespace
