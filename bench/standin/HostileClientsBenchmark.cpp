// The stand-in beside hostile and heavy clients, each benchmark on a service process and database of
// its own: how long the app's requests wait while 64 clients hold deck packages they never read,
// while 64 addresses flood it with registrations, and while an account at its limit of saved
// spreads syncs. Every figure is the slowest wait of its iterations (goal: under a second), given
// beside the machine's load as the benchmark ends (`load_1min`, from /proc/loadavg).
#include "bench/common/ChildProgram.h"
#include "bench/common/Goals.h"
#include "bench/common/Timing.h"
#include "platform/testing/TemporaryFolder.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int hostileClients = 64;
constexpr double waitGoalMilliseconds = 1000;

// `morvane-service` on a fresh database of its own, its packages sent as fast as the client takes
// them; stopped and its folder removed when it goes.
class OwnStandIn {
  public:
    explicit OwnStandIn(const std::string& name)
        : folder("morvane-bench-" + name),
          service(
              {(fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "morvane-service")
                   .string(),
               "--database", (folder / "service.sqlite").string(), "--delivery-seconds", "0"}) {
        const std::string url = service.printedAfter("Service: ").value_or("");
        const auto colon = url.rfind(':');
        port = colon == std::string::npos ? 0 : std::atoi(url.c_str() + colon + 1);
    }
    ~OwnStandIn() { service.stop(); }
    OwnStandIn(const OwnStandIn&) = delete;
    OwnStandIn& operator=(const OwnStandIn&) = delete;

    testing::TemporaryFolder folder;
    ChildProgram service;
    int port = 0;
};

httplib::Params form(const std::string& view, const std::string& task) {
    return {{"format", "raw"}, {"option", "com_mobileapp"}, {"view", view}, {"task", task}};
}

// One request of the app on a connection of its own; its time in milliseconds, none when it failed.
std::optional<double> timedRequest(int port, const httplib::Params& fields) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(120);
    const auto start = Clock::now();
    const auto answer = client.Post("/index.php", fields);
    if (!answer || answer->status != 200) {
        return std::nullopt;
    }
    return millisecondsSince(start);
}

// A connection from a loopback address of its own (127.x.y.z), as a client on another machine
// comes; `receiveBuffer` bytes small for a client that means to read nothing.
class Connection {
  public:
    Connection(int port, const std::string& from, int receiveBuffer = 0)
        : fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        if (receiveBuffer > 0) {
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &source.sin_addr);
        sockaddr_in service{};
        service.sin_family = AF_INET;
        service.sin_port = htons(static_cast<std::uint16_t>(port));
        service.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
                    ::connect(fd, reinterpret_cast<sockaddr*>(&service), sizeof service) == 0;
    }
    ~Connection() { ::close(fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool send(const std::string& bytes) {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // The first piece of the answer, within `seconds`.
    std::string first(int seconds) {
        pollfd watched{fd, POLLIN, 0};
        char buffer[1024];
        if (::poll(&watched, 1, seconds * 1000) <= 0) {
            return {};
        }
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
    }
    // Everything until the service closes the connection.
    std::string all() {
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    int fd;
    bool connected = false;
};

std::string formPost(const httplib::Params& fields) {
    const std::string body = httplib::detail::params_to_query_str(fields);
    return "POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

httplib::Params registration(const std::string& email, const std::string& password) {
    auto fields = form("accounts", "register");
    fields.emplace("email", email);
    fields.emplace("name", "Bench");
    fields.emplace("password", password);
    fields.emplace("password2", password);
    return fields;
}

const httplib::Params guidePrice = [] {
    auto fields = form("tarotreaders", "guideprice");
    fields.emplace("spread", "305");
    return fields;
}();

// The slowest of `count` requests of the app sent one after another; none when one failed.
std::optional<double> slowestOf(int port, int count, const httplib::Params& fields) {
    double slowest = 0;
    for (int i = 0; i < count; ++i) {
        const auto took = timedRequest(port, fields);
        if (!took) {
            return std::nullopt;
        }
        slowest = std::max(slowest, *took);
    }
    return slowest;
}

// 64 clients ask for a deck package and read nothing of it, so that their answers stall with every
// thread they hold; the app's requests come after them.
void BM_RequestBeside64SlowReaders(benchmark::State& state) {
    OwnStandIn standIn("slow-readers");
    double slowest = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Connection>> slow;
        for (int i = 0; i < hostileClients; ++i) {
            slow.push_back(std::make_unique<Connection>(standIn.port, "127.0.0.1", 4096));
            slow.back()->send("GET /store/content/deck.tidewater HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            if (slow.back()->first(30).rfind("HTTP/1.1 200", 0) != 0) {
                state.SkipWithError("a package was not served");
                return;
            }
        }
        const auto waited = slowestOf(standIn.port, 10, guidePrice);
        if (!waited) {
            state.SkipWithError("a request of the app failed");
            return;
        }
        slowest = std::max(slowest, *waited);
    }
    Goals goals(state);
    goals.add("slowest_wait_ms", slowest, waitGoalMilliseconds);
    state.counters["load_1min"] = loadAverage();
}
BENCHMARK(BM_RequestBeside64SlowReaders)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// 64 addresses (127.x.y.z) register accounts without pause while clients sign in for the first time
// (a full password check each); each iteration floods from 64 new addresses, so every address still
// has its whole share of registrations to hash.
void BM_FirstSignInDuringRegistrationFloodFrom64Addresses(benchmark::State& state) {
    OwnStandIn standIn("registrations");
    constexpr int signIns = 10;
    double slowest = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const std::string net = "127." + std::to_string(10 + round) + ".";
        // Accounts never signed in yet, registered before the flood from an address of their own.
        for (int i = 0; i < signIns; ++i) {
            Connection once(standIn.port, net + "1.1");
            once.send(formPost(
                registration("first" + std::to_string(round) + "-" + std::to_string(i) + "@bench.test",
                             "bench-password")));
            once.all();
        }
        std::atomic<bool> flooding = true;
        std::atomic<int> sent = 0;
        std::vector<std::thread> flood;
        for (int i = 0; i < hostileClients; ++i) {
            flood.emplace_back([&, i] {
                // The flood's own sending stands for machines elsewhere: at the lowest priority it
                // takes only what the service leaves of the processors, as their senders would.
                ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
                const std::string from = net + "0." + std::to_string(i + 1);
                for (int n = 0; flooding; ++n) {
                    Connection connection(standIn.port, from);
                    connection.send(
                        formPost(registration("flood" + std::to_string(round) + "-" + std::to_string(i) +
                                                  "-" + std::to_string(n) + "@bench.test",
                                              "flood-password")));
                    ++sent;
                    connection.all();
                }
            });
        }
        while (sent < hostileClients) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        bool failed = false;
        for (int i = 0; i < signIns && !failed; ++i) {
            auto fields = form("private", "credits");
            fields.emplace("email",
                           "first" + std::to_string(round) + "-" + std::to_string(i) + "@bench.test");
            fields.emplace("password", "bench-password");
            const auto took = timedRequest(standIn.port, fields);
            failed = !took;
            slowest = std::max(slowest, took.value_or(0));
        }
        flooding = false;
        for (auto& thread : flood) {
            thread.join();
        }
        if (failed) {
            state.SkipWithError("a sign-in failed");
            return;
        }
    }
    Goals goals(state);
    goals.add("slowest_first_sign_in_ms", slowest, waitGoalMilliseconds);
    state.counters["load_1min"] = loadAverage();
}
BENCHMARK(BM_FirstSignInDuringRegistrationFloodFrom64Addresses)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The saved spreads of a sync, `count` of them from number `from` on, about 300 bytes each.
std::string spreads(int from, int count) {
    std::string text = "[";
    for (int i = from; i < from + count; ++i) {
        text += (i == from ? "" : ",");
        text += R"({"created":"2026-01-01 00:00:00.)" + std::to_string(i) +
                R"(","type":305,"cards":"12,-47,3","deck":1,"notes":")" + std::string(200, 'n') + R"("})";
    }
    return text + "]";
}

