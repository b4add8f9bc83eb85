/*
 * Tests SpreadLayoutHelper's device key, SpreadLayout's reading of layout texts into blocks, and
 * SpreadLayoutRenderer's card views and restacking. Each test either configures the shared main
 * screen or parses a literal text, then compares the result with numbers written in the test.
 * Because ui::Screen::main() is shared, a test that depends on it configures it before reading.
 */
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "spreads/SpreadLayout.h"
#include "spreads/screens/SpreadLayoutHelper.h"
#include "spreads/screens/SpreadLayoutRenderer.h"
#include "tests/spreads/SpreadLayoutFixture.h"

#include <gtest/gtest.h>

// Reading layout texts, the device key, and the drawing rules both spread screens share.
namespace {

using ui::DeviceKind;
using ui::InterfaceOrientation;

// The key follows the device alone, so an iPad in portrait still reads "Pad".
TEST(SpreadLayoutHelperTest, DeviceKeyFollowsTheScreenWhicheverWayItIsTurned) {
    struct Case {
        DeviceKind device;
        InterfaceOrientation orientation;
        const char* key;
    };
    const Case cases[] = {
        {DeviceKind::IPhone4, InterfaceOrientation::Portrait, "Phone4"},
        {DeviceKind::IPhone4, InterfaceOrientation::LandscapeLeft, "Phone4"},
        {DeviceKind::IPhone5, InterfaceOrientation::Portrait, "Phone5"},
        {DeviceKind::IPhone5, InterfaceOrientation::LandscapeRight, "Phone5"},
        {DeviceKind::IPad, InterfaceOrientation::LandscapeLeft, "Pad"},
        {DeviceKind::IPad, InterfaceOrientation::Portrait, "Pad"},
    };
    for (const Case& c : cases) {
        // getDeviceTypeKey takes no argument and reads the main screen, so the screen is
        // configured before each query.
        ui::Screen::main().configure(c.device, c.orientation);
        EXPECT_EQ(SpreadLayoutHelper::getDeviceTypeKey(), c.key)
            << ui::Screen::deviceName(c.device) << " " << static_cast<int>(c.orientation);
    }
}

// Raw integers are cast, so 1 and 2 read as Portrait, 3 and 4 as Landscape, and the out-of-range
// values 0 and 9 fall back to Portrait.
TEST(SpreadLayoutTest, OrientationKeys) {
    const std::pair<int, const char*> cases[] = {{1, "Portrait"},  {2, "Portrait"}, {3, "Landscape"},
                                                 {4, "Landscape"}, {0, "Portrait"}, {9, "Portrait"}};
    for (const auto& [orientation, key] : cases) {
        EXPECT_EQ(SpreadLayout::orientationKey(static_cast<InterfaceOrientation>(orientation)), key)
            << orientation;
    }
}

TEST(SpreadLayoutTest, OnlyAJsonObjectIsALayout) {
    // Empty text, an array, a number, a string, truncated text and null are all rejected; only an
    // object, even an empty one, parses.
    for (const char* text : {"", "[1,2]", "42", "\"Cards\"", "{\"Cards\": ", "null"}) {
        EXPECT_FALSE(SpreadLayout::parse(text)) << text;
    }
    EXPECT_TRUE(SpreadLayout::parse("{}"));
}

TEST(SpreadLayoutTest, AbsentKeysReadAsZeroOrEmpty) {
    // The second text has every key present but of the wrong type, and each must read as if
    // absent.
    for (const char* text : {"{}", R"({"Cards": {"Pad": 3}, "Labels": [], "Orientations": {"Pad": null}})"}) {
        const SpreadLayout layout = *SpreadLayout::parse(text);
        const SpreadLayout::Block cards = layout.cards("Pad", "Landscape");
        EXPECT_EQ(cards.width, 0u) << text;
        EXPECT_EQ(cards.height, 0u);
        EXPECT_TRUE(cards.coordinates.empty());
        // frameAt gives an empty optional when the index lies past the coordinates.
        EXPECT_FALSE(cards.frameAt(0));
        EXPECT_TRUE(layout.labels("Pad", "Landscape").coordinates.empty());
        EXPECT_TRUE(layout.positionNames().empty());
        EXPECT_FALSE(layout.numerology("Pad", "Landscape"));
        EXPECT_FALSE(layout.background("Pad", "Landscape"));
        EXPECT_FALSE(layout.supportsView("Pad", "Landscape"));
    }
}

// Width 52.9 truncates to 52, the string "89" reads as 89, and X -4 reads as 0. A missing R reads
// as 0, a null Z as no Z, and a null name as an empty string.
TEST(SpreadLayoutTest, ReadsWholeUnsignedNumbersAndOptionalTurnsAndStacking) {
    const SpreadLayout layout = *SpreadLayout::parse(R"({
        "Orientations": {"Phone5": {"Portrait": 1, "Landscape": 0}},
        "Cards": {"Phone5": {"Portrait": {"Dimensions": {"width": 52.9, "height": "89"},
            "Coordinates": [{"X": 10, "Y": 20}, {"X": -4, "Y": 7, "R": 90, "Z": 2},
                            {"X": 1, "Y": 2, "R": 0, "Z": null}, {"X": 3, "Y": 4, "Z": 0}]}}},
        "Labels": {"Text": ["Past", null, "Future"],
            "Phone5": {"Portrait": {"Dimensions": {"width": 80, "height": 30, "fontsize": 11},
                "Coordinates": [{"X": 5, "Y": 6, "R": 270}]}}}})");
    // Orientations value 1 enables a view and 0 disables it; a device with no entry is
    // unsupported.
    EXPECT_TRUE(layout.supportsView("Phone5", "Portrait"));
    EXPECT_FALSE(layout.supportsView("Phone5", "Landscape"));
    EXPECT_FALSE(layout.supportsView("Phone4", "Portrait"));

