/*
 * Builds the setting each spread layout test runs in, and the helpers that compare drawn views
 * with raw layout JSON. The constructor turns the shared simulated screen, fills a deck folder in
 * the container's documents with two copies of the bundled "verso.png", and binds a deck to that
 * folder. Templates and cards made later all share that deck. shippedEntries reads a shipped
 * layout with the general JSON parser, so the tests check the layout reader against an independent
 * reading. The static helpers measure views by stacking depth, turn and unturned frame, and
 * expectRestacked combines them to check Z ordering.
 */
#include "tests/spreads/SpreadLayoutFixture.h"

#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "platform/foundation/Container.h"
#include "platform/ui/View.h"
#include "spreads/SpreadTemplate.h"
#include "tests/TestPaths.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace fs = std::filesystem;

SpreadLayoutFixture::SpreadLayoutFixture(ui::DeviceKind device, ui::InterfaceOrientation orientation) {
    // Done first, so that anything reading the main screen later in the test sees this device and
    // orientation.
    ui::Screen::main().configure(device, orientation);
    deckFolder = foundation::Container::shared().documents() / "decks" / "fixture";
    fs::create_directories(deckFolder);
    const fs::path picture = fs::path(test_paths::bundleDir()) / "verso.png";
    // copy_file with default options throws when the target already exists, so each fixture needs
    // a deck folder without these two files.
    fs::copy_file(picture, deckFolder / "face.png");
    fs::copy_file(picture, deckFolder / "back.png");
    deck = std::make_shared<TarotDeck>();
    deck->deckID = 7;
    // The preview tests store the chosen card back under this productID.
    deck->productID = "com.morvane.fixture";
    deck->directory = deckFolder.string();
}

std::shared_ptr<SpreadTemplate> SpreadLayoutFixture::shippedTemplate(unsigned spreadID) const {
    auto found = SpreadTemplate::initWithDeck(spreadID, deck);
    // EXPECT rather than ASSERT, so a missing template is recorded but null is still returned, and
    // callers must check it.
    EXPECT_NE(found, nullptr) << spreadID;
    return found;
}

SpreadLayoutFixture::ShippedEntries SpreadLayoutFixture::shippedEntries(const ShippedCase& shipped) const {
    ShippedEntries entries{shippedTemplate(shipped.spreadID), {}, {}, {}};
    // With no template, layout, cards and labels are left as default-constructed Json.
    if (!entries.spreadTemplate) {
        return entries;
    }
    entries.layout = foundation::Json::parse(entries.spreadTemplate->layout);
    // The block is chosen by the case's keys, not by the screen, so a phone landscape case can be
    // pointed at portrait entries.
    entries.cards = entries.layout["Cards"][shipped.deviceKey][shipped.orientationKey];
    entries.labels = entries.layout["Labels"][shipped.deviceKey][shipped.orientationKey];
    // A wrong key pair fails here instead of letting later loops compare nothing.
    EXPECT_FALSE(entries.cards["Coordinates"].empty()) << shipped.spreadID;
    return entries;
}

std::vector<ShippedCase> SpreadLayoutFixture::shippedCases(std::initializer_list<ShippedCase> more) {
    using ui::DeviceKind;
    using ui::InterfaceOrientation;
    // Each row pairs a simulated screen with the keys its entries are read under and a shipped
    // spread ID.
    std::vector<ShippedCase> cases = {
        {DeviceKind::IPhone4, InterfaceOrientation::Portrait, "Phone4", "Portrait", 312},
        {DeviceKind::IPhone5, InterfaceOrientation::Portrait, "Phone5", "Portrait", 312},
        {DeviceKind::IPad, InterfaceOrientation::LandscapeLeft, "Pad", "Landscape", 312},
        {DeviceKind::IPad, InterfaceOrientation::LandscapeRight, "Pad", "Landscape", 303},
        {DeviceKind::IPhone4, InterfaceOrientation::LandscapeLeft, "Phone4", "Landscape", 305},
        {DeviceKind::IPhone5, InterfaceOrientation::LandscapeRight, "Phone5", "Landscape", 338},
    };
    // Extra cases go after the base ones, and duplicates are kept.
    cases.insert(cases.end(), more);
    return cases;
}

