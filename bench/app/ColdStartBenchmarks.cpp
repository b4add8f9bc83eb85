// The app as a user meets it, one fresh process per iteration: from starting `morvane` on a full
// container to the first home screen served on its device page, then from the stop signal to the
// end of the process. Nothing is kept across iterations but the container on disk.
#include "FullContainer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char token[] = "coldstart";

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The built app, or the one MORVANE_APP names (to compare two builds on one container).
std::string appPath() {
    const char* other = std::getenv("MORVANE_APP");
    return other && *other ? other : (FullContainer::bundle().parent_path() / "morvane").string();
}

// One running `morvane`, its standard output read through a pipe.
class AppProcess final {
  public:
    explicit AppProcess(const fs::path& container) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string app = appPath();
        const std::string data = container.string();
        std::vector<std::string> arguments = {app, "--data", data, "--port", "0", "--token", token};
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid, app.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output = ::fdopen(out[0], "r");
    }
    ~AppProcess() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (output) {
            std::fclose(output);
        }
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // The port of the device page, from the address the app prints once it serves.
    std::optional<int> port() {
        char line[512];
        while (output && std::fgets(line, sizeof line, output)) {
            int found = 0;
            if (std::sscanf(line, "Device page: http://127.0.0.1:%d/", &found) == 1) {
                return found;
            }
        }
        return std::nullopt;
    }

    // Sends the stop signal and waits for the process to end; false when it did not end cleanly.
    bool stop() {
        if (pid <= 0 || ::kill(pid, SIGTERM) != 0) {
            return false;
        }
        int status = 0;
        rusage usage{};
        const bool ended = ::wait4(pid, &status, 0, &usage) == pid;
        pid = -1;
        processorMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The processor time the process used over its whole life, all threads, once it has stopped:
    // unlike the wall times, it hardly moves when other work shares the machine.
    double processorMilliseconds = 0;

  private:
    static double milliseconds(const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1000 + time.tv_usec / 1000.0;
    }

    pid_t pid = -1;
    FILE* output = nullptr;
};

// The body of one GET on a connection of its own; empty when the request fails.
std::string get(int port, const std::string& target) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                    "\r\nX-Morvane-Token: " + token + "\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            char buffer[65536];
            for (ssize_t count; (count = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
                response.append(buffer, static_cast<std::size_t>(count));
            }
        }
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return response;
}

bool showsHome(const std::string& screen) {
    return screen.find("\"tarotButton\"") != std::string::npos;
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

struct Launch {
    double toHome = 0;
    double toStopped = 0;
    double processor = 0;
};

std::optional<Launch> launchAndStop(const fs::path& root) {
    const Clock::time_point start = Clock::now();
    AppProcess app(root);
    const std::optional<int> port = app.port();
    if (!port) {
        return std::nullopt;
    }
    while (!showsHome(get(*port, "/api/screen"))) {
        if (millisecondsSince(start) > 10000) {
            return std::nullopt;
        }
    }
    Launch launch;
    launch.toHome = millisecondsSince(start);
    const Clock::time_point stopping = Clock::now();
    if (!app.stop()) {
        return std::nullopt;
    }
    launch.toStopped = millisecondsSince(stopping);
    launch.processor = app.processorMilliseconds;
    return launch;
}

// A launch left running long enough to finish its loads and writes.
void warmUp(const fs::path& root) {
    AppProcess app(root);
    if (const std::optional<int> port = app.port()) {
        get(*port, "/api/screen");
        ::usleep(1500 * 1000);
    }
    app.stop();
}

// Arguments: saved spreads, and whether the limit of 100 loaded spreads is on.
void BM_ColdStartToHomeScreenThenStop(benchmark::State& state) {
    const auto& shape = container(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
    // The first launch after the container was made writes the day's forecasts, and the next shows
    // the day's forecast over the home screen, once a day; the launches after those are measured.
    warmUp(shape.root());
    warmUp(shape.root());
    std::vector<double> homes;
    std::vector<double> stops;
    std::vector<double> processor;
    for (auto _ : state) {
        const auto launch = launchAndStop(shape.root());
        if (!launch) {
            state.SkipWithError("the app did not reach its home screen or did not stop cleanly");
            return;
        }
        homes.push_back(launch->toHome);
        stops.push_back(launch->toStopped);
        processor.push_back(launch->processor);
        state.SetIterationTime(launch->toHome / 1000);
    }
    state.counters["home_median_ms"] = median(homes);
    state.counters["home_goal_ms"] = 40;
    state.counters["stop_median_ms"] = median(stops);
    state.counters["stop_goal_ms"] = 50;
    state.counters["cpu_median_ms"] = median(processor);
}
BENCHMARK(BM_ColdStartToHomeScreenThenStop)
    ->ArgNames({"spreads", "limit"})
    ->Args({1000, 1})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({10000, 1})
    ->UseManualTime()
    ->Iterations(11)
    ->Unit(benchmark::kMillisecond);

} // namespace
