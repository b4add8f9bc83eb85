// A screenful of each long list as the device page receives it, on an iPhone 5 in a window of its
// own: the time of the tap that fills the list up to the encoded screen, the screen's JSON, and
// the pictures it sends beside the rows it shows and the size they are drawn at. The lists are
// opened in processes of their own, each a launch of the app on one container, so the first open
// of a launch is as cold as a person meets it.
#include "app/UserDefaults.h"
#include "bench/common/FreshProcess.h"
#include "bench/common/Goals.h"
#include "bench/common/PageAnswer.h"
#include "bench/common/RecordFiles.h"
#include "bench/common/ScratchContainer.h"
#include "bench/common/Timing.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SharedContainerScope.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/FontFamily.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenEncoder.h"
#include "platform/ui/TableView.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"
#include "spreads/screens/AllTimeTrendsViewController.h"
#include "spreads/screens/CurrentTrendingCardsViewController.h"
#include "spreads/screens/SavedSpreadsViewController.h"
#include "spreads/screens/SuperSaveSpreadsViewController.h"
#include "tests/TestPaths.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A year of records in the shared container: 1,000 saved spreads with the load limit on (the store
// holds the newest 100), and the statistics logs of three draws a day.
void writeYearOfRecords() {
    UserDefaults::saveTarotSpreadLimitSavedList(true);
    const foundation::Date now = foundation::Date::now();
    RecordFiles::writeSavedSpreads(foundation::Container::shared().documents() / "TarotSpreads", 1000, 8,
                                   now);
    RecordFiles::writeStatisticsLogs(foundation::Container::shared().documents() / "TarotStats", 3 * 365, 365,
                                     now);
}

// `screen` shown alone in a navigation controller on an iPhone 5, on the container at `root`, with
// the deck registry, the saved spreads and the statistics read from it as a launch reads them, and
// the text family's weights read ahead as the app's launch reads them once its first screen is up:
// a list is opened from screens that measured their text long before.
std::unique_ptr<testing::AppDriver> showAlone(const std::shared_ptr<ui::ViewController>& screen,
                                              const fs::path& root) {
    testing::DriverOptions options;
    options.container = root;
    options.bundle = test_paths::bundleDir();
    options.now = foundation::Date::now();
    auto driver = std::make_unique<testing::AppDriver>(
        std::make_shared<testing::SingleScreenDelegate>(std::make_shared<ui::NavigationController>(screen)),
        options);
    driver->launch();
    ui::FontFamily::system().readAhead();
    TarotDecks::getInstance();
    TarotSpreads::getInstance().reset();
    TarotUserStats::getInstance().reset();
    driver->runUntilIdle();
    return driver;
}

// What a screen costs the page: its encoded tree, the pictures the tree hands out (each once) and
// how much larger than drawn the largest of them is.
struct SentScreen {
    std::size_t jsonBytes = 0;
    std::size_t pictureBytes = 0;
    std::size_t pictures = 0;
    double oversize = 0;
};

class SentScreenReader final {
  public:
    explicit SentScreenReader(const ui::ImageRegistry& registry) : images(registry) {}

    void read(const foundation::Json& node) {
        if (node.is_object()) {
            for (const char* key : {"image", "backgroundImage"}) {
                if (node.contains(key) && node[key].is_string()) {
                    count(node[key].get<std::string>(), node);
                }
            }
        }
        if (node.is_object() || node.is_array()) {
            for (const auto& child : node) {
                read(child);
            }
        }
    }

    SentScreen sent;

  private:
    // How many times more pixels than the picture is drawn with it holds along its closer side: 1
    // for a picture made at its drawn size.
    static double oversizeOf(const ui::Image& image, const foundation::Json& node) {
        const auto& frame = node.value("frame", foundation::Json::array());
        if (frame.size() != 4) {
            return 0;
        }
        const double scale = ui::Screen::main().scale();
        const double drawnWidth = std::ceil(frame[2].get<double>() * scale);
        const double drawnHeight = std::ceil(frame[3].get<double>() * scale);
        if (drawnWidth <= 0 || drawnHeight <= 0) {
            return 0;
        }
        return std::min(image.size().width * image.scale() / drawnWidth,
                        image.size().height * image.scale() / drawnHeight);
    }

    void count(const std::string& id, const foundation::Json& node) {
        const auto image = images.find(std::stoull(id));
        if (!image || !counted.insert(id).second) {
            return;
        }
        sent.pictureBytes += image->data().value_or("").size();
        ++sent.pictures;
        sent.oversize = std::max(sent.oversize, oversizeOf(*image, node));
    }

