// The stand-in service as its clients see it: `morvane-service` runs as a process of its own and
// eight keep-alive clients of this process send their requests over the loopback, as eight apps
// do. Requests without credentials are timed beside a minimal cpp-httplib server, also in a process
// of its own, answering the same number of requests in the same iteration (goal: as fast, at the
// median of the iterations); signed-in requests are given as a rate.
#include "bench/common/BaselineComparison.h"
#include "bench/common/ChildProgram.h"
#include "platform/testing/TemporaryFolder.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <csignal>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int clientCount = 8;
constexpr int requestsPerClient = 50;

// The stand-in with its demo content on a fresh database, for the whole benchmark run; its port.
int standInPort() {
    // Made before the service, so it is removed after the service has stopped at the end.
    static const testing::TemporaryFolder folder("morvane-bench-standin");
    static ChildProgram service(
        {(fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "morvane-service")
             .string(),
         "--database", (folder / "service.sqlite").string()});
    static const int port = [] {
        const std::string url = service.printedAfter("Service: ").value_or("");
        const auto colon = url.rfind(':');
        return colon == std::string::npos ? 0 : std::atoi(url.c_str() + colon + 1);
    }();
    return port;
}

// The least a cpp-httplib server does for a form POST (parse it and answer a small JSON object),
// in a child process forked before this one starts any thread; killed when it goes.
class MinimalServer {
  public:
    MinimalServer() {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            return;
        }
        child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            httplib::Server server;
            // Its answers leave as they are written, as the stand-in's do.
            server.set_tcp_nodelay(true);
            server.Post("/index.php", [](const httplib::Request&, httplib::Response& response) {
                response.set_content(R"({"status":"ok","spread":305,"credits":900})", "application/json");
            });
            const int bound = server.bind_to_any_port("127.0.0.1");
            [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &bound, sizeof bound);
            ::close(pipeEnds[1]);
            server.listen_after_bind();
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        if (child < 0 || ::read(pipeEnds[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) {
            port = 0;
        }
        ::close(pipeEnds[0]);
    }
    ~MinimalServer() {
        if (child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    }
    MinimalServer(const MinimalServer&) = delete;
    MinimalServer& operator=(const MinimalServer&) = delete;

    pid_t child = -1;
    int port = 0;
};

// Eight keep-alive connections to one server, each sending its requests one after another.
class Clients {
  public:
    explicit Clients(int port) {
        for (int i = 0; i < clientCount; ++i) {
            connections.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
            connections.back()->set_keep_alive(true);
            // As the app's libcurl does: a request's head and body leave without waiting for an ACK.
            connections.back()->set_tcp_nodelay(true);
        }
    }

    // `fields(i)`: the form of client i. Answers false when a request failed.
    template <class Fields> bool send(const Fields& fields) {
        std::vector<std::thread> threads;
        std::atomic<bool> allAnswered = true;
        for (int i = 0; i < clientCount; ++i) {
            threads.emplace_back([&, i] {
                const httplib::Params form = fields(i);
                for (int r = 0; r < requestsPerClient; ++r) {
                    const auto result = connections[static_cast<std::size_t>(i)]->Post("/index.php", form);
                    if (!result || result->status != 200) {
                        allAnswered = false;
                    }
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        return allAnswered;
    }

  private:
    std::vector<std::unique_ptr<httplib::Client>> connections;
};

httplib::Params form(const std::string& view, const std::string& task) {
    return {{"format", "raw"}, {"option", "com_mobileapp"}, {"view", view}, {"task", task}};
}

void BM_UnauthenticatedRequestsBesideMinimalServer(benchmark::State& state) {
    // Forked first, while this process runs no thread of its own.
    MinimalServer minimal;
    const int port = standInPort();
    if (minimal.port == 0 || port == 0) {
        state.SkipWithError("a server did not start");
        return;
    }
    Clients standIn(port);
    Clients plain(minimal.port);
    const auto guidePrice = [](int) {
        auto fields = form("tarotreaders", "guideprice");
        fields.emplace("spread", "305");
        return fields;
    };
    // The stand-in answers as fast as the least server would.
    BaselineComparison comparison(1.0);
    bool standInFirst = true;
    for (auto _ : state) {
        bool answered = true;
        // Each goes first in every other iteration, so that neither always meets the machine as
        // the other left it.
        const auto standInSends = [&] {
            comparison.store([&] { answered = standIn.send(guidePrice) && answered; });
        };
        const auto plainSends = [&] {
            comparison.baseline([&] { answered = plain.send(guidePrice) && answered; });
        };
        if (standInFirst) {
            standInSends();
            plainSends();
        } else {
            plainSends();
            standInSends();
        }
        standInFirst = !standInFirst;
        if (!answered) {
            state.SkipWithError("a request failed");
            break;
        }
        comparison.finishIteration(state);
    }
    comparison.report(state);
    state.SetItemsProcessed(state.iterations() * clientCount * requestsPerClient);
}
// Enough iterations that the median is no single run's.
BENCHMARK(BM_UnauthenticatedRequestsBesideMinimalServer)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// Eight accounts signed in on every request, as the app sends its credentials each time.
void BM_SignedInRequests(benchmark::State& state) {
    Clients clients(standInPort());
    const auto credentials = [](int i) {
        return std::pair{"client" + std::to_string(i) + "@bench.test", "bench-password-" + std::to_string(i)};
    };
    // Registered once per run (a run that repeats this benchmark finds them there).
    static const bool registered = [&] {
        httplib::Client once("127.0.0.1", standInPort());
        for (int i = 0; i < clientCount; ++i) {
            auto fields = form("accounts", "register");
            const auto [email, password] = credentials(i);
            fields.emplace("email", email);
            fields.emplace("name", "Bench");
            fields.emplace("password", password);
            fields.emplace("password2", password);
            once.Post("/index.php", fields);
        }
        return true;
    }();
    const auto signedIn = [&](int i) {
        auto fields = form("private", "credits");
        const auto [email, password] = credentials(i);
        fields.emplace("email", email);
        fields.emplace("password", password);
        return fields;
    };
    // Each app signs in once (a full Argon2id check) before the requests that carry the credentials.
    clients.send(signedIn);
    for (auto _ : state) {
        if (!registered || !clients.send(signedIn)) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * clientCount * requestsPerClient);
    state.counters["requests_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * clientCount * requestsPerClient),
                           benchmark::Counter::kIsRate);
    state.counters["goal_per_second"] = 200;
}
BENCHMARK(BM_SignedInRequests)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
