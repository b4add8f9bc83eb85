/*
 * Tests how SpreadViewController draws a drawn spread: where its cards go, how they are turned,
 * their shadows and stacking, position labels, numerology buttons, and which views it keeps when
 * it draws again. The helpers build a UserSpread from the fixture's deck and hand it to a
 * RecordingSpreadScreen, which records tap tags instead of acting on them. Most tests call
 * displaySpread directly and compare cardImageViews, cardLabels, numerologyButtons and
 * backgroundImageView with the layout JSON, using the fixture's frameOf, placed, degrees and
 * depth. The layout tests instead launch the screen through an AppDriver inside a navigation
 * controller. Several tests change the shared UserDefaults preferences, and some call
 * displaySpread several times in a row to check what a redraw reuses.
 */
#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Json.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/SpreadLayoutRenderer.h"
#include "spreads/screens/SpreadViewController.h"
#include "tests/CaseName.h"
#include "tests/spreads/SpreadLayoutFixture.h"

#include <functional>
#include <gtest/gtest.h>

// The spread screen's drawing of a drawn spread: places, turns, shadows, stacking, labels,
// numerology buttons, and what it keeps when it draws again.
namespace {

using foundation::Json;
using foundation::jsonInteger;
using ui::DeviceKind;
using ui::InterfaceOrientation;

using Fixture = SpreadLayoutFixture;

// Records the taps the screen hands on.
class RecordingSpreadScreen : public SpreadViewController {
  public:
    // Tags of the views whose tap recognizer fired, in order of delivery; a card view's tag is its
    // position index, so this lists positions.
    std::vector<int> cardTags;
    // Tags of the numerology buttons that sent their actions; each button's tag is its entry's
    // index.
    std::vector<int> numerologyTags;

  protected:
    // Neither override calls the base version, so a tap is only recorded and the screen does
    // nothing else in response.
    void cardSelected(ui::GestureRecognizer& sender) override { cardTags.push_back(sender.view()->tag()); }
    void numerologySelected(ui::Control& sender) override { numerologyTags.push_back(sender.tag()); }
};

// A spread of `count` cards of the fixture's deck; every second card reversed.
std::shared_ptr<UserSpread> drawnSpread(const Fixture& fixture, unsigned type, std::size_t count) {
    // Card ids run from 1 to count, and every odd index is reversed. For count 3 that gives id 1
    // upright, id 2 reversed and id 3 upright. A count of zero gives a spread with no cards.
    auto spread = std::make_shared<UserSpread>();
    spread->type = type;
    spread->deck = fixture.deck;
    for (std::size_t i = 0; i < count; ++i) {
        spread->cards.push_back(fixture.card(static_cast<unsigned>(i + 1), i % 2 == 1));
    }
    return spread;
}

// A null template leaves the screen to build its own from the spread's type and deck. The forecast
// test reads screen->spreadTemplate after displaySpread for exactly that reason.
std::shared_ptr<RecordingSpreadScreen> screenFor(std::shared_ptr<UserSpread> spread,
                                                 std::shared_ptr<SpreadTemplate> spreadTemplate = nullptr) {
    auto screen = std::make_shared<RecordingSpreadScreen>();
    screen->userSpread = std::move(spread);
    screen->spreadTemplate = std::move(spreadTemplate);
    return screen;
}

// The screen of a shipped spread with a card at every place of its layout.
std::shared_ptr<RecordingSpreadScreen> screenOfShipped(const Fixture& fixture, const ShippedCase& shown,
                                                       const Fixture::ShippedEntries& shipped) {
    // The card count is the number of card entries in the shipped layout for this case, so every
    // place gets exactly one card.
    return screenFor(drawnSpread(fixture, shown.spreadID, shipped.cards["Coordinates"].size()),
                     shipped.spreadTemplate);
}

// What the screen drew of the spread: the cards, then the positions' names.
std::vector<std::shared_ptr<ui::View>> drawnViews(const SpreadViewController& screen) {
    // Cards come first and then labels, so index i and index i + count belong to the same
    // position. Callers expect twice the card count, which requires labels to be switched on.
    std::vector<std::shared_ptr<ui::View>> drawn(screen.cardImageViews.begin(), screen.cardImageViews.end());
    drawn.insert(drawn.end(), screen.cardLabels.begin(), screen.cardLabels.end());
    return drawn;
}

// The screen launched in a navigation controller on a device held as `held`.
std::unique_ptr<testing::AppDriver> launchInNavigation(const std::shared_ptr<SpreadViewController>& screen,
                                                       DeviceKind device, InterfaceOrientation held) {
    // The driver takes the device and the orientation the device is held in. The orientation the
    // interface actually ends up in is checked separately by the tests.
    testing::DriverOptions options;
    options.device = device;
    options.orientation = held;
    options.container = foundation::Container::shared().root();
    auto driver = std::make_unique<testing::AppDriver>(
        std::make_shared<testing::SingleScreenDelegate>(std::make_shared<ui::NavigationController>(screen)),
        options);
    // The spread screen's guide would show first, in the app's fixed orientation.
    HelpPopUpViewController::setPageHelperHasBeenSeen("Spreads");
    // Marking the guide as seen must happen before launch, or the guide would be the first thing
    // shown.
    driver->launch();
    return driver;
}

// A shipped spread with a card at every place of its layout, its screen launched in a navigation
// controller on the case's device held as `held`; `prepare` may change the screen before.
struct LaunchedShipped {
    // The members are initialised in their declaration order. shipped reads fixture, count reads
    // shipped, and screen reads all three, so reordering the fields would use uninitialised
    // members.
    LaunchedShipped(const ShippedCase& shown, InterfaceOrientation held,
                    const std::function<void(RecordingSpreadScreen&)>& prepare = {})
        : fixture(shown), shipped(fixture.shippedEntries(shown)), count(shipped.cards["Coordinates"].size()),
          screen(screenOfShipped(fixture, shown, shipped)) {
        // prepare runs before launch, so the screen's first layout already reflects whatever it
        // changed, such as navBarDisplaying or the question.
        if (prepare) {
            prepare(*screen);
        }
        // The driver is made last because launching needs the finished screen. It is not const, so
        // it is assigned here rather than in the initialiser list.
        driver = launchInNavigation(screen, shown.device, held);
    }