std::optional<double> timedSync(int port, const std::string& text) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(120);
    httplib::MultipartFormDataItems parts;
    for (const auto& [name, value] : form("private", "sync")) {
        parts.push_back({name, value, "", ""});
    }
    parts.push_back({"email", "full@bench.test", "", ""});
    parts.push_back({"password", "bench-password", "", ""});
    parts.push_back({"spreads", text, "", ""});
    const auto start = Clock::now();
    const auto answer = client.Post("/index.php", parts);
    if (!answer || answer->status != 200 || answer->body.find(R"("status":"ok")") == std::string::npos) {
        return std::nullopt;
    }
    return millisecondsSince(start);
}

// An account at its limit of 10,000 saved spreads syncs one: the answer holds all of them. Beside
// it, another client's requests.
void BM_SyncAtTheSpreadLimit(benchmark::State& state) {
    OwnStandIn standIn("sync");
    httplib::Client setup("127.0.0.1", standIn.port);
    setup.Post("/index.php", registration("full@bench.test", "bench-password"));
    if (!timedSync(standIn.port, spreads(0, 5000)) || !timedSync(standIn.port, spreads(5000, 5000))) {
        state.SkipWithError("the account could not be filled");
        return;
    }
    double slowestSync = 0;
    double slowestOther = 0;
    for (auto _ : state) {
        std::atomic<bool> syncing = true;
        std::optional<double> other = 0.0;
        std::thread beside([&] {
            while (syncing && other) {
                const auto took = timedRequest(standIn.port, guidePrice);
                other = took ? std::optional(std::max(*other, *took)) : std::nullopt;
            }
        });
        const auto took = timedSync(standIn.port, spreads(9999, 1));
        syncing = false;
        beside.join();
        if (!took || !other) {
            state.SkipWithError("a request failed");
            return;
        }
        slowestSync = std::max(slowestSync, *took);
        slowestOther = std::max(slowestOther, *other);
    }
    Goals goals(state);
    goals.add("slowest_sync_ms", slowestSync, waitGoalMilliseconds);
    goals.add("slowest_other_request_ms", slowestOther, waitGoalMilliseconds);
    state.counters["load_1min"] = loadAverage();
}
BENCHMARK(BM_SyncAtTheSpreadLimit)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
