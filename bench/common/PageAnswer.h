#pragma once

#include "Timing.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/AppDriver.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/ImageRegistry.h"
#include "platform/ui/ScreenEncoder.h"
#include "platform/web/DeviceControls.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <stdexcept>
#include <string>

// The screen as the device page receives it.
inline void encodeScreenForThePage(testing::AppDriver& driver) {
    ui::ImageRegistry images;
    benchmark::DoNotOptimize(ui::ScreenEncoder::encode(driver.application(), &images).dump());
}

// Milliseconds from a user's action arriving, as the device page sends it, to its answer: the
// action applied on the main loop, the loop's turns that let what it queued run (as the device
// server waits for them), and the new screen encoded. Work left on other queues, and network
// answers, come later. Throws when the app refuses the action.
inline double answeredAsThePage(testing::AppDriver& driver,
                                const std::function<std::string(ui::EventDispatcher&)>& action) {
    const BenchClock::time_point start = BenchClock::now();
    const std::string error = action(driver.events());
    if (!error.empty()) {
        throw std::runtime_error(error);
    }
    auto& loop = foundation::RunLoop::main();
    loop.post([&loop] { loop.post([&loop] { loop.post([&loop] { loop.stop(); }); }); });
    loop.run();
    encodeScreenForThePage(driver);
    return millisecondsSince(start);
}

// A tap on the view named or showing `key`, answered as the page's tap is.
inline double tapAnsweredAsThePage(testing::AppDriver& driver, const std::string& key) {
    const auto view = driver.find(key);
    if (!view) {
        throw std::runtime_error("no view named or showing " + key);
    }
    const foundation::Json tap{{"type", "tap"}, {"id", view->viewID()}};
    return answeredAsThePage(
        driver, [&](ui::EventDispatcher& app) { return web::DeviceControls::dispatch(tap, app); });
}
