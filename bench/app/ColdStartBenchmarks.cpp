// The app as a user meets it, one fresh process per iteration: from starting `morvane` on a full
// container to the first home screen served on its device page, then five screens visited as the
// page sends taps, then from the stop signal to the end of the process. In the same iteration the
// `device_page_demo` is started and stopped alike, the baseline of the start. Nothing is kept
// across iterations but the container on disk.
#include "FullContainer.h"

#include "bench/common/ChildProgram.h"
#include "bench/common/Goals.h"
#include "bench/common/Timing.h"

#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char token[] = "coldstart";
// Longer than any launch takes on a loaded machine, short of a hang.
constexpr double patienceMilliseconds = 20000;

fs::path programsFolder() {
    return FullContainer::bundle().parent_path();
}

// The built app, or the one MORVANE_APP names (to compare two builds on one container).
std::string appPath() {
    const char* other = std::getenv("MORVANE_APP");
    return other && *other ? other : (programsFolder() / "morvane").string();
}

// The body of one request on a connection of its own; empty when the request fails.
std::string request(int port, const std::string& method, const std::string& target, const std::string& body = "") {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return "";
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string head = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                 "\r\nX-Morvane-Token: " + token + "\r\nContent-Type: application/json" +
                                 "\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body;
        if (::send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size())) {
            char buffer[65536];
            for (ssize_t count; (count = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
                response.append(buffer, static_cast<std::size_t>(count));
            }
        }
    }
    ::close(fd);
    const auto bodyStart = response.find("\r\n\r\n");
    return bodyStart == std::string::npos ? "" : response.substr(bodyStart + 4);
}

std::string screenOf(int port) {
    return request(port, "GET", "/api/screen");
}

