#include "app/shell/AppDelegate.h"
#include "app/shell/iPhoneHomeScreenViewController.h"
#include "decks/TarotDecks.h"
#include "platform/testing/AppDriver.h"
#include "platform/ui/ImageRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenEncoder.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

namespace {

ui::DriverOptions iPhoneOptions() {
    ui::DriverOptions options;
    options.bundle = test_paths::bundleDir();
    return options;
}

bool homeShows(ui::AppDriver& driver) {
    const auto front = std::dynamic_pointer_cast<ui::NavigationController>(driver.window().frontController());
    return front && std::dynamic_pointer_cast<iPhoneHomeScreenViewController>(front->topViewController());
}

// From a new app in a fresh container to the home screen encoded as the device page receives it:
// the deck registry, the spread store and the statistics read again as a new process reads them,
// the launch steps, the boot screen's segue and the first screen read. Every iteration is cold.
// Goal: 40 ms.
void BM_StartupToFirstEncodedHomeScreen(benchmark::State& state) {
    for (auto _ : state) {
        auto driver = std::make_unique<ui::AppDriver>(std::make_shared<AppDelegate>(), iPhoneOptions());
        TarotDecks::getInstance().reset();
        TarotSpreads::getInstance().reset();
        TarotUserStats::getInstance().reset();
        driver->launch();
        ui::ImageRegistry images;
        benchmark::DoNotOptimize(ui::ScreenEncoder::encode(driver->application(), &images).dump());
        if (!homeShows(*driver)) {
            state.SkipWithError("the home screen did not come up");
        }
        state.PauseTiming();
        driver.reset();
        state.ResumeTiming();
    }
    state.counters["goal_ms"] = 40;
}
BENCHMARK(BM_StartupToFirstEncodedHomeScreen)->Unit(benchmark::kMillisecond);

// One tap on the home screen as the device page sends it: the event in, the main loop run, the new
// screen encoded out; each iteration is the tap on an entry and the tap on its back button.
void BM_HomeTapRoundTrip(benchmark::State& state) {
    ui::AppDriver driver(std::make_shared<AppDelegate>(), iPhoneOptions());
    driver.launch();
    const auto entry = driver.findByName("tarotButton");
    if (!entry) {
        state.SkipWithError("no home screen");
        return;
    }
    const foundation::Json tapEntry{{"type", "tap"}, {"id", entry->viewID()}};
    ui::ImageRegistry images;
    for (auto _ : state) {
        driver.send(tapEntry);
        benchmark::DoNotOptimize(ui::ScreenEncoder::encode(driver.application(), &images).dump());
        const auto back = driver.findByName("backButton");
        if (!back) {
            state.SkipWithError("the entry's screen has no back button");
            break;
        }
        driver.send({{"type", "tap"}, {"id", back->viewID()}});
        benchmark::DoNotOptimize(ui::ScreenEncoder::encode(driver.application(), &images).dump());
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_HomeTapRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