    Fixture fixture;
    const Fixture::ShippedEntries shipped;
    const std::size_t count;
    const std::shared_ptr<RecordingSpreadScreen> screen;
    // Owns the launched app for as long as the struct lives.
    std::unique_ptr<testing::AppDriver> driver;
};

// Runs once for each shipped spread, device and orientation case supplied by the fixture.
class SpreadScreenShippedTest : public testing::TestWithParam<ShippedCase> {};

TEST_P(SpreadScreenShippedTest, DrawsEveryCardAtItsPlaceTurnedWithItsShadowAndLabel) {
    Fixture fixture(GetParam());
    const Fixture::ShippedEntries shipped = fixture.shippedEntries(GetParam());
    ASSERT_TRUE(shipped.spreadTemplate);
    const Json& entries = shipped.cards["Coordinates"];
    const std::size_t count = entries.size();
    // The template's card count must match the layout's entries; otherwise the checks below would
    // index past one of them.
    ASSERT_EQ(count, shipped.spreadTemplate->numcards);

    auto screen = screenOfShipped(fixture, GetParam(), shipped);
    // The screen is drawn without being launched, in the case's orientation, so the layout's
    // frames apply as they stand.
    screen->displaySpread(GetParam().orientation);
    const ui::View& root = *screen->view();
    ASSERT_EQ(screen->cardImageViews.size(), count);
    ASSERT_EQ(screen->cardLabels.size(), count);
    // No buttons appear because drawnSpread leaves the spread's numerology list empty.
    EXPECT_TRUE(screen->numerologyButtons.empty());
    for (std::size_t i = 0; i < count; ++i) {
        const auto& card = *screen->cardImageViews[i];
        const bool reversed = i % 2 == 1;
        // The expected turn is the entry's R plus 180 for a reversed card, taken modulo 360. For
        // example, R 90 on odd index 1 gives 270, and R 270 reversed gives 450 % 360 = 90.
        const unsigned shown = (jsonInteger(entries[i]["R"]) + (reversed ? 180 : 0)) % 360;
        EXPECT_EQ(Fixture::placed(card), Fixture::frameOf(shipped.cards, i)) << i;
        EXPECT_EQ(Fixture::degrees(card), static_cast<int>(shown)) << i;
        // The shadow offset depends on the shown angle, so a reversed card casts its shadow the
        // other way.
        EXPECT_EQ(card.layer().shadowOffset, SpreadLayoutRenderer::shadowOffset(shown)) << i;
        // The corner radius comes from the layout's card height, so every card of one layout has
        // the same radius.
        EXPECT_EQ(card.layer().cornerRadius,
                  SpreadLayoutRenderer::cornerRadius(jsonInteger(shipped.cards["Dimensions"]["height"])));
        // The tag equals the index, which is what cardSelected reports for a tap.
        EXPECT_EQ(card.tag(), static_cast<int>(i));
        EXPECT_TRUE(card.isUserInteractionEnabled());
        ASSERT_TRUE(card.image());
        // Every card of the fixture's deck shows the same picture, so only its name is compared.
        EXPECT_EQ(card.image()->name(), "face.png");

        const auto& label = *screen->cardLabels[i];
        EXPECT_EQ(label.text(), shipped.layout["Labels"]["Text"][i].get<std::string>());
        EXPECT_EQ(Fixture::placed(label), Fixture::frameOf(shipped.labels, i)) << i;
        EXPECT_FALSE(label.isHidden());
        // A card without a Z entry lies above its own label. Cards that have Z are checked by
        // expectRestacked instead.
        if (!entries[i].contains("Z")) {
            EXPECT_GT(Fixture::depth(root, card), Fixture::depth(root, label)) << i;
        }
    }
    // A background view exists exactly when the layout's Background Custom is non-zero.
    EXPECT_EQ(screen->backgroundImageView != nullptr,
              jsonInteger(shipped.layout["Background"]["Custom"]) != 0);
    // The last argument tells expectRestacked that a background view occupies the bottom slot.
    Fixture::expectRestacked(root, screen->cardImageViews, entries, screen->backgroundImageView != nullptr);
    if (screen->backgroundImageView) {
        // The background is the bottom-most subview, under every card and label.
        EXPECT_EQ(Fixture::depth(root, *screen->backgroundImageView), 0u);
    }
}

// Phone layouts that do not list landscape are drawn from their portrait entries.
INSTANTIATE_TEST_SUITE_P(
    ShippedCatalogue, SpreadScreenShippedTest,
    testing::ValuesIn(Fixture::shippedCases(
        {{DeviceKind::IPhone5, InterfaceOrientation::LandscapeLeft, "Phone5", "Portrait", 312},
         {DeviceKind::IPhone4, InterfaceOrientation::LandscapeRight, "Phone4", "Portrait", 303}})),
    test_support::namedByPrinting());

// Spread type 371 is drawn with seven cards and seven forecast entries on two phones and the iPad.
TEST(SpreadScreenTest, ForecastSpreadsGetOneNumerologyButtonPerEntryWhileLabelsAreOn) {
    struct Case {
        DeviceKind device;
        InterfaceOrientation orientation;
        const char* deviceKey;
        const char* orientationKey;
    };
    // The device and orientation keys choose the Numerology block whose frames the buttons must
    // match. The iPad case reads the Landscape block.
    const Case cases[] = {{DeviceKind::IPhone5, InterfaceOrientation::Portrait, "Phone5", "Portrait"},
                          {DeviceKind::IPhone4, InterfaceOrientation::Portrait, "Phone4", "Portrait"},
                          {DeviceKind::IPad, InterfaceOrientation::LandscapeLeft, "Pad", "Landscape"}};
    const std::vector<std::string> entries = {"3 Day", "4 Day", "5 Day", "6 Day", "7 Day", "8 Day", "9 Day"};
    for (const Case& c : cases) {
        Fixture fixture(c.device, c.orientation);
        auto spread = drawnSpread(fixture, 371, 7);
        spread->numerology = entries;
        auto screen = screenFor(spread);
        screen->displaySpread(c.orientation);
        // The screen made its own template from type 371, and its layout JSON is parsed here to
        // get the expected frames.
        const Json block =
            Json::parse(screen->spreadTemplate->layout)["Numerology"][c.deviceKey][c.orientationKey];
        ASSERT_EQ(screen->numerologyButtons.size(), entries.size()) << c.deviceKey;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ui::Button& button = *screen->numerologyButtons[i];
            EXPECT_EQ(button.title(), entries[i]);
            EXPECT_EQ(button.tag(), static_cast<int>(i));
            EXPECT_EQ(button.buttonType(), ui::ButtonType::System);
            EXPECT_EQ(button.titleColor(), screen->cardLabels[i]->textColor())
                << "a number reads on the cloth as its position's name does";
            EXPECT_EQ(button.font().size(), jsonInteger(block["Dimensions"]["fontsize"]));
            // Each button's frame is compared as frame(), while cards elsewhere are compared with
            // Fixture::placed.
            EXPECT_EQ(button.frame(), Fixture::frameOf(block, i)) << c.deviceKey << " " << i;
            // A position's card lies above its label, which lies above its button.
            EXPECT_GT(Fixture::depth(*screen->view(), *screen->cardLabels[i]),
                      Fixture::depth(*screen->view(), button));
        }

        // Switched off: labels and buttons hide, also on a forecast spread; nothing is removed.
        UserDefaults::saveTarotSpreadPositionLabel(false);
        // The subview count is captured before the redraw. An equal count afterwards shows that
        // switching labels off hides views instead of removing them.
        const std::size_t drawn = screen->view()->subviews().size();
        screen->displaySpread(c.orientation);
        EXPECT_EQ(screen->view()->subviews().size(), drawn);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_TRUE(screen->numerologyButtons[i]->isHidden());
            EXPECT_TRUE(screen->cardLabels[i]->isHidden());
            EXPECT_FALSE(screen->cardImageViews[i]->isHidden());
        }
        // The preference is shared by every test, so it is switched back on before the next case
        // and the following tests.
        UserDefaults::saveTarotSpreadPositionLabel(true);
    }
}

