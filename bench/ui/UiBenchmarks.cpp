/*
 * Builds a screen of 60 rows plus one extra button, launches it through the test app driver, and
 * times two paths on it. One benchmark only encodes the whole screen with ScreenEncoder. The other
 * sends a tap as JSON through EventDispatcher, runs the main run loop until idle, and then
 * encodes. Each benchmark passes one ImageRegistry to every encode in its loop.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/ImageRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenEncoder.h"
#include "platform/ui/ViewController.h"

#include <benchmark/benchmark.h>

using namespace ui;

namespace {

// About 300 views: 60 rows of a container, a label, a button and an image view.
class BusyScreen : public ViewController {
  public:
    // Each row sits at y = row × 40, so row 59 starts at 2360. A row holds a label, a button and a
    // 1-point separator at y 39, just above the next row.
    void viewDidLoad() override {
        for (int row = 0; row < 60; ++row) {
            auto line = std::make_shared<View>(Rect{0, row * 40.0, 320, 40});
            line->layer().cornerRadius = 4;
            auto label = std::make_shared<Label>(Rect{10, 5, 200, 30}, "Row " + std::to_string(row));
            auto button = Button::make(ButtonType::System, {220, 5, 90, 30});
            button->setTitle("Tap");
            // Row buttons add to the same counter as target, though only target is tapped.
            button->addAction(ControlEvent::TouchUpInside, [this](Control&) { ++taps; });
            line->addSubview(label);
            line->addSubview(button);
            line->addSubview(std::make_shared<View>(Rect{0, 39, 320, 1}));
            view()->addSubview(line);
        }
        // Kept as a field so the tap benchmark can address it by its viewID.
        target = Button::make(ButtonType::System, {10, 10, 100, 30});
        view()->addSubview(target);
        target->addAction(ControlEvent::TouchUpInside, [this](Control&) { ++taps; });
    }
    std::shared_ptr<Button> target;
    int taps = 0;
};

void EncodeScreenOf300Views(benchmark::State& state) {
    auto screen = std::make_shared<BusyScreen>();
    testing::AppDriver driver(std::make_shared<testing::SingleScreenDelegate>(screen));
    driver.launch();
    ImageRegistry images;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenEncoder::encode(driver.application(), &images).dump());
}
BENCHMARK(EncodeScreenOf300Views);

// What the server does for a tap: dispatch the event, let the loop run, encode the answer.
void TapRoundTripThroughTheEventPath(benchmark::State& state) {
    auto screen = std::make_shared<BusyScreen>();
    testing::AppDriver driver(std::make_shared<testing::SingleScreenDelegate>(screen));
    driver.launch();
    ImageRegistry images;
    // The tap names its button by viewID, not by a point on the screen.
    foundation::Json tap{{"type", "tap"}, {"id", screen->target->viewID()}};
    EventDispatcher events(driver.application());
    for (auto _ : state) {
        events.dispatch(tap);
        // Runs the work the dispatch queued, so the answer encodes the screen after the tap's
        // action.
        foundation::RunLoop::main().runUntilIdle();
        benchmark::DoNotOptimize(ScreenEncoder::encode(driver.application(), &images).dump());
    }
    // Total taps counted over all iterations.
    state.counters["taps"] = screen->taps;
}
BENCHMARK(TapRoundTripThroughTheEventPath);

} // namespace
