#include "app/UserDefaults.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewEncoder.h"
#include "spreads/AllTimeTrendsViewController.h"
#include "spreads/SavedSpreadsViewController.h"
#include "spreads/SuperSaveSpreadsViewController.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A container of its own per benchmark over the built bundle (decks and templates for the rows).
void freshContainer(const std::string& name) {
    const fs::path root = fs::temp_directory_path() / ("morvane-saved-lists-bench-" + name);
    fs::remove_all(root);
    foundation::Container::setShared(root, test_paths::bundleDir());
    foundation::Preferences::resetAll();
    ui::Screen::main().configure(ui::DeviceKind::IPhone5, ui::InterfaceOrientation::Portrait);
}

// Plain writes: setting up thousands of files needs no crash safety.
void writeFile(const fs::path& file, const std::string& contents) {
    std::ofstream(file) << contents;
}

// What a screenful of a list costs the page: the encoded tree and the pictures of its rows.
struct SentScreen {
    std::size_t jsonBytes = 0;
    std::size_t pictureBytes = 0;
    std::size_t pictures = 0;
};

SentScreen sent(ui::TableView& table, const ui::View& root) {
    SentScreen screen;
    screen.jsonBytes = ui::ViewEncoder().encodeTree(root).dump().size();
    for (std::size_t row = 0; row < table.numberOfRowsInSection(0); ++row) {
        const auto cell = table.cellForRowAtIndexPath({0, row});
        const auto image = cell ? cell->imageView()->image() : nullptr;
        if (image) {
            screen.pictureBytes += image->data().value_or("").size();
            ++screen.pictures;
        }
    }
    return screen;
}

void reportScreen(benchmark::State& state, const SentScreen& screen, double goalMs, double goalKb) {
    state.counters["json_kb"] = static_cast<double>(screen.jsonBytes) / 1024;
    state.counters["picture_kb"] = static_cast<double>(screen.pictureBytes) / 1024;
    state.counters["pictures"] = static_cast<double>(screen.pictures);
    state.counters["goal_ms"] = goalMs;
    state.counters["goal_json_kb"] = goalKb;
}

// Opening the list of every saved spread with 1,000 in storage and the load limit on: the store
// holds the newest 100, and the list builds its rows (question, first card's picture, day).
void BM_OpenSavedSpreadList(benchmark::State& state) {
    freshContainer("spreads");
    UserDefaults::saveTarotSpreadLimitSavedList(true);
    const fs::path folder = foundation::Container::shared().documents() / "TarotSpreads";
    fs::create_directories(folder);
    for (int i = 0; i < 1000; ++i) {
        foundation::Date created(1400000000.0 + i * 3600.0);
        writeFile(
            folder / TarotSpreads::fileNameForSpread(created),
            R"({"deck":1,"type":312,"size":10,"cards":"18,-77,4,89,20,52,71,-98,19,22","reversals":true,)"
            R"("category":3,"question":"Where is my creative work taking me this year?","created":")" +
                TarotSpreads::recordDateText(created) + R"(","edited":")" +
                TarotSpreads::recordDateText(created) + "\"}");
    }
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
// up to the tree the page is sent. Goal: 8 ms and 32 KB, the pictures of the rows on screen at
// the size they are drawn. The first turn makes the pictures (cold_ms); later turns reuse them.
void BM_SavedSpreadsUngroupedToggle(benchmark::State& state) {
    freshContainer("toggle");
    UserDefaults::saveTarotSpreadLimitSavedList(true);
    const fs::path folder = foundation::Container::shared().documents() / "TarotSpreads";
    fs::create_directories(folder);
    for (int i = 0; i < 1000; ++i) {
        foundation::Date created(1400000000.0 + i * 3600.0);
        writeFile(folder / TarotSpreads::fileNameForSpread(created),
                  R"({"deck":1,"type":312,"size":10,"cards":")" + std::to_string(1 + i % 78) +
                      R"(,-77,4,89,20,52,71,-98,19,22","reversals":true,"category":3,"question":"Where is my )"
                      R"(creative work taking me this year?","created":")" +
                      TarotSpreads::recordDateText(created) + R"(","edited":")" +
                      TarotSpreads::recordDateText(created) + "\"}");
    }
    TarotSpreads& store = TarotSpreads::getInstance().reset();
    foundation::RunLoop::main().runUntilIdle();
    auto list = std::make_shared<SuperSaveSpreadsViewController>();
    list->tarotSpreads = &store;
    list->view();
    list->setUpTableViewData();
    SentScreen screen;
    double cold = -1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        list->groupingButtonSelected();
        screen = sent(*list->tableView, *list->view());
        if (cold < 0) {
            cold = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        state.PauseTiming();
        list->groupingButtonSelected();
        state.ResumeTiming();
    }
    reportScreen(state, screen, 8, 32);
    state.counters["cold_ms"] = cold;
    state.counters["rows"] = static_cast<double>(store.spreads().size());
    foundation::RunLoop::main().reset();
}
BENCHMARK(BM_SavedSpreadsUngroupedToggle)->Unit(benchmark::kMillisecond);

// The all-time trend list over a year of draws (a ten-card spread a day), folded into the history
// at load: the query and the rows of the 78 cards.
void BM_OpenAllTimeTrendList(benchmark::State& state) {
    freshContainer("stats");
    const fs::path folder = foundation::Container::shared().documents() / "TarotStats";
    fs::create_directories(folder);
    const auto now = static_cast<long long>(foundation::Date::now().timeIntervalSince1970());
    for (long long day = 0; day < 365; ++day) {
        const long long stamp = now - day * 86400;
        std::string records = "[";
        for (long long card = 0; card < 10; ++card) {
            const long long id = 1 + (day * 7 + card * 3) % 22;
            records += std::string(card ? "," : "") + R"({"cardID":")" + std::to_string(id) +
                       R"(","deckID":"1","suite":"5","suiteID":")" + std::to_string(id) +
                       R"(","timestamp":")" + std::to_string(stamp) + "\"}";
        }
        writeFile(folder / (std::to_string(stamp) + ".clog"), records + "]");
    }
    TarotUserStats& stats = TarotUserStats::getInstance().reset();
    foundation::RunLoop::main().runUntilIdle();
    SentScreen screen;
    for (auto _ : state) {
        auto list = std::make_shared<AllTimeTrendsViewController>();
        list->userStats = &stats;
        list->view();
        list->cardStatsChange();
        screen = sent(*list->tableView, *list->view());
    }
    // Goal: the toggle's, 8 ms and 32 KB with the pictures of the rows on screen at drawn size.
    reportScreen(state, screen, 8, 32);
    state.counters["rows"] =
        static_cast<double>(stats.getAllTimeTrendingCards(0).value_or(std::vector<TarotCardStats>()).size());
    foundation::RunLoop::main().reset();
}
BENCHMARK(BM_OpenAllTimeTrendList)->Unit(benchmark::kMillisecond);

} // namespace
