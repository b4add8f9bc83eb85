/*
 * Tests SpreadTemplatePreViewController against shipped and hand-written layouts. showPreview sets
 * the template on a new controller and returns its view. The helpers then find card pictures by
 * image name and match each one to its layout entry by unturned frame and angle, so the checks do
 * not depend on drawing order. The parameterised test runs each shipped case through cards,
 * labels, stacking and the background. The other tests cover card back choice, empty or invalid
 * layouts, duplicate places and what labels need. UserDefaults writes made here persist beyond the
 * call that makes them.
 */
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/screens/SpreadTemplatePreViewController.h"
#include "tests/CaseName.h"
#include "tests/spreads/SpreadLayoutFixture.h"

#include <gtest/gtest.h>

// The template preview: face-down backs and position names where the layout puts them.
namespace {

using foundation::Json;
using foundation::jsonInteger;
using ui::DeviceKind;
using ui::InterfaceOrientation;

using Fixture = SpreadLayoutFixture;

// The template is set before the view is taken, and callers read its subviews straight away.
std::shared_ptr<ui::View> showPreview(const std::shared_ptr<SpreadTemplate>& spreadTemplate) {
    auto preview = std::make_shared<SpreadTemplatePreViewController>();
    preview->setTemplate(spreadTemplate);
    return preview->view();
}

std::vector<std::shared_ptr<ui::ImageView>> picturesNamed(const ui::View& screen, const std::string& name) {
    std::vector<std::shared_ptr<ui::ImageView>> found;
    for (const auto& view : Fixture::subviewsOf<ui::ImageView>(screen)) {
        // Views with no image are skipped rather than compared by name.
        if (view->image() && view->image()->name() == name) {
            found.push_back(view);
        }
    }
    return found;
}

// Card views in position order: a card is the one drawn at its entry's place and turn.
std::vector<std::shared_ptr<ui::ImageView>> cardsInPositionOrder(const ui::View& screen, const Json& block) {
    // Cards are recognised by the bundled "verso.png", which the preview shows when the deck has
    // no usable chosen back.
    auto cards = picturesNamed(screen, "verso.png");
    const Json& entries = block["Coordinates"];
    std::vector<std::shared_ptr<ui::ImageView>> ordered(entries.size());
    for (const auto& card : cards) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The !ordered[i] check lets two cards with the same place and turn fill consecutive
            // entries instead of both claiming the first; break makes each card fill at most one
            // entry.
            if (!ordered[i] && Fixture::placed(*card) == Fixture::frameOf(block, i) &&
                Fixture::degrees(*card) == jsonInteger(entries[i]["R"])) {
                ordered[i] = card;
                break;
            }
        }
    }
    // The count check catches stray pictures; an entry nobody matched stays null for the caller to
    // assert on.
    EXPECT_EQ(cards.size(), entries.size());
    return ordered;
}

class SpreadPreviewShippedTest : public testing::TestWithParam<ShippedCase> {};

