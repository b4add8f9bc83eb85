/*
 * Checks the shipped template database as the spread screens read it: the category index, each
 * template's texts and card count, the forecast templates against ForecastTemplates, each layout
 * on five screens, custom background pictures and the bundled sample spread. Layout boxes are
 * built from the JSON layout's X and Y coordinates and its dimensions. Cards are widened for their
 * rotation by cardBox, while labels and numerology buttons use unrotated frames. The Box helpers
 * then test that everything fits its screen and nothing overlaps.
 */
#include "numerology/ForecastTemplates.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/SpreadTemplates.h"
#include "tests/TestPaths.h"
#include "tests/spreads/SpreadTestContainer.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <sstream>

// Checks the shipped template database as the spread screens will read it.
namespace {

using foundation::Json;

// A device and orientation with the screen's size in layout units and the smallest label font size
// allowed there.
struct Screen {
    const char* device;
    const char* orientation;
    double width;
    double height;
    long long minFont;
};

// Five screens: two phones in both orientations and "Pad" in landscape only, the one orientation
// the layout check below requires for it.
const Screen kScreens[] = {
    {"Phone4", "Portrait", 320, 480, 9}, {"Phone4", "Landscape", 480, 320, 9},
    {"Phone5", "Portrait", 320, 568, 9}, {"Phone5", "Landscape", 568, 320, 9},
    {"Pad", "Landscape", 703, 768, 12},
};

// Screen-space edges, with top less than bottom.
struct Box {
    double left, top, right, bottom;
    bool overlaps(const Box& o) const {
        // Strict comparisons, so boxes that only share an edge do not count as overlapping.
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool inside(const Screen& s) const {
        // A box touching the screen's edge still counts as inside.
        return left >= 0 && top >= 0 && right <= s.width && bottom <= s.height;
    }
};

// What a card covers on screen once turned about its centre.
Box cardBox(const Json& entry, double width, double height) {
    // R holds the card's rotation in whole degrees.
    const double radians = foundation::jsonInteger(entry["R"]) * std::numbers::pi / 180;
    // The bounding box of the rotated card. At 90° width and height swap; at 45°, a 60 by 100 card
    // gets a half-width of (0.707·60 + 0.707·100)/2 ≈ 56.6.
    const double halfWidth = (std::abs(std::cos(radians)) * width + std::abs(std::sin(radians)) * height) / 2;
    const double halfHeight =
        (std::abs(std::sin(radians)) * width + std::abs(std::cos(radians)) * height) / 2;
    // X and Y are the unrotated card's top-left corner; turning the card about its centre keeps
    // the centre in place.
    const double cx = foundation::jsonInteger(entry["X"]) + width / 2;
    const double cy = foundation::jsonInteger(entry["Y"]) + height / 2;
    return {cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight};
}

// Unrotated boxes for each coordinate in a block, all sharing the block's single size.
std::vector<Box> frames(const Json& block) {
    const double width = foundation::jsonInteger(block["Dimensions"]["width"]);
    const double height = foundation::jsonInteger(block["Dimensions"]["height"]);
    std::vector<Box> boxes;
    for (const Json& entry : block["Coordinates"]) {
        const double x = foundation::jsonInteger(entry["X"]);
        const double y = foundation::jsonInteger(entry["Y"]);
        boxes.push_back({x, y, x + width, y + height});
    }
    return boxes;
}

// Two cards at the same X and Y that both carry Z lie across each other, so their overlap is
// allowed.
bool isCrossing(const Json& a, const Json& b) {
    return a.contains("Z") && b.contains("Z") && a["X"] == b["X"] && a["Y"] == b["Y"];
}

class SpreadCatalogueTest : public testing::Test {
  protected:
    // Every template in the index, built without a deck; a template that fails to build comes back
    // as nullptr, which the tests assert against.
    std::vector<std::shared_ptr<SpreadTemplate>> allTemplates() const {
        std::vector<std::shared_ptr<SpreadTemplate>> all;
        for (unsigned id : index.templateNameKeys)
            all.push_back(SpreadTemplate::initWithDeck(id, nullptr));
        return all;
    }