std::shared_ptr<SpreadTemplate> SpreadLayoutFixture::templateWithLayout(const std::string& layout,
                                                                        unsigned numerType) const {
    auto made = std::make_shared<SpreadTemplate>();
    // Every hand-made template carries ID 900 and this title, whatever its layout.
    made->spreadID = 900;
    made->title = "Fixture Spread";
    made->layout = layout;
    made->numerType = numerType;
    made->deck = deck;
    return made;
}

std::shared_ptr<TarotCard> SpreadLayoutFixture::card(unsigned cardID, bool reversed,
                                                     const std::string& image) const {
    auto made = std::make_shared<TarotCard>();
    made->cardID = cardID;
    made->reversed = reversed;
    made->image = image;
    made->tarotDeck = deck;
    return made;
}

// Finds the view by pointer identity among the direct subviews only, so index 0 is the back-most
// view.
std::size_t SpreadLayoutFixture::depth(const ui::View& screen, const ui::View& view) {
    const auto& views = screen.subviews();
    for (std::size_t at = 0; at < views.size(); ++at) {
        if (views[at].get() == &view) {
            return at;
        }
    }
    // Returns one past the front, so the comparisons that follow still run after the failure is
    // recorded.
    ADD_FAILURE() << "not on the screen";
    return views.size();
}

int SpreadLayoutFixture::degrees(const ui::View& view) {
    // Radians to whole degrees, rounded to the nearest, so π/2 gives 90.
    const long turned = std::lround(view.transform().angle() * 180 / std::numbers::pi);
    // Folds any turn into 0..359: -90 gives (-90 + 360) % 360 = 270, and 450 gives 90.
    return static_cast<int>((turned % 360 + 360) % 360);
}

// X and Y come from the entry, while width and height are shared by the whole block: {X:10, Y:20}
// with 60x100 gives Rect(10, 20, 60, 100).
ui::Rect SpreadLayoutFixture::frameOf(const foundation::Json& block, std::size_t index) {
    const foundation::Json& entry = block["Coordinates"][index];
    return ui::Rect(foundation::jsonInteger(entry["X"]), foundation::jsonInteger(entry["Y"]),
                    foundation::jsonInteger(block["Dimensions"]["width"]),
                    foundation::jsonInteger(block["Dimensions"]["height"]));
}

// Rebuilds the origin from center minus half the bounds, which ignores the transform: center (40,
// 70) with bounds 60x100 gives Rect(10, 20, 60, 100).
ui::Rect SpreadLayoutFixture::placed(const ui::View& view) {
    return ui::Rect(view.center().x - view.bounds().width() / 2, view.center().y - view.bounds().height() / 2,
                    view.bounds().width(), view.bounds().height());
}

void SpreadLayoutFixture::expectRestacked(const ui::View& screen,
                                          const std::vector<std::shared_ptr<ui::ImageView>>& cards,
                                          const foundation::Json& entries, bool background) {
    // Only positions whose entries name a "Z" are moved by restacking, so only those are checked.
    std::vector<std::size_t> stacked;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].contains("Z")) {
            stacked.push_back(i);
        }
    }
    // Orders those positions by ascending Z value, back-most first.
    std::ranges::sort(stacked, {}, [&](std::size_t i) { return foundation::jsonInteger(entries[i]["Z"]); });
    // A background picture occupies depth 0, which lifts every restacked card up by one.
    const std::size_t base = background ? 1 : 0;
    for (std::size_t rank = 0; rank < stacked.size(); ++rank) {
        // The card with the rank-th lowest Z must sit exactly at base plus rank; cards.at throws
        // if the card list is shorter than the entries.
        EXPECT_EQ(depth(screen, *cards.at(stacked[rank])), base + rank) << "position " << stacked[rank];
    }
}
