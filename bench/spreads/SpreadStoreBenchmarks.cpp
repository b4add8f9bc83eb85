#include "app/UserDefaults.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A container of its own per benchmark, emptied first; the bundle is not needed.
fs::path freshContainer(const std::string& name) {
    const fs::path root = fs::temp_directory_path() / ("morvane-spread-store-bench-" + name);
    fs::remove_all(root);
    foundation::Container::setShared(root, root / "Morvane.bundle");
    foundation::Preferences::resetAll();
    return root;
}

// Plain writes: setting up thousands of files needs no crash safety.
void writeFile(const fs::path& file, const std::string& contents) {
    std::ofstream(file) << contents;
}

void writeSavedSpreads(int count) {
    const fs::path folder = foundation::Container::shared().documents() / "TarotSpreads";
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        foundation::Date created(1400000000.0 + i * 3600.0);
        std::string record =
            R"({"id":"","reference":"","deck":1,"type":312,"size":10,"cards":"18,-77,4,89,20,52,71,-98,19,22",)"
            R"("reversals":true,"category":3,"question":"Where is my creative work taking me this year?",)"
            R"("notes":"","numerology":"","timescale":"","readings":"","created":")" +
            TarotSpreads::recordDateText(created) + R"(","edited":")" +
            TarotSpreads::recordDateText(created) + "\"}";
        writeFile(folder / TarotSpreads::fileNameForSpread(created), record);
    }
}

// Reading the saved spreads again from the local folder, as a reset of the settings does: the
// files are listed and parsed on the ".initFiles" queue and handed to the main queue.
void BM_LoadSavedSpreads(benchmark::State& state) {
    freshContainer("spreads");
    UserDefaults::saveTarotSpreadLimitSavedList(true);
    writeSavedSpreads(static_cast<int>(state.range(0)));
    TarotSpreads& store = TarotSpreads::getInstance();
    for (auto _ : state) {
        store.reset();
        foundation::RunLoop::main().runUntilIdle();
        benchmark::DoNotOptimize(store.spreads().size());
    }
    state.counters["loaded"] = static_cast<double>(store.spreads().size());
    foundation::RunLoop::main().reset();
}
BENCHMARK(BM_LoadSavedSpreads)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A load that finds 10,000 logs of a past cycle: each is read and counted, the history is
// written and the logs are deleted.
void BM_FoldStatisticsLogs(benchmark::State& state) {
    freshContainer("stats");
    const fs::path folder = foundation::Container::shared().documents() / "TarotStats";
    const auto pastCycle =
        static_cast<long long>(foundation::Date::now().timeIntervalSince1970()) - 90 * 86400;
    TarotUserStats& stats = TarotUserStats::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        fs::create_directories(folder);
        for (long long i = 0; i < 10000; ++i) {
            std::string stamp = std::to_string(pastCycle + i);
            std::string card = std::to_string(1 + i % 22);
            writeFile(folder / (stamp + ".clog"), R"([{"cardID":")" + card +
                                                      R"(","deckID":"1","suite":"5","suiteID":")" + card +
                                                      R"(","timestamp":")" + stamp + "\"}]");
        }
        state.ResumeTiming();
        stats.reset();
        foundation::RunLoop::main().runUntilIdle();
        benchmark::DoNotOptimize(stats.getAllTimeTrendingCards(0));
    }
    foundation::RunLoop::main().reset();
}
BENCHMARK(BM_FoldStatisticsLogs)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
