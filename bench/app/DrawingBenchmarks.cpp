#include "app/HelpPopUpViewController.h"
#include "app/shell/AppDelegate.h"
#include "platform/testing/AppDriver.h"
#include "platform/ui/ImageRegistry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenEncoder.h"
#include "spreads/screens/ShuffledDeckViewController.h"
#include "spreads/screens/SpreadViewController.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

namespace {

// The app on an iPhone 5 with the help guides seen, so only the road's screens show.
std::unique_ptr<testing::AppDriver> launchedApp() {
    testing::DriverOptions options;
    options.bundle = test_paths::bundleDir();
    auto driver = std::make_unique<testing::AppDriver>(std::make_shared<AppDelegate>(), options);
    for (const char* page : {"Welcome", "Tarot", "CardPicker", "Spreads", "CardGuide"}) {
        HelpPopUpViewController::setPageHelperHasBeenSeen(page);
    }
    driver->launch();
    return driver;
}

std::shared_ptr<ui::ViewController> topScreen(testing::AppDriver& driver) {
    const auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(driver.window().frontController());
    return navigation ? navigation->topViewController() : nullptr;
}

// From the tarot menu to the card picker of a three-card spread, the deck dealt.
std::shared_ptr<ShuffledDeckViewController> openPicker(testing::AppDriver& driver) {
    driver.selectRow("tarotMenuTable", 0, 0);
    driver.selectRow("categoryPicker", 0, 1);
    driver.selectRow("spreadsTable", 0, 0);
    driver.tap("continueButton");
    driver.advance(3);
    return std::dynamic_pointer_cast<ShuffledDeckViewController>(topScreen(driver));
}

// The next face-down card of the grid.
std::shared_ptr<ui::ImageView> faceDown(const ShuffledDeckViewController& picker) {
    for (const auto& card : picker.cardImgViews) {
        if (card->tag() != 0) {
            return card;
        }
    }
    return nullptr;
}

// One tap on a face-down card of the picker as the device page sends it: the event in, the card
// turned, the new screen encoded out. The spread's last card is left out (the next benchmark).
void BM_PickerTapRoundTrip(benchmark::State& state) {
    auto driver = launchedApp();
    driver->tap("tarotButton");
    auto picker = openPicker(*driver);
    ui::ImageRegistry images;
    for (auto _ : state) {
        if (!picker) {
            state.SkipWithError("the card picker did not come up");
            break;
        }
        const auto card = faceDown(*picker);
        driver->send({{"type", "tap"}, {"id", card->viewID()}});
        benchmark::DoNotOptimize(ui::ScreenEncoder::encode(driver->application(), &images).dump());
        state.PauseTiming();
        if (picker->cardsSelected.size() == 2) {
            // A third card would complete the spread: cancel the reading and start another.
            driver->shake();
            driver->answerAlert("Cancel Reading");
            picker = openPicker(*driver);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PickerTapRoundTrip)->Unit(benchmark::kMicrosecond);

// The last card of a spread tapped: statistics and saving, the spread screen laid out and its
// first screen encoded for the page. Each spread is drawn in an app of its own.
void BM_CompletedSpreadFirstScreen(benchmark::State& state) {
    ui::ImageRegistry images;
    for (auto _ : state) {
        state.PauseTiming();
        auto driver = launchedApp();
        driver->tap("tarotButton");
        if (!openPicker(*driver)) {
            state.SkipWithError("the card picker did not come up");
            break;
        }
        driver->tap("gridCard10");
        driver->tap("gridCard40");
        const auto last = driver->findByName("gridCard70");
        state.ResumeTiming();
        driver->send({{"type", "tap"}, {"id", last->viewID()}});
        benchmark::DoNotOptimize(ui::ScreenEncoder::encode(driver->application(), &images).dump());
        state.PauseTiming();
        if (!std::dynamic_pointer_cast<SpreadViewController>(topScreen(*driver))) {
            state.SkipWithError("the spread screen did not come up");
            break;
        }
        driver.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompletedSpreadFirstScreen)->Unit(benchmark::kMillisecond);

} // namespace