    // The container is declared before the index, so it is built first when the fixture is
    // constructed.
    SpreadTestContainer container{SpreadTestContainer::Bundle::Shipped};
    SpreadTemplates index;
};

TEST_F(SpreadCatalogueTest, EveryCategoryOffersTemplatesAndEveryTemplateReads) {
    // The catalogue holds at least 30 templates.
    EXPECT_GE(index.templateNameKeys.size(), 30u);
    ASSERT_FALSE(index.categoryNameKeys.empty());
    for (unsigned category : index.categoryNameKeys) {
        SCOPED_TRACE(category);
        // The category picker lists every category; one without templates would be a dead row.
        ASSERT_EQ(index.categories.count(category), 1u);
        EXPECT_FALSE(index.categories.at(category).empty());
        EXPECT_FALSE(index.getCategoryName(category)->empty());
    }
    // Equal sizes mean every template's category also has a title.
    EXPECT_EQ(index.categories.size(), index.categoryNameKeys.size())
        << "every template's category has a title";
    for (const auto& spread : allTemplates()) {
        ASSERT_NE(spread, nullptr);
        SCOPED_TRACE(spread->title);
        EXPECT_FALSE(spread->title.empty());
        EXPECT_FALSE(spread->description.empty());
        EXPECT_GE(spread->numcards, 1u);
        // Card counts from 1 to 77.
        EXPECT_LT(spread->numcards, 78u);
        // A numerology set-up comes first exactly for the spreads that carry numerology.
        EXPECT_EQ(spread->question == 3, spread->numerType != 0);
        EXPECT_EQ(spread->numerType != 0, spread->numerSequence.has_value());
    }
}

TEST_F(SpreadCatalogueTest, YesOrNoAnswersWithReversedCardsOff) {
    // Reversed cards are off unless the user turns them on, so the answer must come from the suits.
    const auto spread = SpreadTemplate::initWithDeck(304, nullptr);
    ASSERT_NE(spread, nullptr);
    EXPECT_EQ(spread->title, "Yes or No");
    for (const char* suit : {"Cups", "Wands", "Swords", "Pentacles"}) {
        EXPECT_NE(spread->description.find(suit), std::string::npos) << suit;
    }
}

TEST_F(SpreadCatalogueTest, ForecastTemplatesFollowTheForecastTable) {
    for (const ForecastTemplate& forecast : ForecastTemplates::all) {
        SCOPED_TRACE(forecast.spreadID);
        const auto spread = SpreadTemplate::initWithDeck(forecast.spreadID, nullptr);
        ASSERT_NE(spread, nullptr);
        EXPECT_EQ(spread->question, forecast.question);
        EXPECT_EQ(spread->numerType, static_cast<unsigned>(forecast.numerType));
        EXPECT_EQ(spread->numerSequence, ForecastTemplates::sequenceCodes(forecast.numerSequence));
        EXPECT_EQ(spread->numcards, forecast.cards);
    }
    // A template not in the forecast table must not use the forecast question.
    for (const auto& spread : allTemplates()) {
        if (ForecastTemplates::find(spread->spreadID))
            continue;
        EXPECT_NE(spread->question, ForecastTemplates::forecastQuestion)
            << spread->title << " is not a forecast";
    }
}

TEST_F(SpreadCatalogueTest, EveryLayoutFitsItsScreensWithoutOverlaps) {
    for (const auto& spread : allTemplates()) {
        ASSERT_NE(spread, nullptr);
        const auto layout = foundation::parseJson(spread->layout);
        ASSERT_TRUE(layout && layout->is_object()) << spread->title;
        const Json& names = (*layout)["Labels"]["Text"];
        // One label text per card.
        EXPECT_EQ(names.size(), spread->numcards) << spread->title;
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(spread->title + " on " + screen.device + " " + screen.orientation);
            const bool phone = std::string(screen.device) != "Pad";
            // A screen's orientation is offered when its flag in Orientations is non-zero.
            const bool shown = foundation::jsonInteger(foundation::jsonMember(
                                   foundation::jsonMember((*layout)["Orientations"], screen.device),
                                   screen.orientation)) != 0;
            const Json& cards = foundation::jsonMember(
                foundation::jsonMember((*layout)["Cards"], screen.device), screen.orientation);
            // Phones fall back to portrait and the iPad shows only landscape: those must be there.
            if (!phone || std::string(screen.orientation) == "Portrait") {
                EXPECT_TRUE(shown);
            }
            EXPECT_EQ(shown, !cards.is_null())
                << "a landscape layout exactly where the orientation is offered";
            if (!shown)
                continue;

            const Json& labels = (*layout)["Labels"][screen.device][screen.orientation];
            const double cardWidth = foundation::jsonInteger(cards["Dimensions"]["width"]);
            const double cardHeight = foundation::jsonInteger(cards["Dimensions"]["height"]);
            const Json& coordinates = cards["Coordinates"];
            ASSERT_EQ(coordinates.size(), spread->numcards);
            // Labels on this screen must be at least its minimum font size.
            EXPECT_GE(foundation::jsonInteger(labels["Dimensions"]["fontsize"]), screen.minFont);

            std::vector<Box> placed;
            for (const Json& entry : coordinates)
                placed.push_back(cardBox(entry, cardWidth, cardHeight));
            std::vector<Box> texts = frames(labels);
            EXPECT_EQ(texts.size(), spread->numcards);
            // Numerology buttons join the labels as boxes that cards and other labels must avoid.
            if (spread->numerSequence) {
                const Json& numerology = (*layout)["Numerology"][screen.device][screen.orientation];
                const std::vector<Box> buttons = frames(numerology);
                EXPECT_GE(buttons.size(), spread->numerSequence->size()) << "one button per numerology entry";
                texts.insert(texts.end(), buttons.begin(), buttons.end());
            }
            // Each card must fit the screen and avoid the others, except crossing pairs, where the
            // later card in the list must have the higher Z.
            for (std::size_t i = 0; i < placed.size(); ++i) {
                EXPECT_TRUE(placed[i].inside(screen)) << "card " << i;
                for (std::size_t j = i + 1; j < placed.size(); ++j) {
                    if (isCrossing(coordinates[i], coordinates[j])) {
                        EXPECT_LT(coordinates[i]["Z"], coordinates[j]["Z"])
                            << "the crossing card lies on top";
                        continue;
                    }
                    EXPECT_FALSE(placed[i].overlaps(placed[j])) << "cards " << i << " and " << j;
                }
                for (const Box& text : texts)
                    EXPECT_FALSE(placed[i].overlaps(text)) << "card " << i << " covers a label";
            }
            // Labels and buttons must fit the screen and not overlap one another.
            for (std::size_t i = 0; i < texts.size(); ++i) {
                EXPECT_TRUE(texts[i].inside(screen)) << "label " << i;
                for (std::size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(texts[i].overlaps(texts[j])) << i << ", " << j;
            }
        }
    }
}

TEST_F(SpreadCatalogueTest, CustomBackgroundsNameBundledPictures) {
    int withBackground = 0;
    for (const auto& spread : allTemplates()) {
        const auto layout = foundation::parseJson(spread->layout);
        ASSERT_TRUE(layout.has_value());
        const Json& background = (*layout)["Background"];
        if (foundation::jsonInteger(background["Custom"]) == 0)
            continue;
        ++withBackground;
        // Only screens that have a card layout are checked: the picture must exist in the bundle
        // and its frame must fit the screen.
        for (const Screen& screen : kScreens) {
            const Json& block =
                foundation::jsonMember(foundation::jsonMember(background, screen.device), screen.orientation);
            if (foundation::jsonMember((*layout)["Cards"][screen.device], screen.orientation).is_null())
                continue;
            SCOPED_TRACE(spread->title + " on " + screen.device + " " + screen.orientation);
            const std::string image = foundation::jsonText(block["image"]);
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(test_paths::bundleDir()) / image))
                << image;
            const double x = foundation::jsonInteger(block["Coordinates"]["X"]);
            const double y = foundation::jsonInteger(block["Coordinates"]["Y"]);
            const Box frame{x, y, x + foundation::jsonInteger(block["Dimensions"]["width"]),
                            y + foundation::jsonInteger(block["Dimensions"]["height"])};
            EXPECT_TRUE(frame.inside(screen));
        }
    }
    // At least one template uses a custom background, so the check above is not empty.
    EXPECT_GT(withBackground, 0);
}

