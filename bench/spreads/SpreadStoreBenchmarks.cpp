#include "app/UserDefaults.h"
#include "bench/common/BaselineComparison.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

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

// The baseline: the same files read whole and parsed by nlohmann alone.
std::size_t readAndParseWithNlohmann(const std::vector<fs::path>& files) {
    std::size_t objects = 0;
    for (const fs::path& file : files) {
        std::ifstream stream(file, std::ios::binary | std::ios::ate);
        std::string text(static_cast<std::size_t>(stream.tellg()), '\0');
        stream.seekg(0);
        stream.read(text.data(), static_cast<std::streamsize>(text.size()));
        objects += nlohmann::json::parse(text).size();
    }
    return objects;
}

// The files a load with or without the limit reads: all of them, or the 100 newest.
std::vector<fs::path> filesOf(const fs::path& folder, const std::string& extension, bool limitOn) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == extension) {
            names.push_back(entry.path().filename().string());
        }
    }
    if (limitOn && names.size() > TarotSpreads::savedListLimit) {
        std::sort(names.begin(), names.end(), TarotSpreads::isNewerFileName);
        names.resize(TarotSpreads::savedListLimit);
    }
    std::vector<fs::path> files;
    for (const auto& name : names) {
        files.push_back(folder / name);
    }
    return files;
}

// Reading the saved spreads again from the local folder, as a reset of the settings does: the
// files are listed and parsed on the ".initFiles" queue and handed to the main queue. Arguments:
// the number of saved spreads, and whether the limit of 100 loaded spreads is on.
void BM_LoadSavedSpreadsBesideNlohmann(benchmark::State& state) {
    const bool limitOn = state.range(1) != 0;
    freshContainer("spreads");
    UserDefaults::saveTarotSpreadLimitSavedList(limitOn);
    writeSavedSpreads(static_cast<int>(state.range(0)));
    const auto files =
        filesOf(foundation::Container::shared().documents() / "TarotSpreads", ".spread", limitOn);
    TarotSpreads& store = TarotSpreads::getInstance();
    foundation::RunLoop::main().runUntilIdle();
    BaselineComparison comparison(1.3);
    for (auto _ : state) {
        comparison.store([&] {
            store.reset();
            foundation::RunLoop::main().runUntilIdle();
        });
        comparison.baseline([&] { benchmark::DoNotOptimize(readAndParseWithNlohmann(files)); });
        comparison.finishIteration(state);
    }
    comparison.report(state);
    state.counters["loaded"] = static_cast<double>(store.spreads().size());
    foundation::RunLoop::main().reset();
}
BENCHMARK(BM_LoadSavedSpreadsBesideNlohmann)
    ->ArgNames({"spreads", "limit"})
    ->Args({100, 1})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void writeStatisticsLogs(const fs::path& folder, long long firstStamp, int count) {
    fs::create_directories(folder);
    for (long long i = 0; i < count; ++i) {
        std::string stamp = std::to_string(firstStamp + i);
        std::string card = std::to_string(1 + i % 22);
        writeFile(folder / (stamp + ".clog"), R"([{"cardID":")" + card +
                                                  R"(","deckID":"1","suite":"5","suiteID":")" + card +
                                                  R"(","timestamp":")" + stamp + "\"}]");
    }
}

// A load that finds 10,000 logs of a past cycle: each is read and counted, the history is
// written and the logs are deleted. The baseline reads, parses and unlinks the same files.
void BM_FoldStatisticsLogsBesideNlohmann(benchmark::State& state) {
    freshContainer("stats");
    const fs::path folder = foundation::Container::shared().documents() / "TarotStats";
    const auto pastCycle =
        static_cast<long long>(foundation::Date::now().timeIntervalSince1970()) - 90 * 86400;
    TarotUserStats& stats = TarotUserStats::getInstance();
    foundation::RunLoop::main().runUntilIdle();
    BaselineComparison comparison(1.3);
    for (auto _ : state) {
        state.PauseTiming();
        // Without the last fold's history, whose list of folded logs would name these.
        fs::remove(folder / TarotUserStats::historyFileName);
        writeStatisticsLogs(folder, pastCycle, 10000);
        state.ResumeTiming();
        comparison.store([&] {
            stats.reset();
            foundation::RunLoop::main().runUntilIdle();
        });
        state.PauseTiming();
        writeStatisticsLogs(folder, pastCycle, 10000);
        const auto files = filesOf(folder, ".clog", false);
        state.ResumeTiming();
        comparison.baseline([&] {
            benchmark::DoNotOptimize(readAndParseWithNlohmann(files));
            for (const auto& file : files) {
                ::unlink(file.c_str());
            }
        });
        comparison.finishIteration(state);
        benchmark::DoNotOptimize(stats.getAllTimeTrendingCards(0));
    }
    comparison.report(state);
    foundation::RunLoop::main().reset();
}
BENCHMARK(BM_FoldStatisticsLogsBesideNlohmann)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
