#include "tests/spreads/SpreadLayoutFixture.h"

#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "platform/foundation/Container.h"
#include "platform/ui/View.h"
#include "spreads/SpreadTemplate.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace fs = std::filesystem;

SpreadLayoutFixture::SpreadLayoutFixture(ui::DeviceKind device, ui::InterfaceOrientation orientation) {
    ui::Screen::main().configure(device, orientation);
    deckFolder = foundation::Container::shared().documents() / "decks" / "fixture";
    fs::create_directories(deckFolder);
    const fs::path picture = fs::path(MORVANE_TEST_BUNDLE_DIR) / "verso.png";
    fs::copy_file(picture, deckFolder / "face.png");
    fs::copy_file(picture, deckFolder / "back.png");
    deck = std::make_shared<TarotDeck>();
    deck->deckID = 7;
    deck->productID = "com.morvane.fixture";
    deck->directory = deckFolder.string();
}

std::shared_ptr<SpreadTemplate> SpreadLayoutFixture::shippedTemplate(unsigned spreadID) const {
    auto found = SpreadTemplate::initWithDeck(spreadID, deck);
    EXPECT_NE(found, nullptr) << spreadID;
    return found;
}

std::shared_ptr<SpreadTemplate> SpreadLayoutFixture::templateWithLayout(const std::string& layout,
                                                                        unsigned numerType) const {
    auto made = std::make_shared<SpreadTemplate>();
    made->spreadID = 900;
    made->title = "Fixture Spread";
    made->layout = layout;
    made->numerType = numerType;
    made->deck = deck;
    return made;
}

std::shared_ptr<TarotCard> SpreadLayoutFixture::card(unsigned cardID, bool reversed, const std::string& image) const {
    auto made = std::make_shared<TarotCard>();
    made->cardID = cardID;
    made->reversed = reversed;
    made->image = image;
    made->tarotDeck = deck;
    return made;
}

std::size_t SpreadLayoutFixture::depth(const ui::View& screen, const ui::View& view) {
    const auto& views = screen.subviews();
    for (std::size_t at = 0; at < views.size(); ++at) {
        if (views[at].get() == &view) {
            return at;
        }
    }
    ADD_FAILURE() << "not on the screen";
    return views.size();
}

int SpreadLayoutFixture::degrees(const ui::View& view) {
    const long turned = std::lround(view.transform().angle() * 180 / std::numbers::pi);
    return static_cast<int>((turned % 360 + 360) % 360);
}
