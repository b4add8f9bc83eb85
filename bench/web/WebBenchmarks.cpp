#include "bench/common/Goals.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/AppDriver.h"
#include "platform/testing/SingleScreenDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/web/DeviceServer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <future>
#include <httplib.h>
#include <vector>

using namespace ui;

namespace {

constexpr int tapsPerRun = 2000;
constexpr double goalMedianMs = 2;
constexpr double goalP99Ms = 8;

// A screen of about a hundred views whose counter a tap changes, so every answer is a new screen.
class CounterRows : public ViewController {
  public:
    void viewDidLoad() override {
        for (int row = 0; row < 30; ++row) {
            auto line = std::make_shared<View>(Rect{0, 60 + row * 14.0, 320, 14});
            line->addSubview(std::make_shared<Label>(Rect{10, 0, 200, 14}, "Row " + std::to_string(row)));
            line->addSubview(std::make_shared<View>(Rect{0, 13, 320, 1}));
            view()->addSubview(line);
        }
        counter = std::make_shared<Label>(Rect{10, 10, 200, 20}, "0");
        view()->addSubview(counter);
        target = Button::make(ButtonType::System, {220, 10, 90, 30});
        target->setTitle("Tap");
        target->addAction(ControlEvent::TouchUpInside,
                          [this](Control&) { counter->setText(std::to_string(++taps)); });
        view()->addSubview(target);
    }
    std::shared_ptr<Label> counter;
    std::shared_ptr<Button> target;
    int taps = 0;
};

// Taps from a client thread while the main loop runs here; the round trip of each, in ms.
std::vector<double> tapRoundTrips(web::DeviceServer& server, std::uint64_t buttonID, bool noDelay) {
    auto client = std::async(std::launch::async, [&] {
        httplib::Client http("127.0.0.1", server.port());
        http.set_keep_alive(true);
        http.set_tcp_nodelay(noDelay);
        httplib::Headers headers{{"X-Morvane-Token", server.token()},
                                 {"Host", "127.0.0.1:" + std::to_string(server.port())}};
        std::string tap = foundation::Json{{"type", "tap"}, {"id", buttonID}}.dump();
        std::vector<double> times;
        for (int i = 0; i < tapsPerRun; ++i) {
            auto start = std::chrono::steady_clock::now();
            auto answer = http.Post("/api/event", headers, tap, "application/json");
            if (!answer || answer->status != 200)
                break;
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        foundation::RunLoop::main().post([] { foundation::RunLoop::main().stop(); });
        return times;
    });
    foundation::RunLoop::main().run();
    return client.get();
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    auto at = values.begin() + static_cast<long>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

// A tap as the device page sends it: a POST over a kept-alive connection, answered with the new
// screen once the main loop has run what the tap queued. Browsers send with TCP_NODELAY; a plain
// client sends headers and body in two writes with Nagle's algorithm on, which only a prompt
// acknowledgement from the server keeps fast.
void TapOverHttpWithAKeepAliveClient(benchmark::State& state, bool noDelay) {
    auto screen = std::make_shared<CounterRows>();
    testing::AppDriver driver(std::make_shared<testing::SingleScreenDelegate>(screen));
    driver.launch();
    web::DeviceServer server(driver.application());
    if (!server.start())
        return state.SkipWithError(("no device page: " + server.startError()).c_str());
    std::vector<double> times;
    for (auto _ : state) {
        auto run = tapRoundTrips(server, screen->target->viewID(), noDelay);
        times.insert(times.end(), run.begin(), run.end());
    }
    if (times.size() != static_cast<std::size_t>(tapsPerRun * state.iterations()))
        return state.SkipWithError("a tap was refused");
    Goals goals(state);
    goals.add("median_ms", percentile(times, 0.5), goalMedianMs);
    goals.add("p99_ms", percentile(times, 0.99), goalP99Ms);
    state.counters["taps"] = static_cast<double>(times.size());
    server.stop();
}
BENCHMARK_CAPTURE(TapOverHttpWithAKeepAliveClient, like_a_browser, true)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TapOverHttpWithAKeepAliveClient, plain_client_with_nagle, false)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