TEST(SpreadScreenTest, NumerologyButtonsNeedANumerologyTypeAndAnEntry) {
    Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
    // Fewer entries than cards: buttons for the entries only.
    auto spread = drawnSpread(fixture, 371, 7);
    // Two entries for seven cards give two buttons. Buttons follow the entries, not the cards.
    spread->numerology = std::vector<std::string>{"1 Day", "2 Day"};
    auto shortList = screenFor(spread);
    shortList->displaySpread(InterfaceOrientation::Portrait);
    EXPECT_EQ(shortList->numerologyButtons.size(), 2u);

    // A template without a numerology type draws none, whatever its layout holds.
    auto plain = fixture.shippedTemplate(371);
    // With numerType 0 the same layout produces no buttons, while labels are still drawn for all
    // seven places.
    plain->numerType = 0;
    // Seven entries are supplied again, so the only difference from a drawable case is the
    // template's type.
    spread->numerology = std::vector<std::string>(7, "1 Day");
    auto untyped = screenFor(spread, plain);
    untyped->displaySpread(InterfaceOrientation::Portrait);
    EXPECT_TRUE(untyped->numerologyButtons.empty());
    EXPECT_EQ(untyped->cardLabels.size(), 7u);
}

TEST(SpreadScreenTest, RedrawingReusesUnturnedCardsAndMakesTurnedOnesAnew) {
    Fixture fixture(DeviceKind::IPad, InterfaceOrientation::LandscapeLeft);
    auto screen = screenFor(drawnSpread(fixture, 312, 10));
    screen->displaySpread(InterfaceOrientation::LandscapeLeft);
    // The shared pointers are copied, so after the redraw the views can be compared by identity.
    const auto cards = screen->cardImageViews;
    const auto labels = screen->cardLabels;
    const auto background = screen->backgroundImageView;
    const std::size_t drawn = screen->view()->subviews().size();
    ASSERT_TRUE(background);

    // Redrawing in the other landscape direction keeps the same number of subviews, the same
    // labels and the same background.
    screen->displaySpread(InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(screen->view()->subviews().size(), drawn);
    EXPECT_EQ(screen->cardLabels, labels);
    EXPECT_EQ(screen->backgroundImageView, background);
    EXPECT_EQ(Fixture::depth(*screen->view(), *background), 0u);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // A card counts as turned when its angle is not a multiple of 180. At 90 or 270 its view
        // is replaced and detached, while at 0 or 180 the same view stays in place.
        const bool turned = Fixture::degrees(*cards[i]) % 180 != 0;
        EXPECT_EQ(screen->cardImageViews[i] == cards[i], !turned) << i;
        EXPECT_EQ(cards[i]->superview() != nullptr, !turned) << i;
        // A replacement view still carries its position as its tag, so taps keep reporting the
        // right position.
        EXPECT_EQ(screen->cardImageViews[i]->tag(), static_cast<int>(i));
    }
    // The crossing card, made anew, still lies above the card it crosses.
    EXPECT_GT(Fixture::depth(*screen->view(), *screen->cardImageViews[1]),
              Fixture::depth(*screen->view(), *screen->cardImageViews[0]));
}