    const ui::ImageRegistry& images;
    std::set<std::string> counted;
};

SentScreen encodeSent(testing::AppDriver& driver) {
    ui::ImageRegistry images;
    const foundation::Json screen = ui::ScreenEncoder::encode(driver.application(), &images);
    SentScreenReader reader(images);
    reader.read(screen);
    reader.sent.jsonBytes = screen.dump().size();
    return reader.sent;
}

// The rows of `table` that lie, whole or in part, within its visible bounds.
std::size_t rowsOnScreen(const ui::TableView& table) {
    const double top = table.contentOffset().y;
    const double bottom = top + table.bounds().height();
    std::size_t shown = 0;
    for (std::size_t section = 0; section < table.numberOfSections(); ++section) {
        for (std::size_t row = 0; row < table.numberOfRowsInSection(section); ++row) {
            const auto rect = table.rectForRowAtIndexPath({section, row});
            shown += rect.y() < bottom && rect.y() + rect.height() > top ? 1 : 0;
        }
    }
    return shown;
}

// A screenful as sent, with the rows of its list then.
struct Screenful {
    SentScreen sent;
    std::size_t rows = 0;
    std::size_t rowsOnScreen = 0;
};

Screenful screenfulOf(testing::AppDriver& driver, const ui::TableView& table) {
    return {encodeSent(driver), table.numberOfRowsInSection(0), rowsOnScreen(table)};
}

// A screenful as figures a child process hands back, and read back from them.
constexpr std::size_t screenfulFigures = 6;

std::vector<double> figuresOf(const Screenful& screen) {
    return {static_cast<double>(screen.sent.jsonBytes), static_cast<double>(screen.sent.pictureBytes),
            static_cast<double>(screen.sent.pictures),  screen.sent.oversize,
            static_cast<double>(screen.rows),           static_cast<double>(screen.rowsOnScreen)};
}

Screenful screenfulFrom(const double* figures) {
    const auto count = [](double figure) { return static_cast<std::size_t>(figure); };
    return {{count(figures[0]), count(figures[1]), count(figures[2]), figures[3]},
            count(figures[4]),
            count(figures[5])};
}

// The Saved Spreads screen over the newest 100 of 1,000 spreads, opened by turning it from grouped
// to ungrouped and closed by turning it back.
class UngroupedSavedSpreads final {
  public:
    explicit UngroupedSavedSpreads(const fs::path& root)
        : list(std::make_shared<SuperSaveSpreadsViewController>()), driver(showAlone(list, root)) {}

    testing::AppDriver& app() { return *driver; }
    void open() { list->groupingButtonSelected(); }
    const ui::TableView& table() const { return *list->tableView; }
    void close() { list->groupingButtonSelected(); }

  private:
    std::shared_ptr<SuperSaveSpreadsViewController> list;
    std::unique_ptr<testing::AppDriver> driver;
};

// A trends list over a year of draws, made and pushed to open it, popped to close it.
template <class Trends> class TrendsList final {
  public:
    explicit TrendsList(const fs::path& root)
        : holder(std::make_shared<ui::ViewController>()), driver(showAlone(holder, root)) {}

    testing::AppDriver& app() { return *driver; }
    void open() {
        list = std::make_shared<Trends>();
        holder->navigationController()->pushViewController(list, false);
    }
    const ui::TableView& table() const { return *list->tableView; }
    void close() { holder->navigationController()->popViewController(false); }

  private:
    std::shared_ptr<ui::ViewController> holder;
    std::unique_ptr<testing::AppDriver> driver;
    std::shared_ptr<Trends> list;
};

// One launch of the app on the container at `root` that opens its list `opens` times, each time
// from the tap to the screen the page is sent, and closes it after each: the times, then the
// figures of the last screenful.
template <class List> std::vector<double> launchAndOpen(const fs::path& root, int opens) {
    List list(root);
    std::vector<double> figures;
    Screenful screen;
    for (int open = 0; open < opens; ++open) {
        const BenchClock::time_point start = BenchClock::now();
        list.open();
        list.app().runUntilIdle();
        encodeScreenForThePage(list.app());
        figures.push_back(millisecondsSince(start));
        screen = screenfulOf(list.app(), list.table());
        list.close();
        list.app().runUntilIdle();
    }
    const std::vector<double> screenFigures = figuresOf(screen);
    figures.insert(figures.end(), screenFigures.begin(), screenFigures.end());
    return figures;
}