TEST_F(SpreadCatalogueTest, SampleSpreadIsADrawnCatalogueTemplate) {
    const auto text =
        foundation::FileManager::readFile(std::filesystem::path(test_paths::bundleDir()) / "sample.spread");
    ASSERT_TRUE(text.has_value());
    const auto sample = foundation::parseJson(*text);
    ASSERT_TRUE(sample && sample->is_object());
    const auto spread = SpreadTemplate::initWithDeck(
        static_cast<unsigned>(foundation::jsonInteger((*sample)["type"])), nullptr);
    ASSERT_NE(spread, nullptr);
    EXPECT_EQ(foundation::jsonInteger((*sample)["size"]), spread->numcards);
    EXPECT_EQ(foundation::jsonInteger((*sample)["category"]), spread->category);
    EXPECT_EQ(foundation::jsonText((*sample)["id"]), "1") << "the demonstration spread's web id";
    EXPECT_EQ(foundation::jsonText((*sample)["readings"]), "1") << "it belongs to the sample reading";

    // cards is comma-separated signed IDs, with a minus marking a reversed card.
    std::vector<long long> cards;
    std::stringstream list(foundation::jsonText((*sample)["cards"]));
    for (std::string item; std::getline(list, item, ',');)
        cards.push_back(std::stoll(item));
    EXPECT_EQ(cards.size(), spread->numcards);
    bool anyReversed = false;
    for (long long card : cards) {
        const long long id = std::llabs(card);
        // Every card ID, without its sign, must fall between 1 and 22 or between 45 and 100.
        EXPECT_TRUE((id >= 1 && id <= 22) || (id >= 45 && id <= 100)) << card;
        anyReversed = anyReversed || card < 0;
    }
    // The reversals flag is true exactly when some card is negative.
    EXPECT_EQ(foundation::jsonBool((*sample)["reversals"]), anyReversed);
}

} // namespace
