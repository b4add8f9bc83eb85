#include "app/UserDefaults.h"
#include "bench/common/BaselineComparison.h"
#include "bench/common/RecordFiles.h"
#include "bench/common/ScratchContainer.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "spreads/SpreadStoreLinks.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"
#include "tests/TestPaths.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh container of its own per benchmark, over the built bundle (the numerology of the forecast
// spreads): the one before goes as the next benchmark asks for its own, the last as the program ends.
fs::path freshContainer(const std::string& name) {
    const std::string prefix = "morvane-spread-store-bench-" + name;
    // Kept for the run, as a benchmark holds only its folder's path; each call gives it a fresh one.
    static ScratchContainer container(prefix, test_paths::bundleDir());
    container.renew(prefix);
    return container.root();
}

// The whole of a file through plain system calls.
std::string readWhole(const char* path) {
    std::string text;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
        text.resize(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        for (ssize_t count;
             done < text.size() && (count = ::read(fd, text.data() + done, text.size() - done)) > 0;) {
            done += static_cast<std::size_t>(count);
        }
        text.resize(done);
    }
    ::close(fd);
    return text;
}

// The names in `folder` ending in `extension`; with `newest`, only that many, newest first (the
// records' names are their seconds since 1970, all of ten digits).
std::vector<std::string> listFolder(const fs::path& folder, const std::string& extension,
                                    std::size_t newest = 0) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.ends_with(extension)) {
            names.push_back(std::move(name));
        }
    }
    if (newest > 0 && names.size() > newest) {
        std::partial_sort(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(newest), names.end(),
                          std::greater<>());
        names.resize(newest);
    }
    return names;
}

// The baseline: the folder listed, each file read whole by plain system calls and parsed by
// nlohmann alone.
std::size_t listReadAndParse(const fs::path& folder, const std::string& extension, std::size_t newest) {
    std::size_t members = 0;
    for (const std::string& name : listFolder(folder, extension, newest)) {
        const std::string path = (folder / name).string();
        members += nlohmann::json::parse(readWhole(path.c_str())).size();
    }
    return members;
}

// The baseline's reading done where the store does its own: on the store's queue, whose worker
// hands what it read to the main loop; timed until the main loop has it. Both then meet the same
// processor and the same two hand-offs: a run pinned to two processors found one of them slower
// at this work's system calls by half (14 against 20 ms for 1,000 spreads), and whether the main
// thread or the queue's worker had it decided the run's ratio (0.8-1.45).
std::size_t onQueueUntilMain(foundation::DispatchQueue& queue, const std::function<std::size_t()>& work) {
    auto& loop = foundation::RunLoop::main();
    std::size_t members = 0;
    queue.async([&] {
        const std::size_t read = work();
        foundation::DispatchQueue::main([&, read] {
            members = read;
            loop.stop();
        });
    });
    loop.run();
    loop.runUntilIdle();
    return members;
}