// The id of the first view in an encoded screen named, or showing the text or title, `key`.
std::optional<long long> viewID(const nlohmann::json& node, const std::string& key) {
    if (node.is_object()) {
        for (const char* field : {"name", "text", "title"}) {
            if (node.value(field, "") == key && node.contains("id")) {
                return node["id"].get<long long>();
            }
        }
    }
    if (node.is_object() || node.is_array()) {
        for (const auto& child : node) {
            if (const auto found = viewID(child, key)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

// A running program serving a device page, from its start.
struct Served {
    std::unique_ptr<ChildProgram> program;
    int port = 0;
    BenchClock::time_point started;
};

// Starts `arguments` and reads the port of the device page from the address it prints.
std::optional<Served> serve(std::vector<std::string> arguments) {
    Served served;
    served.started = BenchClock::now();
    arguments.insert(arguments.end(), {"--port", "0", "--token", token});
    served.program = std::make_unique<ChildProgram>(arguments);
    const auto rest = served.program->printedAfter("Device page: http://127.0.0.1:");
    if (!rest || (served.port = std::atoi(rest->c_str())) <= 0) {
        return std::nullopt;
    }
    return served;
}

// Polls the screen until `shows` holds; false after the patience runs out.
bool waitForScreen(const Served& served, const std::function<bool(const std::string&)>& shows) {
    const BenchClock::time_point start = BenchClock::now();
    while (!shows(screenOf(served.port))) {
        if (millisecondsSince(start) > patienceMilliseconds) {
            return false;
        }
        ::usleep(1000);
    }
    return true;
}

bool contains(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
}

bool showsHome(const std::string& screen) {
    return contains(screen, "\"tarotButton\"") && !contains(screen, "\"backButton\"");
}

// Whether `node` holds an alert.
bool holdsAlert(const nlohmann::json& node) {
    if (node.is_object() && node.value("type", "") == "alert") {
        return true;
    }
    return (node.is_object() || node.is_array()) &&
           std::any_of(node.begin(), node.end(), [](const nlohmann::json& child) { return holdsAlert(child); });
}

// Taps the view named or showing `key` once it shows, answering the alerts over it with their
// first button as a reader of them would, and waits for the screen to change; why not, or "" when
// done.
std::string tapWhenShown(const Served& served, const std::string& key) {
    const std::string dismiss = nlohmann::json{{"type", "alert"}, {"index", 0}}.dump();
    std::optional<long long> id;
    std::string before;
    if (!waitForScreen(served, [&](const std::string& screen) {
            const auto parsed = nlohmann::json::parse(screen, nullptr, false);
            if (!parsed.is_discarded() && holdsAlert(parsed)) {
                request(served.port, "POST", "/api/event", dismiss);
                return false;
            }
            id = parsed.is_discarded() ? std::nullopt : viewID(parsed, key);
            before = screen;
            return id.has_value();
        })) {
        return "did not show " + key;
    }
    const std::string tap = nlohmann::json{{"type", "tap"}, {"id", *id}}.dump();
    const std::string answer = request(served.port, "POST", "/api/event", tap);
    if (contains(answer, "\"error\"")) {
        return "refused the tap on " + key + ": " + answer;
    }
    return waitForScreen(served, [&](const std::string& screen) { return screen != before; })
               ? ""
               : "did not change its screen on the tap on " + key;
}

// The five screens: the tarot menu and its saved spreads, numerology, settings and the forecast,
// each left through its back button.
std::string visitFiveScreens(const Served& served) {
    const std::vector<std::vector<std::string>> roads = {
        {"tarotButton", "Saved", "backButton", "backButton"},
        {"numerologyButton", "backButton"},
        {"settingsButton", "backButton"},
        {"forecastButton", "backButton"},
    };
    for (const auto& road : roads) {
        for (const auto& key : road) {
            if (std::string failure = tapWhenShown(served, key); !failure.empty()) {
                return failure;
            }
        }
    }
    return waitForScreen(served, showsHome) ? "" : "did not come back to its home screen";
}

struct Launch {
    double toHome = 0;
    double toStopped = 0;
    double processor = 0;
    // Empty when every step went well, else the step that failed.
    std::string failure;
};

Launch failed(std::string step) {
    Launch launch;
    launch.failure = std::move(step);
    return launch;
}

// One launch of `arguments` up to the screen `shows`, the visits, then the stop.
Launch launchAndStop(const std::vector<std::string>& arguments, const std::function<bool(const std::string&)>& shows,
                     const std::function<std::string(const Served&)>& visit) {
    auto served = serve(arguments);
    if (!served) {
        return failed("did not print its device page's address");
    }
    if (!waitForScreen(*served, shows)) {
        return failed("did not reach its first screen");
    }
    Launch launch;
    launch.toHome = millisecondsSince(served->started);
    if (std::string failure = visit(*served); !failure.empty()) {
        return failed(failure);
    }
    const BenchClock::time_point stopping = BenchClock::now();
    if (!served->program->stop()) {
        return failed("did not stop cleanly: it " + served->program->ending);
    }
    launch.toStopped = millisecondsSince(stopping);
    launch.processor = served->program->processorMilliseconds;
    return launch;
}

Launch launchApp(const fs::path& root) {
    return launchAndStop({appPath(), "--data", root.string()}, showsHome, visitFiveScreens);
}

Launch launchDemo() {
    return launchAndStop(
        {(programsFolder() / "device_page_demo").string()},
        [](const std::string& screen) { return contains(screen, "\"children\""); },
        [](const Served&) { return std::string(); });
}

// One container per shape, built once for all the benchmarks that use it.
const FullContainer& container(std::size_t savedSpreads, bool limitOn) {
    static std::map<std::pair<std::size_t, bool>, std::unique_ptr<FullContainer>> built;
    auto& slot = built[{savedSpreads, limitOn}];
    if (!slot) {
        FullContainer::Contents contents;
        contents.savedSpreads = savedSpreads;
        contents.limitSavedSpreads = limitOn;
        const fs::path root =
            fs::temp_directory_path() /
            ("morvane-coldstart-" + std::to_string(savedSpreads) + (limitOn ? "-limit" : "-all"));
        slot = std::make_unique<FullContainer>(root, contents);
    }
    return *slot;
}

// A launch left running long enough to finish its loads and writes.
void warmUp(const fs::path& root) {
    if (auto served = serve({appPath(), "--data", root.string()})) {
        waitForScreen(*served, [](const std::string& screen) { return !screen.empty(); });
        ::usleep(1500 * 1000);
        served->program->stop();
    }
}

// Arguments: saved spreads, and whether the limit of 100 loaded spreads is on. Goals: the start
// to the home screen within 1.3 times the demo's start to its screen, and the stop after five
// screens within 50 ms.
void BM_ColdStartToHomeScreenThenStop(benchmark::State& state) {
    const auto& shape = container(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    // The first launch after the container was made writes the day's forecasts, and the next shows
    // the day's forecast over the home screen, once a day; the launches after those are measured.
    warmUp(shape.root());
    warmUp(shape.root());
    std::vector<double> homes;
    std::vector<double> demoHomes;
    std::vector<double> stops;
    std::vector<double> processor;
    for (auto _ : state) {
        const Launch demo = launchDemo();
        const Launch app = launchApp(shape.root());
        if (!demo.failure.empty() || !app.failure.empty()) {
            state.SkipWithError(("the " + std::string(demo.failure.empty() ? "app " + app.failure
                                                                           : "demo " + demo.failure))
                                    .c_str());
            return;
        }
        demoHomes.push_back(demo.toHome);
        homes.push_back(app.toHome);
        stops.push_back(app.toStopped);
        processor.push_back(app.processor);
        state.SetIterationTime(app.toHome / 1000);
    }
    state.counters["home_ms"] = medianOf(homes);
    state.counters["demo_home_ms"] = medianOf(demoHomes);
    state.counters["cpu_ms"] = medianOf(processor);
    Goals goals(state);
    goals.add("home_to_demo", medianOf(homes) / medianOf(demoHomes), 1.3);
    goals.add("stop_ms", medianOf(stops), 50);
}
BENCHMARK(BM_ColdStartToHomeScreenThenStop)
    ->ArgNames({"spreads", "limit"})
    ->Args({1000, 1})
    ->Args({10, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

} // namespace