// Two places on a phone that may turn; the first card lies turned in portrait only, and its label
// is turned in landscape only.
const char* turningLayout = R"({
    "Orientations": {"Phone5": {"Portrait": 1, "Landscape": 1}},
    "Cards": {"Phone5": {
        "Portrait": {"Dimensions": {"width": 60, "height": 100},
                     "Coordinates": [{"X": 20, "Y": 40, "R": 90}, {"X": 120, "Y": 40}]},
        "Landscape": {"Dimensions": {"width": 50, "height": 90},
                      "Coordinates": [{"X": 300, "Y": 30}, {"X": 400, "Y": 30}]}}},
    "Labels": {"Text": ["Here", "There"], "Phone5": {
        "Portrait": {"Dimensions": {"width": 60, "height": 20, "fontsize": 10},
                     "Coordinates": [{"X": 20, "Y": 150}, {"X": 120, "Y": 150}]},
        "Landscape": {"Dimensions": {"width": 50, "height": 20, "fontsize": 10},
                      "Coordinates": [{"X": 250, "Y": 60, "R": 270}, {"X": 400, "Y": 130}]}}},
    "Background": {"Custom": 1,
        "Phone5": {"Portrait": {"image": "moonglow.png", "Coordinates": {"X": 0, "Y": 30},
                                "Dimensions": {"width": 320, "height": 320}},
                   "Landscape": {"image": "moonglow.png", "Coordinates": {"X": 100, "Y": 0},
                                 "Dimensions": {"width": 300, "height": 300}}}}})";

