#include "bench/common/ScratchContainer.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "platform/ui/Screen.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/SpreadViewController.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

namespace {

// A drawn Celtic Cross (ten cards, one crossing, a background picture) over the built bundle's
// pictures, every second card reversed.
struct CelticCross {
    std::shared_ptr<SpreadTemplate> spreadTemplate;
    std::shared_ptr<UserSpread> spread;
};

CelticCross drawnCelticCross(ui::DeviceKind device, ui::InterfaceOrientation orientation) {
    // The container holds nothing but preferences: one serves the whole run.
    static const ScratchContainer container("morvane-spreads-layout-bench", test_paths::bundleDir());
    ui::Screen::main().configure(device, orientation);
    auto deck = std::make_shared<TarotDeck>();
    deck->deckID = 1;
    deck->directory = test_paths::bundleDir();
    auto spread = std::make_shared<UserSpread>();
    spread->type = 312;
    spread->deck = deck;
    for (unsigned i = 1; i <= 10; ++i) {
        auto card = std::make_shared<TarotCard>();
        card->cardID = i;
        card->image = (i < 10 ? "major-0" : "major-") + std::to_string(i) + ".png";
        card->reversed = i % 2 == 0;
        card->tarotDeck = deck;
        spread->cards.push_back(card);
    }
    return {SpreadTemplate::initWithDeck(312, deck), spread};
}

std::shared_ptr<SpreadViewController> screenFor(const CelticCross& drawn) {
    auto screen = std::make_shared<SpreadViewController>();
    screen->userSpread = drawn.spread;
    screen->spreadTemplate = drawn.spreadTemplate;
    screen->view();
    return screen;
}

// The first drawing on the iPad: every card, label and the background made and stacked.
void BM_DrawTenCardSpread(benchmark::State& state) {
    const CelticCross drawn = drawnCelticCross(ui::DeviceKind::IPad, ui::InterfaceOrientation::LandscapeLeft);
    for (auto _ : state) {
        auto screen = screenFor(drawn);
        screen->displaySpread(ui::InterfaceOrientation::LandscapeLeft);
        benchmark::DoNotOptimize(screen->cardImageViews.data());
    }
}
BENCHMARK(BM_DrawTenCardSpread);

// Drawing again on a phone, as when the screen appears again: unturned cards are reused.
void BM_RedrawTenCardSpread(benchmark::State& state) {
    const CelticCross drawn = drawnCelticCross(ui::DeviceKind::IPhone5, ui::InterfaceOrientation::Portrait);
    auto screen = screenFor(drawn);
    screen->displaySpread(ui::InterfaceOrientation::Portrait);
    for (auto _ : state) {
        screen->displaySpread(ui::InterfaceOrientation::Portrait);
        benchmark::DoNotOptimize(screen->cardImageViews.data());
    }
}
BENCHMARK(BM_RedrawTenCardSpread);

} // namespace