// Reading the saved spreads again from the local folder, as a reset of the settings does: the
// files are listed and parsed on the ".initFiles" queue and handed to the main queue. Timed until
// the store holds them on the main thread, where a list shows them: the queue's worker reports the
// end of its block after that, which no screen waits for, so it is waited for off the clock. The
// files are a year of the app's own records: questions, notes on some, the newest few forecast
// spreads. The baseline lists the folder too, and with the limit reads only the newest 100, on the
// same queue.
// Arguments: the number of saved spreads, and whether the limit of 100 loaded spreads is on. Goal:
// 1.3 times the baseline, at every size.
void BM_LoadSavedSpreadsBesideNlohmann(benchmark::State& state) {
    const bool limitOn = state.range(1) != 0;
    freshContainer("spreads");
    UserDefaults::saveTarotSpreadLimitSavedList(limitOn);
    const fs::path folder = foundation::Container::shared().documents() / "TarotSpreads";
    RecordFiles::writeSavedSpreads(folder, static_cast<std::size_t>(state.range(0)), 8,
                                   foundation::Date::now());
    const std::size_t newest = limitOn ? TarotSpreads::savedListLimit : 0;
    // The store as a launch leaves it: built on the ".initFiles" queue and holding these files, so
    // each reset below is a reset of the app and not the first load of a larger folder in a
    // process that held a smaller one (whose heap grows once, which a launch measures).
    TarotSpreads::preloadAtLaunch();
    foundation::RunLoop::main().runUntilIdle();
    TarotSpreads& store = TarotSpreads::getInstance().reset();
    auto& loop = foundation::RunLoop::main();
    loop.runUntilIdle();
    // The store reports its count of saved spreads on the main queue once a load is in.
    SpreadStoreLinks links;
    links.saveNumberTarotSpreadsSaved = [&loop](unsigned) { loop.stop(); };
    SpreadStoreLinks::install(std::move(links));
    BaselineComparison comparison(1.3);
    for (auto _ : state) {
        comparison.store([&] {
            store.reset();
            loop.run();
        });
        loop.runUntilIdle();
        comparison.baseline([&] {
            benchmark::DoNotOptimize(onQueueUntilMain(
                TarotSpreads::initFilesQueue(), [&] { return listReadAndParse(folder, ".spread", newest); }));
        });
        comparison.finishIteration(state);
    }
    comparison.report(state);
    state.counters["loaded"] = static_cast<double>(store.spreads().size());
    SpreadStoreLinks::install({});
    loop.reset();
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

// Runs the main loop from a reset of the statistics until their tables hold draws, as the Trends
// list waits for them; false when they did not within a minute.
bool statisticsLoadedAfterReset(TarotUserStats& stats) {
    auto& loop = foundation::RunLoop::main();
    bool loaded = false;
    const auto observer = foundation::NotificationCenter::defaultCenter().addObserver(
        TarotUserStats::updateNotification, [&](const foundation::Notification&) {
            const auto counted = stats.getAllTimeTrendingCards(0);
            if (counted && !counted->empty()) {
                loaded = true;
                loop.stop();
            }
        });
    loop.postAfter(60, [&loop] { loop.stop(); });
    stats.reset();
    loop.run();
    return loaded;
}

// A load that finds a year of logs from before the current lunar cycle, as the app writes them
// (one per draw, three draws a day, a record per card): each is read and counted, timed until the
// tables reach the main thread, where the Trends list takes them; the history that folds them in is
// written and the folded logs deleted after that, off the clock (the next iteration starts once they
// are). The baseline lists the folder and reads and parses each log, on the statistics' queue. Goal:
// 1.3 times the baseline at the median.
void BM_FoldStatisticsLogsBesideNlohmann(benchmark::State& state) {
    freshContainer("stats");
    const fs::path folder = foundation::Container::shared().documents() / "TarotStats";
    // The newest log a day before the longest lunar cycle began.
    const foundation::Date beforeThisCycle(foundation::Date::now().timeIntervalSince1970() - 31 * 86400.0);
    constexpr std::size_t logs = 3 * 365;
    TarotUserStats& stats = TarotUserStats::getInstance();
    foundation::RunLoop::main().runUntilIdle();
    BaselineComparison comparison(1.3);
    for (auto _ : state) {
        state.PauseTiming();
        // Without the last fold's history, whose list of folded logs would name these.
        fs::remove(folder / TarotUserStats::historyFileName);
        RecordFiles::writeStatisticsLogs(folder, logs, 365, beforeThisCycle);
        state.ResumeTiming();
        bool loaded = false;
        comparison.store([&] { loaded = statisticsLoadedAfterReset(stats); });
        state.PauseTiming();
        foundation::RunLoop::main().runUntilIdle();
        const bool allFolded = listFolder(folder, ".clog").empty();
        RecordFiles::writeStatisticsLogs(folder, logs, 365, beforeThisCycle);
        state.ResumeTiming();
        comparison.baseline([&] {
            benchmark::DoNotOptimize(onQueueUntilMain(TarotUserStats::statsFileHandlerQueue(),
                                                      [&] { return listReadAndParse(folder, ".clog", 0); }));
        });
        comparison.finishIteration(state);
        if (!loaded || !allFolded) {
            state.SkipWithError(loaded ? "the load left logs of past cycles unfolded"
                                       : "the statistics never loaded");
            break;
        }
    }
    comparison.report(state);
    state.counters["logs"] = static_cast<double>(logs);
    foundation::RunLoop::main().reset();
}
BENCHMARK(BM_FoldStatisticsLogsBesideNlohmann)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