    const SpreadLayout::Block cards = layout.cards("Phone5", "Portrait");
    ASSERT_EQ(cards.coordinates.size(), 4u);
    EXPECT_EQ(*cards.frameAt(0), ui::Rect(10, 20, 52, 89));
    // The entry's X of -4 comes back as 0, while its Y of 7 is kept.
    EXPECT_EQ(*cards.frameAt(1), ui::Rect(0, 7, 52, 89));
    EXPECT_EQ(cards.coordinates[0].R, 0u);
    EXPECT_EQ(cards.coordinates[1].R, 90u);
    // A missing or null Z gives no value, but an explicit 0 is kept as a present 0, so "Z": 0
    // still takes part in restacking.
    EXPECT_FALSE(cards.coordinates[0].Z);
    EXPECT_EQ(cards.coordinates[1].Z, 2u);
    EXPECT_FALSE(cards.coordinates[2].Z);
    EXPECT_EQ(cards.coordinates[3].Z, 0u);
    EXPECT_FALSE(cards.frameAt(4));

    const SpreadLayout::Block labels = layout.labels("Phone5", "Portrait");
    EXPECT_EQ(labels.fontsize, 11u);
    EXPECT_EQ(labels.coordinates.at(0).R, 270u);
    // The null name keeps its index as an empty string, so later names stay aligned with their
    // positions.
    EXPECT_EQ(layout.positionNames(), (std::vector<std::string>{"Past", "", "Future"}));
}

// Numerology counts as present only when the block for both the device and the orientation is an
// object, even an empty one; null, a number or another screen gives none.
TEST(SpreadLayoutTest, NumerologyBlockNeedsTheDeviceAndTheOrientation) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"Numerology": {"Pad": {"Landscape": {"Dimensions": {"width": 9}}}}})", true},
        {R"({"Numerology": {"Pad": {"Landscape": {}}}})", true},
        {R"({"Numerology": {"Pad": {"Portrait": {}}}})", false},
        {R"({"Numerology": {"Phone5": {"Landscape": {}}}})", false},
        {R"({"Numerology": {"Pad": {"Landscape": null}}})", false},
        {R"({"Numerology": 1})", false},
    };
    for (const auto& [text, present] : cases) {
        EXPECT_EQ(SpreadLayout::parse(text)->numerology("Pad", "Landscape").has_value(), present) << text;
    }
}

// A background is returned only when "Custom" is nonzero; both Custom 0 and a missing Custom give
// none, even with a full block.
TEST(SpreadLayoutTest, BackgroundOnlyWhenTheLayoutAsksForItsOwn) {
    const char* block = R"("Pad": {"Landscape": {"image": "moonglow.png", "Coordinates": {"X": 40, "Y": 50},
                                                  "Dimensions": {"width": 300, "height": 200}}})";
    EXPECT_FALSE(SpreadLayout::parse(std::string(R"({"Background": {"Custom": 0, )") + block + "}}")
                     ->background("Pad", "Landscape"));
    EXPECT_FALSE(SpreadLayout::parse(std::string(R"({"Background": {)") + block + "}}")
                     ->background("Pad", "Landscape"));

    const SpreadLayout custom =
        *SpreadLayout::parse(std::string(R"({"Background": {"Custom": 1, )") + block + "}}");
    const auto background = custom.background("Pad", "Landscape");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->image, "moonglow.png");
    EXPECT_EQ(background->frame, ui::Rect(40, 50, 300, 200));
    // Asked for but without an entry for this screen: an empty picture at the origin.
    const auto elsewhere = custom.background("Phone4", "Portrait");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->image, "");
    EXPECT_EQ(elsewhere->frame, ui::Rect());
}