// Each shipped case gets its own fixture, so the screen is configured for that case before the
// template is read.
TEST_P(SpreadPreviewShippedTest, DrawsEveryPlaceOfTheLayoutWithItsNameAndStacking) {
    Fixture fixture(GetParam());
    const Fixture::ShippedEntries shipped = fixture.shippedEntries(GetParam());
    ASSERT_TRUE(shipped.spreadTemplate);
    const Json& entries = shipped.cards["Coordinates"];

    const auto screen = showPreview(shipped.spreadTemplate);
    const auto cards = cardsInPositionOrder(*screen, shipped.cards);
    const auto labels = Fixture::subviewsOf<ui::Label>(*screen);
    ASSERT_EQ(labels.size(), entries.size());
    // The preview is display-only, so no buttons are expected.
    EXPECT_TRUE(Fixture::subviewsOf<ui::Button>(*screen).empty());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_TRUE(cards[i]) << "position " << i << " not drawn where the layout puts it";
        EXPECT_FALSE(cards[i]->isUserInteractionEnabled());
        EXPECT_TRUE(cards[i]->gestureRecognizers().empty());
        // Labels are drawn in position order too: the last one lies deepest.
        const auto& label = labels[labels.size() - 1 - i];
        EXPECT_EQ(label->text(), shipped.layout["Labels"]["Text"][i].get<std::string>());
        EXPECT_EQ(Fixture::placed(*label), Fixture::frameOf(shipped.labels, i));
        EXPECT_EQ(label->font().size(), jsonInteger(shipped.labels["Dimensions"]["fontsize"]));
        EXPECT_EQ(label->numberOfLines(), 0);
        EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
        // Cards carrying Z were moved to the back by restacking, so the neighbour ordering below
        // only holds for the rest.
        if (entries[i].contains("Z")) {
            continue;
        }
        // Each unstacked card lies above its own label, and that label lies above the next
        // position's card.
        EXPECT_GT(Fixture::depth(*screen, *cards[i]), Fixture::depth(*screen, *label)) << i;
        if (i + 1 < entries.size() && !entries[i + 1].contains("Z")) {
            EXPECT_GT(Fixture::depth(*screen, *label), Fixture::depth(*screen, *cards[i + 1])) << i;
        }
    }
    // A nonzero Custom means a background picture was drawn at depth 0, which shifts restacked
    // cards up by one.
    const bool background = jsonInteger(shipped.layout["Background"]["Custom"]) != 0;
    Fixture::expectRestacked(*screen, cards, entries, background);
    if (background) {
        // The background must be the back-most subview, with its frame taken from the block's
        // Coordinates and Dimensions.
        const auto picture = std::dynamic_pointer_cast<ui::ImageView>(screen->subviews().front());
        const Json& block = shipped.layout["Background"][GetParam().deviceKey][GetParam().orientationKey];
        ASSERT_TRUE(picture && picture->image());
        EXPECT_EQ(picture->image()->name(), block["image"]);
        EXPECT_EQ(picture->frame(),
                  ui::Rect(jsonInteger(block["Coordinates"]["X"]), jsonInteger(block["Coordinates"]["Y"]),
                           jsonInteger(block["Dimensions"]["width"]),
                           jsonInteger(block["Dimensions"]["height"])));
    }
}

// Spreads 371 and 336 in phone portrait are appended to the base cases.
INSTANTIATE_TEST_SUITE_P(
    ShippedCatalogue, SpreadPreviewShippedTest,
    testing::ValuesIn(Fixture::shippedCases(
        {{DeviceKind::IPhone5, InterfaceOrientation::Portrait, "Phone5", "Portrait", 371},
         {DeviceKind::IPhone4, InterfaceOrientation::Portrait, "Phone4", "Portrait", 336}})),
    test_support::namedByPrinting());

// One card, 60x100 at (10, 40), for Phone5 portrait only, matching the screen the tests below
// configure.
const char* oneCardLayout = R"({"Cards": {"Phone5": {"Portrait": {"Dimensions": {"width": 60, "height": 100},
    "Coordinates": [{"X": 10, "Y": 40}]}}}})";

TEST(SpreadPreviewTest, FaceIsTheDecksChosenBackWhenItsFileLiesInTheDeck) {
    struct Case {
        std::vector<TarotCardBack> backs;
        const char* chosen; // nullptr: none stored
        const char* picture;
    };
    // No stored choice gives verso. For "Crimson", the first back with that name decides: a
    // missing file falls back to verso rather than trying the second Crimson. Unknown names and
    // paths leaving the deck directory also fall back.
    const Case cases[] = {
        {{{1, "Crimson", "back.png"}}, nullptr, "verso.png"},
        {{{1, "Midnight", "face.png"}, {2, "Crimson", "back.png"}}, "Crimson", "back.png"},
        {{{1, "Crimson", "missing.png"}, {2, "Crimson", "back.png"}}, "Crimson", "verso.png"},
        {{{1, "Crimson", "back.png"}}, "Unknown", "verso.png"},
        // The file exists, but the name reaches outside the deck directory.
        {{{1, "Escape", "../fixture/back.png"}}, "Escape", "verso.png"},
        {{{1, "Rooted", "/etc/hostname"}}, "Rooted", "verso.png"},
    };
    for (const Case& c : cases) {
        // A new fixture per case gives each case its own deck folder and backs.
        Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
        fixture.deck->cardBacks = c.backs;
        if (c.chosen) {
            UserDefaults::saveCardBack(c.chosen, fixture.deck->productID);
        }
        const auto screen = showPreview(fixture.templateWithLayout(oneCardLayout));
        const auto cards = Fixture::subviewsOf<ui::ImageView>(*screen);
        ASSERT_EQ(cards.size(), 1u);
        ASSERT_TRUE(cards[0]->image());
        EXPECT_EQ(cards[0]->image()->name(), c.picture) << (c.chosen ? c.chosen : "none");
    }
}