TEST(SpreadScreenTest, TurningAPhoneMovesEverythingToTheNewEntriesButKeepsTheBackground) {
    for (const bool reversed : {false, true}) {
        Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
        auto spread = drawnSpread(fixture, 900, 2);
        // Card 0 is upright or reversed depending on the loop pass. Card 1 is always reversed by
        // drawnSpread, so it sits at 180 and counts as unturned.
        spread->cards[0]->reversed = reversed;
        auto screen = screenFor(spread, fixture.templateWithLayout(turningLayout));
        screen->displaySpread(InterfaceOrientation::Portrait);
        // Portrait R 90 plus 180 when reversed gives 270; when upright it gives 90.
        EXPECT_EQ(Fixture::degrees(*screen->cardImageViews[0]), reversed ? 270 : 90);
        // Keeps card 1's view so the test can check that the landscape redraw reuses it.
        const auto unturned = screen->cardImageViews[1];

        // The landscape entries have no R, so card 0 must be drawn at 0, or at 180 when reversed.
        screen->displaySpread(InterfaceOrientation::LandscapeLeft);
        // The first card's view is reused unturned: it must not keep its portrait turn or shadow.
        const auto& first = *screen->cardImageViews[0];
        // The frame comes from the landscape entry at X 300, Y 30 with the landscape card size of
        // 50 by 90.
        EXPECT_EQ(Fixture::placed(first), ui::Rect(300, 30, 50, 90));
        EXPECT_EQ(Fixture::degrees(first), reversed ? 180 : 0);
        // The shadow offset is 3 by 2 upright and -3 by -2 reversed, the same values an unturned
        // card gets on its first draw.
        EXPECT_EQ(first.layer().shadowOffset, (ui::Size{reversed ? -3.0 : 3.0, reversed ? -2.0 : 2.0}));
        EXPECT_EQ(screen->cardImageViews[1], unturned);
        EXPECT_EQ(Fixture::placed(*unturned), ui::Rect(400, 30, 50, 90));
        // Label 0 moves to its landscape entry and takes that entry's R of 270.
        EXPECT_EQ(Fixture::placed(*screen->cardLabels[0]), ui::Rect(250, 60, 50, 20));
        EXPECT_EQ(Fixture::degrees(*screen->cardLabels[0]), 270);
        // The background keeps its portrait frame of 0, 30, 320, 320, even though the landscape
        // entry gives 100, 0, 300, 300.
        EXPECT_EQ(Fixture::placed(*screen->backgroundImageView), ui::Rect(0, 30, 320, 320));

        // Back in portrait, card 0 is turned again, and label 0's landscape turn is undone to 0
        // along with its frame.
        screen->displaySpread(InterfaceOrientation::Portrait);
        EXPECT_EQ(Fixture::degrees(*screen->cardImageViews[0]), reversed ? 270 : 90);
        EXPECT_EQ(Fixture::degrees(*screen->cardLabels[0]), 0);
        EXPECT_EQ(Fixture::placed(*screen->cardLabels[0]), ui::Rect(20, 150, 60, 20));
    }
}

