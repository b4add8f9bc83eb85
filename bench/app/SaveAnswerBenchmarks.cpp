#include "bench/common/RecordFiles.h"
#include "bench/common/ScratchContainer.h"
#include "bench/common/Timing.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/RunLoop.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadings.h"
#include "spreads/TarotSpread.h"
#include "spreads/TarotSpreads.h"
#include "tests/TestPaths.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the main thread waits for as a tap or a key changes what is kept: the store's answer, while
// its write-through queue flushes the changes before it to the disk. The changes come as a person
// makes them, one every 10 ms (the pause off the clock), not as fast as the store can take them.
// Counters: the median and the longest answer in microseconds, and the machine's load as the run
// ends.
void timeChanges(benchmark::State& state, const std::function<void(unsigned)>& change) {
    std::vector<double> answers;
    unsigned made = 0;
    for (auto _ : state) {
        const auto start = BenchClock::now();
        change(++made);
        const double milliseconds = millisecondsSince(start);
        state.SetIterationTime(milliseconds / 1000);
        answers.push_back(milliseconds * 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    state.counters["p50_us"] = medianOf(answers);
    state.counters["max_us"] = *std::max_element(answers.begin(), answers.end());
    state.counters["load_1min"] = loadAverage();
}

// A saved spread's notes kept by their Save.
void BM_NotesSave(benchmark::State& state) {
    ScratchContainer container("morvane-save-answer-bench", test_paths::bundleDir());
    RecordFiles::writeSavedSpreads(foundation::Container::shared().documents() / "TarotSpreads", 1, 0,
                                   foundation::Date::now());
    TarotSpreads& store = TarotSpreads::getInstance().reset();
    foundation::RunLoop::main().runUntilIdle();
    if (store.spreads().empty()) {
        state.SkipWithError("the saved spread was not loaded");
        return;
    }
    const auto spread = store.spreads().front();
    timeChanges(state, [&spread](unsigned save) {
        spread->notes = "Notes kept by Save " + std::to_string(save);
        benchmark::DoNotOptimize(TarotSpreads::saveEdits(spread));
    });
    TarotSpreads::waitForWrites();
}
BENCHMARK(BM_NotesSave)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// A key typed in a reply: the unsent reply kept.
void BM_ReplyKey(benchmark::State& state) {
    ScratchContainer container("morvane-save-answer-bench", test_paths::bundleDir());
    const auto folder = TarotReadings::tarotReadingsDirectory();
    const auto reading =
        TarotReading::initWithAttributes({{"id", "12"}, {"status", "3"}, {"package", "Love"}});
    if (!folder || !reading) {
        state.SkipWithError("no reading to reply to");
        return;
    }
    reading->filename = *folder / "12.reading";
    std::string reply;
    timeChanges(state, [&](unsigned) {
        reply = reply.size() < 400 ? reply + "k" : "k";
        reading->keepReply(reply);
    });
    TarotReadings::writeThroughQueue().waitForFlushes();
}
BENCHMARK(BM_ReplyKey)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The passcode changed: the keychain's item replaced.
void BM_PasscodeChange(benchmark::State& state) {
    ScratchContainer container("morvane-save-answer-bench", test_paths::bundleDir());
    auto& keychain = foundation::Keychain::shared();
    keychain.setPassword("com.morvane.account", "email", "reader@morvane.test");
    timeChanges(state, [&keychain](unsigned change) {
        keychain.setPassword("com.morvane.passcode", "passcode", change % 2 == 0 ? "1234" : "5678");
    });
    keychain.writeThroughQueue().waitForFlushes();
}
BENCHMARK(BM_PasscodeChange)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
