// The registry's launch build (built-in deck, 20 shop decks, 10 complete user decks), reading
// every card of a deck, and reading one card beside a raw prepared lookup of its row.
#include "../../tests/decks/DeckTestFolder.h"
#include "app/Database.h"
#include "bench/common/BaselineComparison.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace {
// One container with the decks a well-used install would hold.
class Shelf {
  public:
    // `folder` is made before this body runs, so the shop and user deck folders land in its
    // container.
    Shelf() {
        const std::filesystem::path builtIn =
            std::filesystem::path(test_paths::bundleDir()) / "tarotdeck.sqlite";
        for (int i = 0; i < 20; ++i) {
            const std::string productID = "com.shop.deck" + std::to_string(i);
            const auto dir = folder.shopFolder(productID);
            std::filesystem::create_directories(dir);
            // Each shop deck is a copy of the built-in database.
            std::filesystem::copy_file(builtIn, dir / "tarotdeck.sqlite");
            Database db;
            db.openDB((dir / "tarotdeck.sqlite").string());
            // Setting a distinct id (1000 + i) and product id lets the registry count each copy as
            // its own deck.
            auto update = db.openRS("UPDATE meta SET id = ?, productID = ?");
            update->bind(1, 1000 + i);
            update->bind(2, productID);
            update->run();
        }
        for (int i = 0; i < 10; ++i) {
            // Each user deck is created and then filled with every card, which is what makes it
            // complete.
            const auto dir = UserDecks::createUserTarotDeck("User deck " + std::to_string(i));
            UserDecks::prepopulateUserDeck(TarotDecks::loadTarotDeck(*dir));
        }
    }

  private:
    DeckTestFolder folder;
};

void BM_BuildRegistryWith31Decks(benchmark::State& state) {
    // Only the registry's build is timed: the shelf is made once, outside the loop.
    Shelf shelf;
    for (auto _ : state) {
        // A new registry in each iteration, so every iteration pays the full scan.
        TarotDecks decks;
        benchmark::DoNotOptimize(decks.installed().size());
        // 1 built-in, 20 shop decks and 10 user decks make 31.
        if (decks.installed().size() != 31) {
            state.SkipWithError("the registry did not find every deck");
        }
    }
}
BENCHMARK(BM_BuildRegistryWith31Decks)->Unit(benchmark::kMillisecond);

void BM_ReadAll78CardsOfADeck(benchmark::State& state) {
    DeckTestFolder folder;
    TarotDecks decks;
    // Deck 1 is the built-in deck.
    const auto deck = decks.getDeckWithID(1);
    for (auto _ : state) {
        std::size_t read = 0;
        // Suites 1 to 5 together should give all 78 cards. A suite that cannot be read counts as
        // empty and makes the check fail.
        for (unsigned suite = 1; suite <= 5; ++suite) {
            read += TarotDecks::getSuiteOfType(suite, deck)
                        .value_or(std::vector<std::shared_ptr<TarotCard>>())
                        .size();
        }
        if (read != 78) {
            state.SkipWithError("a card could not be read");
        }
    }
}
BENCHMARK(BM_ReadAll78CardsOfADeck)->Unit(benchmark::kMillisecond);

// The baseline: the card's row looked up with a statement prepared once on an open connection,
// its columns copied out as a card holds them.
class RawCardLookup final {
  public:
    explicit RawCardLookup(const std::string& database) {
        // The database is opened read-only, and the statement is prepared once and reused for
        // every lookup.
        sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM deck WHERE id=?", -1, &statement, nullptr);
    }
    ~RawCardLookup() {
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    RawCardLookup(const RawCardLookup&) = delete;
    RawCardLookup& operator=(const RawCardLookup&) = delete;

    // Binds the id, steps to at most one row and adds up the text length of every column. A null
    // column counts as 0.
    std::size_t read(long long id) {
        std::size_t bytes = 0;
        sqlite3_bind_int64(statement, 1, id);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                // Each column is copied into a `std::string`, as the card model would hold it, so
                // the baseline pays for the copies too.
                std::string copy =
                    text
                        ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                        : std::string();
                bytes += copy.size();
            }
        }
        // Resetting is what lets the next call step the statement again from the start.
        sqlite3_reset(statement);
        return bytes;
    }

  private:
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
};

// Every card of the built-in deck once per iteration, by the model and by the raw lookup.
void BM_ReadOneCardBesideRawLookup(benchmark::State& state) {
    DeckTestFolder folder;
    const auto deck = TarotDecks::loadTarotDeck(test_paths::bundleDir());
    RawCardLookup raw(std::string(test_paths::bundleDir()) + "/tarotdeck.sqlite");
    std::vector<long long> ids;
    for (long long id = 1; id <= 100; ++id) {
        // Ids 1 to 22 and 45 to 100 are kept, 22 + 56 = 78 ids, one for each card of the deck.
        if (id <= 22 || id >= 45) {
            ids.push_back(id);
        }
    }
    // The model may take at most twice as long as the raw lookup.
    BaselineComparison comparison(2.0);
    for (auto _ : state) {
        comparison.store([&] {
            for (long long id : ids) {
                benchmark::DoNotOptimize(TarotCard::initWithCardID(deck, id));
            }
        });
        comparison.baseline([&] {
            for (long long id : ids) {
                benchmark::DoNotOptimize(raw.read(id));
            }
        });
        // The iteration's manual time is the model's time alone. The baseline appears only in the
        // counters.
        comparison.finishIteration(state);
    }
    comparison.report(state);
    // Items are counted at 78 per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(ids.size()));
}
BENCHMARK(BM_ReadOneCardBesideRawLookup)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