TEST(SpreadScreenTest, PositionsBeyondTheLayoutsPlacesAreNotDrawn) {
    Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
    // Landscape has a place for the first position only; portrait for two of three.
    const char* layout = R"({
        "Orientations": {"Phone5": {"Portrait": 1, "Landscape": 1}},
        "Cards": {"Phone5": {
            "Portrait": {"Dimensions": {"width": 60, "height": 100},
                         "Coordinates": [{"X": 20, "Y": 40}, {"X": 120, "Y": 40}]},
            "Landscape": {"Dimensions": {"width": 60, "height": 100}, "Coordinates": [{"X": 20, "Y": 40}]}}},
        "Labels": {"Text": ["One", "Two", "Three"], "Phone5": {
            "Portrait": {"Dimensions": {"width": 60, "height": 20, "fontsize": 10},
                         "Coordinates": [{"X": 20, "Y": 150}, {"X": 120, "Y": 150}, {"X": 220, "Y": 150}]},
            "Landscape": {"Dimensions": {"width": 60, "height": 20, "fontsize": 10},
                          "Coordinates": [{"X": 20, "Y": 150}, {"X": 120, "Y": 150}, {"X": 220, "Y": 150}]}}},
        "Numerology": {"Phone5": {
            "Portrait": {"Dimensions": {"width": 60, "height": 20, "fontsize": 10},
                         "Coordinates": [{"X": 20, "Y": 180}]},
            "Landscape": {"Dimensions": {"width": 60, "height": 20, "fontsize": 10},
                          "Coordinates": [{"X": 20, "Y": 180}]}}}})";
    // Three cards and three entries meet a layout with two portrait card places and one numerology
    // place.
    auto spread = drawnSpread(fixture, 900, 3);
    spread->numerology = std::vector<std::string>{"1 Day", "2 Day", "3 Day"};
    auto screen = screenFor(spread, fixture.templateWithLayout(layout, 4));
    // Only positions that have a card place get a card view and a label, and only one numerology
    // place exists, so one button is made.
    screen->displaySpread(InterfaceOrientation::Portrait);
    EXPECT_EQ(screen->cardImageViews.size(), 2u);
    EXPECT_EQ(screen->cardLabels.size(), 2u);
    EXPECT_EQ(screen->numerologyButtons.size(), 1u);

    // Landscape has a single card place. The second card and its label are hidden rather than
    // removed, even though a landscape label place exists for it.
    screen->displaySpread(InterfaceOrientation::LandscapeLeft);
    EXPECT_FALSE(screen->cardImageViews[0]->isHidden());
    EXPECT_TRUE(screen->cardImageViews[1]->isHidden());
    EXPECT_TRUE(screen->cardLabels[1]->isHidden());

    // Returning to portrait shows them again without making new views.
    screen->displaySpread(InterfaceOrientation::Portrait);
    EXPECT_FALSE(screen->cardImageViews[1]->isHidden());
    EXPECT_FALSE(screen->cardLabels[1]->isHidden());
    EXPECT_EQ(screen->cardImageViews.size(), 2u);
}

TEST(SpreadScreenTest, LabelsSwitchedOnLaterAreMadeAndKept) {
    Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
    // The preference is switched off before the screen is made, so the first draw makes no labels
    // at all.
    UserDefaults::saveTarotSpreadPositionLabel(false);
    auto screen = screenFor(drawnSpread(fixture, 305, 3));
    // The screen's own labels (the question, the credit line) are there before anything is drawn.
    const std::size_t ownLabels = Fixture::subviewsOf<ui::Label>(*screen->view()).size();
    screen->displaySpread(InterfaceOrientation::Portrait);
    EXPECT_TRUE(screen->cardLabels.empty());
    EXPECT_EQ(Fixture::subviewsOf<ui::Label>(*screen->view()).size(), ownLabels);

    UserDefaults::saveTarotSpreadPositionLabel(true);
    // With labels switched back on, a redraw creates the three labels and adds them to the view.
    screen->displaySpread(InterfaceOrientation::Portrait);
    ASSERT_EQ(screen->cardLabels.size(), 3u);
    EXPECT_EQ(Fixture::subviewsOf<ui::Label>(*screen->view()).size(), ownLabels + 3);
    // The third position name of type 305 is read from its template.
    EXPECT_EQ(screen->cardLabels[2]->text(), "The Future");
}

TEST(SpreadScreenTest, CardPicturesStayInsideTheirDeck) {
    Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
    auto spread = drawnSpread(fixture, 305, 3);
    // A relative path climbing out of the deck, an absolute path and a file that does not exist
    // all leave the card without a picture.
    spread->cards[0]->image = "../fixture/face.png";
    spread->cards[1]->image = "/etc/hostname";
    spread->cards[2]->image = "missing.png";
    auto screen = screenFor(spread);
    screen->displaySpread(InterfaceOrientation::Portrait);
    ASSERT_EQ(screen->cardImageViews.size(), 3u);
    for (const auto& card : screen->cardImageViews) {
        EXPECT_EQ(card->image(), nullptr);
        // A card without a picture is still drawn and can still be tapped.
        EXPECT_TRUE(card->isUserInteractionEnabled());
    }
}

TEST(SpreadScreenTest, TapsNameTheirPosition) {
    Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
    auto spread = drawnSpread(fixture, 371, 7);
    spread->numerology = std::vector<std::string>(7, "5 Day");
    auto screen = screenFor(spread);
    screen->displaySpread(InterfaceOrientation::Portrait);
    // An empty event is delivered to the first recognizer of card 4, which goes through
    // cardSelected.
    screen->cardImageViews[4]->gestureRecognizers().front()->deliver({});
    // A touch-up is sent to button 6, which goes through numerologySelected.
    screen->numerologyButtons[6]->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->cardTags, std::vector<int>{4});
    EXPECT_EQ(screen->numerologyTags, std::vector<int>{6});
}