// The shown angle is R, plus 180 when reversed, modulo 360: 270 reversed gives 450 % 360 = 90. The
// shadow is (3, 2) at 0, (3, -2) at 90, (-3, -2) at 180 and (-3, 2) at 270, while 45 and 225 keep
// (3, 2). The center of Rect(10, 20, 60, 100) is (40, 70).
TEST(SpreadLayoutRendererTest, TurnAndShadowFollowTheAngleTheCardShows) {
    struct Case {
        unsigned R;
        bool reversed;
        int degrees;
        ui::Size shadow;
    };
    const Case cases[] = {
        {0, false, 0, {3, 2}},      {0, true, 180, {-3, -2}},    {90, false, 90, {3, -2}},
        {90, true, 270, {-3, 2}},   {180, false, 180, {-3, -2}}, {180, true, 0, {3, 2}},
        {270, false, 270, {-3, 2}}, {270, true, 90, {3, -2}},    {45, false, 45, {3, 2}},
        {45, true, 225, {3, 2}},    {360, false, 0, {3, 2}},
    };
    for (const Case& c : cases) {
        auto card =
            SpreadLayoutRenderer::makeCardView(ui::Rect(10, 20, 60, 100), nullptr, c.R, c.reversed, true);
        EXPECT_EQ(SpreadLayoutFixture::degrees(*card), c.degrees) << c.R << " " << c.reversed;
        EXPECT_EQ(card->layer().shadowOffset, c.shadow) << c.R << " " << c.reversed;
        EXPECT_EQ(card->center(), (ui::Point{40, 70}));
        EXPECT_EQ(card->bounds().size, (ui::Size{60, 100}));
    }
}

TEST(SpreadLayoutRendererTest, CornersAreRoundedAndShadowsAreNotCutAway) {
    // Radius steps with card height: 0 and 99 give 2, 100 and 150 give 4, and 200 gives 6.
    const std::pair<unsigned, double> radii[] = {{150, 4}, {99, 2}, {200, 6}, {100, 4}, {0, 2}};
    for (const auto& [height, radius] : radii) {
        EXPECT_EQ(SpreadLayoutRenderer::cornerRadius(height), radius) << height;
    }

    auto plain = SpreadLayoutRenderer::makeCardView(ui::Rect(0, 0, 50, 150), nullptr, 0, false, false);
    EXPECT_EQ(plain->layer().cornerRadius, 4);
    // Without a shadow, masking to bounds clips the rounded corners.
    EXPECT_TRUE(plain->layer().masksToBounds);
    EXPECT_EQ(plain->layer().shadowOpacity, 0);

    auto shaded = SpreadLayoutRenderer::makeCardView(ui::Rect(0, 0, 50, 150), nullptr, 0, false, true);
    EXPECT_EQ(shaded->layer().cornerRadius, 4);
    // With a shadow, masking is off so the shadow outside the bounds is not cut away, and the
    // corner radius is still set.
    EXPECT_FALSE(shaded->layer().masksToBounds);
    EXPECT_EQ(shaded->layer().shadowOpacity, 0.8);
    EXPECT_EQ(shaded->layer().shadowRadius, 3);
    EXPECT_EQ(shaded->layer().shadowColor, ui::Color::blackColor());
    EXPECT_FALSE(shaded->isUserInteractionEnabled());
}

TEST(SpreadLayoutRendererTest, RestackPutsNumberedCardsBeneathTheRestInOrder) {
    auto screen = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 568));
    std::vector<std::shared_ptr<ui::View>> views;
    for (int i = 0; i < 5; ++i) {
        views.push_back(std::make_shared<ui::View>());
        views.back()->setTag(i);
        screen->addSubview(views.back());
    }
    // Card 4 carries 7, card 1 carries 30, card 3 carries 12: back to front 4, 3, 1, then the others.
    SpreadLayoutRenderer::restack(*screen, {{30, views[1]}, {7, views[4]}, {12, views[3]}});
    std::vector<int> order;
    for (const auto& view : screen->subviews()) {
        order.push_back(view->tag());
    }
    // Views without a Z keep their original relative order in front, 0 before 2.
    EXPECT_EQ(order, (std::vector<int>{4, 3, 1, 0, 2}));
}

} // namespace