TEST(SpreadPreviewTest, DrawsNothingWithoutATemplateOrALayoutObject) {
    Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
    // A null template and texts that are not JSON objects both leave the preview empty.
    EXPECT_TRUE(showPreview(nullptr)->subviews().empty());
    for (const char* text : {"", "[]", "{\"Cards\""}) {
        const auto screen = showPreview(fixture.templateWithLayout(text));
        EXPECT_TRUE(screen->subviews().empty()) << text;
    }
}

TEST(SpreadPreviewTest, IdenticalPlacesKeepTheirOwnNamesAndLabelsIgnoreThePreference) {
    Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
    // The position label preference is turned off, yet labels are still expected.
    UserDefaults::saveTarotSpreadPositionLabel(false);
    const auto screen = showPreview(fixture.templateWithLayout(R"({
        "Cards": {"Phone5": {"Portrait": {"Dimensions": {"width": 60, "height": 100},
            "Coordinates": [{"X": 10, "Y": 40}, {"X": 10, "Y": 40}, {"X": 90, "Y": 40}]}}},
        "Labels": {"Text": ["First", "Second", "Third"], "Phone5": {"Portrait": {
            "Dimensions": {"width": 60, "height": 20, "fontsize": 10},
            "Coordinates": [{"X": 10, "Y": 150}, {"X": 10, "Y": 180}, {"X": 90, "Y": 150}]}}}})"));
    std::vector<std::pair<std::string, double>> labels;
    for (const auto& label : Fixture::subviewsOf<ui::Label>(*screen)) {
        labels.emplace_back(label->text(), label->frame().y());
    }
    // Labels come back to front in reverse position order, and the duplicate card place does not
    // merge names: "Second" keeps its own Y of 180.
    EXPECT_EQ(labels,
              (std::vector<std::pair<std::string, double>>{{"Third", 150}, {"Second", 180}, {"First", 150}}));
}

TEST(SpreadPreviewTest, LabelsNeedAWidthAPlaceAndAName) {
    const char* cases[] = {
        // No width.
        R"("Labels": {"Text": ["A", "B"], "Phone5": {"Portrait": {
            "Dimensions": {"height": 20, "fontsize": 10},
            "Coordinates": [{"X": 1, "Y": 2}, {"X": 3, "Y": 4}]}}})",
        // One place, two names; one name, two places.
        R"("Labels": {"Text": ["A", "B"], "Phone5": {"Portrait": {"Dimensions": {"width": 5, "height": 20},
            "Coordinates": [{"X": 1, "Y": 2}]}}})",
        R"("Labels": {"Text": ["A"], "Phone5": {"Portrait": {"Dimensions": {"width": 5, "height": 20},
            "Coordinates": [{"X": 1, "Y": 2}, {"X": 3, "Y": 4}]}}})",
    };
    // A label block with no width draws no labels. Otherwise the count is the smaller of names and
    // places: two names over one place gives 1, and one name over two places gives 1.
    const std::size_t expected[] = {0, 1, 1};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Fixture fixture(DeviceKind::IPhone5, InterfaceOrientation::Portrait);
        // The card block has a width of 6 and no height, yet both cards are still drawn, whatever
        // happens to the labels.
        const std::string layout =
            std::string(R"({"Cards": {"Phone5": {"Portrait": {"Dimensions": {"width": 6},
            "Coordinates": [{"X": 10, "Y": 40}, {"X": 90, "Y": 40}]}}}, )") +
            cases[i] + "}";
        const auto screen = showPreview(fixture.templateWithLayout(layout));
        EXPECT_EQ(Fixture::subviewsOf<ui::Label>(*screen).size(), expected[i]) << cases[i];
        EXPECT_EQ(Fixture::subviewsOf<ui::ImageView>(*screen).size(), 2u);
    }
}

} // namespace
