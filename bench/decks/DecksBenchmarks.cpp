// The registry's launch build (built-in deck, 20 shop decks, 10 complete user decks) and reading
// every card of a deck, one database open per card as the model does.
#include "../../tests/decks/DeckTestFolder.h"

#include "app/Database.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
// One container with the decks a well-used install would hold.
class Shelf {
public:
    Shelf() {
        const std::filesystem::path builtIn = std::filesystem::path(MORVANE_TEST_BUNDLE_DIR) / "tarotdeck.sqlite";
        for (int i = 0; i < 20; ++i) {
            const std::string productID = "com.shop.deck" + std::to_string(i);
            const auto dir = folder.shopFolder(productID);
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(builtIn, dir / "tarotdeck.sqlite");
            Database db;
            db.openDB((dir / "tarotdeck.sqlite").string());
            auto update = db.openRS("UPDATE meta SET id = ?, productID = ?");
            update->bind(1, 1000 + i);
            update->bind(2, productID);
            update->run();
        }
        for (int i = 0; i < 10; ++i) {
            const auto dir = UserDecks::createUserTarotDeck("User deck " + std::to_string(i));
            UserDecks::prepopulateUserDeck(TarotDecks::loadTarotDeck(*dir));
        }
    }

private:
    DeckTestFolder folder;
};

void BM_BuildRegistryWith31Decks(benchmark::State& state) {
    Shelf shelf;
    for (auto _ : state) {
        TarotDecks decks;
        benchmark::DoNotOptimize(decks.installed().size());
        if (decks.installed().size() != 31) {
            state.SkipWithError("the registry did not find every deck");
        }
    }
}
BENCHMARK(BM_BuildRegistryWith31Decks)->Unit(benchmark::kMillisecond);

void BM_ReadAll78CardsOfADeck(benchmark::State& state) {
    DeckTestFolder folder;
    TarotDecks decks;
    const auto deck = decks.getDeckWithID(1);
    for (auto _ : state) {
        std::size_t read = 0;
        for (unsigned suite = 1; suite <= 5; ++suite) {
            read += TarotDecks::getSuiteOfType(suite, deck).value_or(std::vector<std::shared_ptr<TarotCard>>()).size();
        }
        if (read != 78) {
            state.SkipWithError("a card could not be read");
        }
    }
}
BENCHMARK(BM_ReadAll78CardsOfADeck)->Unit(benchmark::kMillisecond);
} // namespace