TEST(SpreadScreenTest, ShadowPreferenceOffGivesRoundedCardsWithoutShadow) {
    Fixture fixture(DeviceKind::IPhone4, InterfaceOrientation::Portrait);
    // With shadows switched off, cards get no shadow and are clipped to rounded corners instead.
    UserDefaults::saveTarotCardShadowEffect(false);
    auto screen = screenFor(drawnSpread(fixture, 303, 2));
    screen->displaySpread(InterfaceOrientation::Portrait);
    for (const auto& card : screen->cardImageViews) {
        EXPECT_EQ(card->layer().shadowOpacity, 0);
        EXPECT_TRUE(card->layer().masksToBounds);
        // Here the radius is derived from the view's own height rather than from the layout's
        // Dimensions entry.
        EXPECT_EQ(card->layer().cornerRadius,
                  SpreadLayoutRenderer::cornerRadius(static_cast<unsigned>(card->bounds().height())));
    }
}

TEST(SpreadScreenTest, MakesItsTemplateFromTheSpreadAndTitlesTheNavigation) {
    Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
    auto screen = screenFor(drawnSpread(fixture, 305, 3));
    // The navigation controller holds the screen, so the title the screen sets can be read from
    // it.
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    // viewWillAppear builds the template from the spread's type and deck, sets the title and draws
    // the cards, all without displaySpread being called.
    screen->viewWillAppear(false);
    ASSERT_TRUE(screen->spreadTemplate);
    EXPECT_EQ(screen->spreadTemplate->spreadID, 305u);
    EXPECT_EQ(screen->spreadTemplate->deck, fixture.deck);
    EXPECT_EQ(navigation->title(), "Past, Present, Future");
    EXPECT_EQ(screen->cardImageViews.size(), 3u);
    // Type 305 on this phone has landscape entries, which the screen reports through
    // spreadSupportsView.
    EXPECT_TRUE(screen->spreadSupportsView("Landscape"));
}

// Shown in a navigation container on a device held one way or the other: a phone turns to
// landscape only where the layout has landscape entries, the iPad stays on its side even held
// upright, and the cards lie where the entries of the interface's orientation put them.
TEST(SpreadScreenTest, TurnsOnlyWhereItsLayoutAllows) {
    struct Case {
        ShippedCase shown;
        InterfaceOrientation held;
    };
    // Three cases: type 305 held in landscape turns to landscape; type 312 on the same phone held
    // in landscape stays in portrait; the iPad held upright stays in LandscapeRight.
    const Case cases[] = {
        {{DeviceKind::IPhone5, InterfaceOrientation::LandscapeRight, "Phone5", "Landscape", 305},
         InterfaceOrientation::LandscapeRight},
        {{DeviceKind::IPhone5, InterfaceOrientation::Portrait, "Phone5", "Portrait", 312},
         InterfaceOrientation::LandscapeRight},
        {{DeviceKind::IPad, InterfaceOrientation::LandscapeRight, "Pad", "Landscape", 312},
         InterfaceOrientation::Portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown.deviceKey) + " " + c.shown.orientationKey);
        const LaunchedShipped launched(c.shown, c.held);
        ASSERT_TRUE(launched.shipped.spreadTemplate);
        // Binds the struct's public members in their declaration order.
        const auto& [fixture, shipped, count, screen, driver] = launched;
        // The main screen's orientation must equal the case's expected orientation, not the one
        // the device is held in.
        EXPECT_EQ(ui::Screen::main().orientation(), c.shown.orientation);
        ASSERT_EQ(screen->cardImageViews.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            // The cards lie at the entries of the orientation the interface actually took.
            EXPECT_EQ(Fixture::placed(*screen->cardImageViews[i]), Fixture::frameOf(shipped.cards, i)) << i;
        }
    }
}

