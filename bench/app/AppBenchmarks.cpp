// The app in this process. The cold launches run each in a process forked from this one, and they
// come first: this process touches the app only in the benchmarks after them.
#include "FullContainer.h"
#include "ServiceStandIn.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/iPhoneHomeScreenViewController.h"
#include "bench/common/FreshProcess.h"
#include "bench/common/Goals.h"
#include "bench/common/PageAnswer.h"
#include "bench/common/Timing.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/services/SandboxStore.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/ImageRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenEncoder.h"
#include "service/ServiceRequest.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool homeShows(testing::AppDriver& driver) {
    const auto front = std::dynamic_pointer_cast<ui::NavigationController>(driver.window().frontController());
    return front && std::dynamic_pointer_cast<iPhoneHomeScreenViewController>(front->topViewController());
}

// The app in this process on `root`, at the real time of day (the container's records are dated
// from it), not launched yet.
std::unique_ptr<testing::AppDriver> appOn(const fs::path& root) {
    testing::DriverOptions options;
    options.container = root;
    options.bundle = test_paths::bundleDir();
    options.now = foundation::Date(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    return std::make_unique<testing::AppDriver>(std::make_shared<AppDelegate>(), options);
}

// The app launched on `root` and left until every queue has finished what the launch gave it.
std::unique_ptr<testing::AppDriver> launchedOn(const fs::path& root) {
    auto driver = appOn(root);
    driver->launch();
    return driver;
}

// Launches the app as the device page meets it: the page's requests for the screen wait on the
// main queue behind what the launch queued there, and the first that finds the home screen takes
// it. What the launch left to its queues and to the idle main loop goes on beside, and nobody
// waits for it.
void launchUntilHomeShows(testing::AppDriver& driver) {
    services::NotificationScheduler::shared().start();
    driver.application().launch();
    auto& loop = foundation::RunLoop::main();
    const BenchClock::time_point start = BenchClock::now();
    std::function<void()> askForTheScreen = [&] {
        // A launch that never gets there is reported by the caller, which finds no home screen.
        if (homeShows(driver) || millisecondsSince(start) > 20000) {
            loop.stop();
            return;
        }
        loop.post(askForTheScreen);
    };
    loop.post(askForTheScreen);
    loop.run();
}

// The full container of a well-used install, made once in a temporary folder of its own, then
// launched twice and left to settle (the first launch writes the day's forecasts, the next shows
// the day's forecast once), each in a process of its own so that this one never touches the app and
// its forks start cold. The failure is empty when it was made.
struct SettledContainer {
    SettledContainer();

    testing::TemporaryFolder folder{"morvane-in-process-full"};
    fs::path root = folder / "container";
    std::string failure;
};

SettledContainer::SettledContainer() {
    failure = inFreshProcess([&] {
                  FullContainer full(root, FullContainer::Contents{});
                  return std::vector<double>{};
              }).failure;
    for (int launch = 0; failure.empty() && launch < 2; ++launch) {
        failure = inFreshProcess([&] {
                      launchedOn(root)->runUntilIdle();
                      return std::vector<double>{};
                  }).failure;
    }
}

// One for the whole run, removed as the program ends.
const SettledContainer& settledFullContainer() {
    static const SettledContainer settled;
    return settled;
}

// From a new app on the full container to the home screen encoded as the device page receives it,
// each iteration in a fresh process: the deck registry and the stores read as a launch reads them,
// the launch steps, the boot screen's segue and the first screen read, while the loads the launch
// leaves to its queues run beside it as in the app. Goal: 40 ms.
void BM_StartupToFirstEncodedHomeScreen(benchmark::State& state) {
    const SettledContainer& container = settledFullContainer();
    if (!container.failure.empty()) {
        state.SkipWithError(("the full container: " + container.failure).c_str());
        return;
    }
    std::vector<double> colds;
    for (auto _ : state) {
        const auto launch = inFreshProcess([&] {
            const BenchClock::time_point start = BenchClock::now();
            auto driver = appOn(container.root);
            launchUntilHomeShows(*driver);
            encodeScreenForThePage(*driver);
            const double elapsed = millisecondsSince(start);
            if (!homeShows(*driver)) {
                throw std::runtime_error("the home screen did not come up");
            }
            return std::vector<double>{elapsed};
        });
        if (launch.figures.size() != 1) {
            state.SkipWithError(launch.failure.c_str());
            return;
        }
        colds.push_back(launch.figures.front());
        state.SetIterationTime(colds.back() / 1000);
    }
    Goals(state).add("home_ms", medianOf(colds), 40);
}
BENCHMARK(BM_StartupToFirstEncodedHomeScreen)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

struct FirstVisit {
    const char* name;
    // The taps that lead to the entry, not measured.
    std::vector<std::string> road;
    std::string entry;
};

// The first visit of a screen in a launch, and a second visit after going back, each from the
// tap on its entry to the screen the page is sent, against the service's stand-in; the first
// visit's settled time runs on until the screen's loads and the service's answers are in. A fresh
// process per iteration. Goal: the first visit answered within 16 ms.
void firstVisit(benchmark::State& state, const FirstVisit& visit) {
    const SettledContainer& container = settledFullContainer();
    const std::string& url = ServiceStandIn::url();
    if (!container.failure.empty() || url.empty()) {
        state.SkipWithError(url.empty() ? "the service's stand-in did not start"
                                        : ("the full container: " + container.failure).c_str());
        return;
    }
    std::vector<double> firsts;
    std::vector<double> seconds;
    std::vector<double> settles;
    for (auto _ : state) {
        const auto visits = inFreshProcess([&] {
            ServiceRequest::setServiceURL(url);
            services::SandboxStore::shared().setServerURL(url + "store/");
            auto driver = launchedOn(container.root);
            for (const auto& key : visit.road) {
                driver->screen();
                if (!driver->tap(key)) {
                    throw std::runtime_error("the tap on " + key + ": " + driver->lastError());
                }
            }
            driver->screen();
            const double first = tapAnsweredAsThePage(*driver, visit.entry);
            const BenchClock::time_point answered = BenchClock::now();
            driver->runUntilIdle();
            const double settled = first + millisecondsSince(answered);
            if (!driver->tap("backButton")) {
                throw std::runtime_error("the tap back from " + visit.entry + ": " + driver->lastError());
            }
            driver->screen();
            const double second = tapAnsweredAsThePage(*driver, visit.entry);
            driver->runUntilIdle();
            return std::vector<double>{first, second, settled};
        });
        if (visits.figures.size() != 3) {
            state.SkipWithError(visits.failure.c_str());
            return;
        }
        firsts.push_back(visits.figures[0]);
        seconds.push_back(visits.figures[1]);
        settles.push_back(visits.figures[2]);
        state.SetIterationTime(firsts.back() / 1000);
    }
    state.counters["second_visit_ms"] = medianOf(seconds);
    state.counters["first_settled_ms"] = medianOf(settles);
    Goals(state).add("first_visit_ms", medianOf(firsts), 16);
}

const bool firstVisitsRegistered = [] {
    const FirstVisit visits[] = {
        {"Forecast", {}, "forecastButton"},
        {"DeckShop", {"tarotButton"}, "Deck Shop"},
        {"Readers", {"tarotButton"}, "Readers"},
    };
    for (const auto& visit : visits) {
        benchmark::RegisterBenchmark((std::string("BM_FirstVisitOf") + visit.name).c_str(), firstVisit, visit)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// One tap on the home screen as the device page sends it: the event in, the main loop run, the new
// screen encoded out; each iteration is the tap on an entry and the tap on its back button.
void BM_HomeTapRoundTrip(benchmark::State& state) {
    testing::DriverOptions options;
    options.bundle = test_paths::bundleDir();
    testing::AppDriver driver(std::make_shared<AppDelegate>(), options);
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
