#include "bench/common/ScratchContainer.h"
#include "spreads/CardPile.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/SpreadTemplates.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

namespace {

// Every benchmark reads the built bundle; the container's own folder only holds preferences, and
// serves the whole run.
void useBuiltBundle() {
    static const ScratchContainer container("morvane-spreads-bench", test_paths::bundleDir());
}

// One template read: an open, a whole-row query and a close, as every spread screen does.
void BM_ReadCelticCross(benchmark::State& state) {
    useBuiltBundle();
    for (auto _ : state)
        benchmark::DoNotOptimize(SpreadTemplate::initWithDeck(312, nullptr));
}
BENCHMARK(BM_ReadCelticCross);

// The category picker's table: one listing query plus one read per template.
void BM_ListForecastCategory(benchmark::State& state) {
    useBuiltBundle();
    for (auto _ : state)
        benchmark::DoNotOptimize(SpreadTemplates::getCategorySpreadTemplates(9, nullptr));
}
BENCHMARK(BM_ListForecastCategory);

// The index the pickers and lists read, built once per process.
void BM_BuildIndex(benchmark::State& state) {
    useBuiltBundle();
    for (auto _ : state) {
        SpreadTemplates index;
        benchmark::DoNotOptimize(index.templateNameKeys.data());
    }
}
BENCHMARK(BM_BuildIndex);

// The card picker shuffles on every layout of its grid.
void BM_ShuffleWithReversals(benchmark::State& state) {
    useBuiltBundle();
    CardPile pile;
    pile.reversed = true;
    for (auto _ : state) {
        pile.shuffledeck(true);
        benchmark::DoNotOptimize(pile.cards.data());
    }
}
BENCHMARK(BM_ShuffleWithReversals);

} // namespace