// A list as people meet it, each launch a process of its own on one container with a year of
// records: a first launch opens it once and leaves behind what the app keeps for later launches;
// then each iteration is a later launch that opens the list (cold_ms, goal 8 ms, the wait after
// the tap) and opens it again a few times (ms, goal 8 ms). The screenful: 32 KB of JSON, no more
// pictures than rows on screen, each at its drawn size. first_launch_ms is the first open of the
// first launch, which has nothing kept yet.
template <class List> void measureOpenings(benchmark::State& state, const std::string& name) {
    constexpr int opensPerLaunch = 5;
    // The records go into a folder of this benchmark's own, written in a process of their own so
    // that this one stays untouched; the rows' decks and templates are the built bundle's.
    const testing::TemporaryFolder folder("morvane-saved-lists-bench-" + name);
    const fs::path root = folder.path();
    FreshProcessResult launch = inFreshProcess([&] {
        const testing::SharedContainerScope container(root, test_paths::bundleDir());
        writeYearOfRecords();
        foundation::Preferences::flushAll();
        return std::vector<double>{};
    });
    if (launch.failure.empty()) {
        launch = inFreshProcess([&] { return launchAndOpen<List>(root, 1); });
    }
    if (launch.figures.size() != 1 + screenfulFigures) {
        state.SkipWithError(("the first launch: " + launch.failure).c_str());
        return;
    }
    const double firstLaunch = launch.figures.front();
    std::vector<double> colds;
    std::vector<double> warms;
    Screenful screen;
    for (auto _ : state) {
        launch = inFreshProcess([&] { return launchAndOpen<List>(root, opensPerLaunch); });
        if (launch.figures.size() != opensPerLaunch + screenfulFigures) {
            state.SkipWithError(("a later launch: " + launch.failure).c_str());
            return;
        }
        colds.push_back(launch.figures.front());
        warms.insert(warms.end(), launch.figures.begin() + 1, launch.figures.begin() + opensPerLaunch);
        screen = screenfulFrom(launch.figures.data() + opensPerLaunch);
        state.SetIterationTime(colds.back() / 1000);
    }
    state.counters["first_launch_ms"] = firstLaunch;
    state.counters["picture_kb"] = static_cast<double>(screen.sent.pictureBytes) / 1024;
    state.counters["rows"] = static_cast<double>(screen.rows);
    Goals goals(state);
    goals.add("cold_ms", medianOf(colds), 8);
    goals.add("ms", medianOf(warms), 8);
    goals.add("json_kb", static_cast<double>(screen.sent.jsonBytes) / 1024, 32);
    goals.add("pictures", static_cast<double>(screen.sent.pictures),
              static_cast<double>(screen.rowsOnScreen));
    goals.add("picture_oversize", screen.sent.oversize, 1);
}

void BM_SavedSpreadsUngroupedToggle(benchmark::State& state) {
    measureOpenings<UngroupedSavedSpreads>(state, "toggle");
}
BENCHMARK(BM_SavedSpreadsUngroupedToggle)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_OpenAllTimeTrendList(benchmark::State& state) {
    measureOpenings<TrendsList<AllTimeTrendsViewController>>(state, "all-time");
}
BENCHMARK(BM_OpenAllTimeTrendList)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_OpenLunarCycleTrendList(benchmark::State& state) {
    measureOpenings<TrendsList<CurrentTrendingCardsViewController>>(state, "lunar-cycle");
}
BENCHMARK(BM_OpenLunarCycleTrendList)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Opening the list of every saved spread: the store holds the newest 100 of 1,000, and the list
// builds its rows (question, first card's picture, day). Measured in this process, so registered
// after the benchmarks that fork their launches from it untouched.
void BM_OpenSavedSpreadList(benchmark::State& state) {
    const ScratchContainer container("morvane-saved-lists-bench-spreads", test_paths::bundleDir());
    writeYearOfRecords();
    TarotSpreads& store = TarotSpreads::getInstance().reset();
    foundation::RunLoop::main().runUntilIdle();
    for (auto _ : state) {
        auto list = std::make_shared<SavedSpreadsViewController>();
        list->tarotSpreads = &store;
        list->view();
        list->setUpTableViewData();
        benchmark::DoNotOptimize(list->tableView->numberOfRowsInSection(0));
    }
    state.counters["rows"] = static_cast<double>(store.spreads().size());
    foundation::RunLoop::main().reset();
}
BENCHMARK(BM_OpenSavedSpreadList)->Unit(benchmark::kMillisecond);

} // namespace