// A phone with the bars shown (a saved spread opens so, a tap brings them): the cards and labels
// lie whole between the question and the tool bar, in landscape and in portrait; with the bars
// hidden again they take the layout's own frames.
TEST(SpreadScreenTest, WithItsBarsShownTheSpreadLiesWholeBetweenThem) {
    const ShippedCase cases[] = {
        {DeviceKind::IPhone4, InterfaceOrientation::LandscapeRight, "Phone4", "Landscape", 304},
        {DeviceKind::IPhone5, InterfaceOrientation::LandscapeRight, "Phone5", "Landscape", 304},
        {DeviceKind::IPhone4, InterfaceOrientation::Portrait, "Phone4", "Portrait", 312},
    };
    for (const ShippedCase& shown : cases) {
        SCOPED_TRACE(std::string(shown.deviceKey) + " " + shown.orientationKey);
        // The question and navBarDisplaying are set before launch, so the first layout already has
        // room to make for the bars.
        const LaunchedShipped launched(shown, shown.orientation, [](RecordingSpreadScreen& screen) {
            screen.userSpread->question = "Will the new job suit me?";
            screen.navBarDisplaying = true;
        });
        ASSERT_TRUE(launched.shipped.spreadTemplate);
        const auto& [fixture, shipped, count, screen, driver] = launched;
        ASSERT_EQ(ui::Screen::main().orientation(), shown.orientation);
        ASSERT_FALSE(screen->bottomToolBar->isHidden());
        ASSERT_FALSE(screen->questionLabel->isHidden());
        // The usable band runs from the bottom of the question label down to the top of the tool
        // bar.
        const double top = screen->questionLabel->frame().maxY();
        const double bottom = screen->bottomToolBar->frame().y();
        const auto drawn = drawnViews(*screen);
        // Two views per position, both of which must fit in the band and within the view's width.
        ASSERT_EQ(drawn.size(), 2 * count);
        for (const auto& view : drawn) {
            const ui::Rect frame = view->frame();
            EXPECT_GE(frame.minY(), top) << view->name() << " " << frame.y();
            EXPECT_LE(frame.maxY(), bottom) << view->name() << " " << frame.maxY();
            EXPECT_GE(frame.minX(), 0);
            EXPECT_LE(frame.maxX(), screen->view()->bounds().width());
        }

        // Once the bars are hidden, each card and label returns to the layout's own frame.
        screen->hideScreenViewControlBars();
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(Fixture::placed(*screen->cardImageViews[i]), Fixture::frameOf(shipped.cards, i)) << i;
            EXPECT_EQ(Fixture::placed(*screen->cardLabels[i]), Fixture::frameOf(shipped.labels, i)) << i;
        }
    }
}

// Full screen, the two small buttons and the credit line of a shared picture cover no card and no
// position's name.
TEST(SpreadScreenTest, WithItsBarsHiddenTheScreensOwnControlsCoverNothingDrawn) {
    const ShippedCase cases[] = {
        {DeviceKind::IPhone4, InterfaceOrientation::Portrait, "Phone4", "Portrait", 312},
        {DeviceKind::IPhone5, InterfaceOrientation::Portrait, "Phone5", "Portrait", 312},
        {DeviceKind::IPhone4, InterfaceOrientation::LandscapeRight, "Phone4", "Landscape", 304},
    };
    for (const ShippedCase& shown : cases) {
        SCOPED_TRACE(std::string(shown.deviceKey) + " " + shown.orientationKey);
        const LaunchedShipped launched(shown, shown.orientation);
        ASSERT_TRUE(launched.shipped.spreadTemplate);
        const auto& [fixture, shipped, count, screen, driver] = launched;
        // With the bars hidden, the small navigation button is visible.
        ASSERT_FALSE(screen->navControlButton->isHidden());
        const auto drawn = drawnViews(*screen);
        ASSERT_EQ(drawn.size(), 2 * count);
        const std::shared_ptr<ui::View> own[] = {screen->navControlButton, screen->labellingOnOffButton,
                                                 screen->copyrightLabel};
        for (const auto& control : own) {
            // Only the origin of each control has to lie inside the view's bounds, not its whole
            // frame.
            EXPECT_TRUE(screen->view()->bounds().contains(control->frame().origin)) << control->name();
            for (const auto& view : drawn) {
                // A control must not overlap any card or position label.
                EXPECT_FALSE(control->frame().intersects(view->frame()))
                    << control->name() << " covers " << view->name() << " at " << view->frame().y();
            }
        }
    }
}

TEST(SpreadScreenTest, NothingIsDrawnOrLaidWithoutALayout) {
    Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
    struct Case {
        unsigned type;
        const char* layout; // nullptr: the template comes from the database
    };
    // The cases are an unknown type looked up in the database, a layout that is a JSON array
    // instead of an object, and layout text that is not complete JSON.
    const Case cases[] = {{4242, nullptr}, {900, "[]"}, {900, "{\"Cards\": "}};
    for (const Case& c : cases) {
        auto spread = drawnSpread(fixture, c.type, 3);
        auto screen = screenFor(spread, c.layout ? fixture.templateWithLayout(c.layout) : nullptr);
        // The background colour and subview count are captured before drawing, so the test can
        // show that drawing changed neither.
        const ui::Color before = screen->view()->backgroundColor();
        const std::size_t ownViews = screen->view()->subviews().size();
        screen->displaySpread(InterfaceOrientation::Portrait);
        EXPECT_EQ(screen->view()->subviews().size(), ownViews) << c.type;
        EXPECT_EQ(screen->view()->backgroundColor(), before);
        // Without a usable layout, the screen reports that even portrait is unsupported.
        EXPECT_FALSE(screen->spreadSupportsView("Portrait"));
    }
}

} // namespace
