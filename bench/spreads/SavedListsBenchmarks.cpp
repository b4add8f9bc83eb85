// A screenful of each long list as the device page receives it, on an iPhone 5 in a window of its
// own: the time of the tap that fills the list up to the encoded screen, the screen's JSON, and
// the pictures it sends beside the rows it shows and the size they are drawn at.
#include "app/UserDefaults.h"
#include "bench/common/Goals.h"
#include "bench/common/PageAnswer.h"
#include "bench/common/RecordFiles.h"
#include "bench/common/Timing.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenEncoder.h"
#include "platform/ui/TableView.h"
#include "spreads/AllTimeTrendsViewController.h"
#include "spreads/CurrentTrendingCardsViewController.h"
#include "spreads/SavedSpreadsViewController.h"
#include "spreads/SuperSaveSpreadsViewController.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"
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

// A fresh container over the built bundle (decks and templates for the rows) holding a year of
// records: 1,000 saved spreads with the load limit on (the store holds the newest 100), and the
// statistics logs of three draws a day.
fs::path yearOfRecords(const std::string& name) {
    const fs::path root = fs::temp_directory_path() / ("morvane-saved-lists-bench-" + name);
    fs::remove_all(root);
    foundation::Container::setShared(root, test_paths::bundleDir());
    foundation::Preferences::resetAll();
    UserDefaults::saveTarotSpreadLimitSavedList(true);
    const foundation::Date now = foundation::Date::now();
    RecordFiles::writeSavedSpreads(foundation::Container::shared().documents() / "TarotSpreads", 1000, 8, now);
    RecordFiles::writeStatisticsLogs(foundation::Container::shared().documents() / "TarotStats", 3 * 365, 365, now);
    return root;
}

// `screen` shown alone in a navigation controller on an iPhone 5, on the container at `root`, with
// the deck registry, the saved spreads and the statistics read from it as a launch reads them.
std::unique_ptr<ui::AppDriver> showAlone(const std::shared_ptr<ui::ViewController>& screen, const fs::path& root) {
    ui::DriverOptions options;
    options.container = root;
    options.bundle = test_paths::bundleDir();
    options.now = foundation::Date::now();
    auto driver = std::make_unique<ui::AppDriver>(
        std::make_shared<ui::SingleScreenDelegate>(std::make_shared<ui::NavigationController>(screen)), options);
    driver->launch();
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

SentScreen encodeSent(ui::AppDriver& driver) {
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

Screenful screenfulOf(ui::AppDriver& driver, const ui::TableView& table) {
    return {encodeSent(driver), table.numberOfRowsInSection(0), rowsOnScreen(table)};
}

// The figures of a screenful beside their goals: 8 ms from the tap to the encoded screen, for the
// first time in the process (cold_ms, which makes the pictures) and at the median; 32 KB of JSON,
// no more pictures than rows on screen, each at its drawn size.
void reportScreen(benchmark::State& state, const Screenful& screen, const std::vector<double>& times) {
    state.counters["picture_kb"] = static_cast<double>(screen.sent.pictureBytes) / 1024;
    state.counters["rows"] = static_cast<double>(screen.rows);
    Goals goals(state);
    goals.add("cold_ms", times.empty() ? 0 : times.front(), 8);
    goals.add("ms", medianOf(times), 8);
    goals.add("json_kb", static_cast<double>(screen.sent.jsonBytes) / 1024, 32);
    goals.add("pictures", static_cast<double>(screen.sent.pictures), static_cast<double>(screen.rowsOnScreen));
    goals.add("picture_oversize", screen.sent.oversize, 1);
}

// Opening the list of every saved spread: the store holds the newest 100 of 1,000, and the list
// builds its rows (question, first card's picture, day).
void BM_OpenSavedSpreadList(benchmark::State& state) {
    const fs::path root = yearOfRecords("spreads");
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

// The Saved Spreads screen turned from grouped to ungrouped over the newest 100 of 1,000 spreads,
// from the tap to the screen the page is sent; each iteration turns it back untimed.
void BM_SavedSpreadsUngroupedToggle(benchmark::State& state) {
    const fs::path root = yearOfRecords("toggle");
    auto list = std::make_shared<SuperSaveSpreadsViewController>();
    auto driver = showAlone(list, root);
    Screenful screen;
    std::vector<double> times;
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        list->groupingButtonSelected();
        driver->runUntilIdle();
        encodeScreenForThePage(*driver);
        times.push_back(millisecondsSince(start));
        state.SetIterationTime(times.back() / 1000);
        screen = screenfulOf(*driver, *list->tableView);
        list->groupingButtonSelected();
        driver->runUntilIdle();
    }
    reportScreen(state, screen, times);
}
BENCHMARK(BM_SavedSpreadsUngroupedToggle)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// A trends list opened over a year of draws, from its making to the screen the page is sent.
template <class Trends> void openTrends(benchmark::State& state, const std::string& name) {
    const fs::path root = yearOfRecords(name);
    auto holder = std::make_shared<ui::ViewController>();
    auto driver = showAlone(holder, root);
    const auto navigation = holder->navigationController();
    Screenful screen;
    std::vector<double> times;
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        const auto list = std::make_shared<Trends>();
        navigation->pushViewController(list, false);
        driver->runUntilIdle();
        encodeScreenForThePage(*driver);
        times.push_back(millisecondsSince(start));
        state.SetIterationTime(times.back() / 1000);
        screen = screenfulOf(*driver, *list->tableView);
        navigation->popViewController(false);
        driver->runUntilIdle();
    }
    reportScreen(state, screen, times);
}

void BM_OpenAllTimeTrendList(benchmark::State& state) {
    openTrends<AllTimeTrendsViewController>(state, "all-time");
}
BENCHMARK(BM_OpenAllTimeTrendList)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_OpenLunarCycleTrendList(benchmark::State& state) {
    openTrends<CurrentTrendingCardsViewController>(state, "lunar-cycle");
}
BENCHMARK(BM_OpenLunarCycleTrendList)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace
