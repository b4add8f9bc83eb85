// The stand-in beside hostile and heavy clients, each benchmark on a service process and database of
// its own: how long the app's requests wait while 64 clients hold deck packages they never read,
// while clients send their bodies slowly or grab packages and reconnect, while 64 addresses flood it
// with registrations or wrong passwords, and while an account at its limit of saved spreads syncs,
// once or 64 times at once. Every wait is the slowest of its iterations (goal: under a second), and
// where clients send or ask for much, the service's peak resident memory (goal: under 300 MB), given
// beside the machine's load as the benchmark ends (`load_1min`, from /proc/loadavg). Pin the program
// (`taskset -c 0,1`) for the figures on two processors: the service it starts inherits the pinning.
#include "bench/common/ChildProgram.h"
#include "bench/common/Goals.h"
#include "bench/common/Timing.h"
#include "platform/testing/TemporaryFolder.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <httplib.h>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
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
constexpr double memoryGoalMegabytes = 300;

// `morvane-service` on a fresh database of its own, its packages sent as fast as the client takes
// them unless paced over `deliverySeconds`; stopped and its folder removed when it goes.
class OwnStandIn {
  public:
    explicit OwnStandIn(const std::string& name, double deliverySeconds = 0)
        : folder("morvane-bench-" + name),
          service(
              {(fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "morvane-service")
                   .string(),
               "--database", (folder / "service.sqlite").string(), "--delivery-seconds",
               std::to_string(deliverySeconds)}) {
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

// An attacker's own sending stands for machines elsewhere: at the lowest priority it takes only
// what the service leaves of the processors, as their senders would.
void asFromElsewhere() {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
}

httplib::Params form(const std::string& view, const std::string& task) {
    return {{"format", "raw"}, {"option", "com_mobileapp"}, {"view", view}, {"task", task}};
}

// What the answer to a sign-in holds when the client was signed in: one refused ("Too Many
// Attempts") comes as fast as the service can say no, and is no sign-in.
constexpr std::string_view signedIn = R"("status":"ok")";

// One request of the app on a connection of its own; its time in milliseconds, none when it failed
// or its answer does not hold `expected`.
std::optional<double> timedRequest(int port, const httplib::Params& fields, std::string_view expected = {}) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(120);
    const auto start = Clock::now();
    const auto answer = client.Post("/index.php", fields);
    if (!answer || answer->status != 200 || answer->body.find(expected) == std::string::npos) {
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

// The slowest of the app's `count` requests, sent `settle` after `attack` set out on a thread of its
// own, from elsewhere; the attack goes on while `going` holds, until they are done. None when one failed.
std::optional<double> slowestBeside(int port, int count, std::chrono::milliseconds settle,
                                    const std::function<void(const std::atomic<bool>& going)>& attack) {
    std::atomic<bool> going = true;
    std::thread attacker([&] {
        asFromElsewhere();
        attack(going);
    });
    std::this_thread::sleep_for(settle);
    const auto waited = slowestOf(port, count, guidePrice);
    going = false;
    attacker.join();
    return waited;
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
// (a full password check each) and one registers from an address of its own; each iteration floods
// from 64 new addresses, so every address still has its whole share of registrations to hash.
void BM_FirstSignInDuringRegistrationFloodFrom64Addresses(benchmark::State& state) {
    OwnStandIn standIn("registrations");
    constexpr int signIns = 10;
    double slowest = 0;
    int refusedRegistrations = 0;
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
                asFromElsewhere();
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
            const auto took = timedRequest(standIn.port, fields, signedIn);
            failed = !took;
            slowest = std::max(slowest, took.value_or(0));
        }
        Connection genuine(standIn.port, net + "2.1");
        genuine.send(
            formPost(registration("genuine" + std::to_string(round) + "@bench.test", "bench-password")));
        refusedRegistrations += genuine.all().find(R"("status":"OK")") == std::string::npos ? 1 : 0;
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
    goals.add("genuine_registrations_refused", refusedRegistrations, 0);
    goals.add("peak_memory_mb", standIn.service.peakResidentMegabytes(), memoryGoalMegabytes);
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

// A sync of the bench account with `text` as its spreads: the answer's status, none when none came.
std::optional<int> sync(int port, const std::string& text) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(120);
    client.set_write_timeout(120);
    httplib::MultipartFormDataItems parts;
    for (const auto& [name, value] : form("private", "sync")) {
        parts.push_back({name, value, "", ""});
    }
    parts.push_back({"email", "full@bench.test", "", ""});
    parts.push_back({"password", "bench-password", "", ""});
    parts.push_back({"spreads", text, "", ""});
    const auto answer = client.Post("/index.php", parts);
    if (!answer) {
        return std::nullopt;
    }
    return answer->body.find(R"("status":"ok")") == std::string::npos && answer->status == 200
               ? 0
               : answer->status;
}

std::optional<double> timedSync(int port, const std::string& text) {
    const auto start = Clock::now();
    return sync(port, text) == 200 ? std::optional(millisecondsSince(start)) : std::nullopt;
}

// The bench account, registered and filled to its limit of 10,000 saved spreads.
bool fillAccount(int port) {
    httplib::Client setup("127.0.0.1", port);
    setup.Post("/index.php", registration("full@bench.test", "bench-password"));
    return timedSync(port, spreads(0, 5000)) && timedSync(port, spreads(5000, 5000));
}

// The app's requests one after another, on a thread of their own, while an attack goes on: the
// slowest of them, none once one failed.
class RequestsBeside {
  public:
    explicit RequestsBeside(int port)
        : worker([this, port] {
              while (going && !failed) {
                  const auto took = timedRequest(port, guidePrice);
                  failed = !took;
                  slowest = std::max(slowest, took.value_or(0));
                  ++made;
              }
          }) {}
    ~RequestsBeside() { stop(); }
    RequestsBeside(const RequestsBeside&) = delete;
    RequestsBeside& operator=(const RequestsBeside&) = delete;

    // Waits for at least `count` requests more, then stops.
    std::optional<double> after(int count) {
        const int until = made + count;
        while (made < until && !failed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        stop();
        return failed ? std::nullopt : std::optional(slowest);
    }

  private:
    void stop() {
        going = false;
        if (worker.joinable()) {
            worker.join();
        }
    }

    std::atomic<bool> going = true;
    std::atomic<bool> failed = false;
    std::atomic<int> made = 0;
    // Written by the worker only; read once it has ended.
    double slowest = 0;
    std::thread worker;
};

// An account at its limit of 10,000 saved spreads syncs one: the answer holds all of them. Beside
// it, another client's requests.
void BM_SyncAtTheSpreadLimit(benchmark::State& state) {
    OwnStandIn standIn("sync");
    if (!fillAccount(standIn.port)) {
        state.SkipWithError("the account could not be filled");
        return;
    }
    double slowestSync = 0;
    double slowestOther = 0;
    for (auto _ : state) {
        RequestsBeside beside(standIn.port);
        const auto took = timedSync(standIn.port, spreads(9999, 1));
        const auto other = beside.after(0);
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

// 64 clients sync at once, each with `text` as its spreads, beside the app's requests: the service's
// peak memory and the app's slowest wait. A sync the service refuses for now (503) is answered;
// one that gets no answer at all fails the benchmark.
void syncsAtOnce(benchmark::State& state, OwnStandIn& standIn, const std::string& text) {
    // A sync the service refuses before reading its body closes the connection while the body is
    // still being sent: the write that fails is that refusal, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    double slowestOther = 0;
    int refused = 0;
    for (auto _ : state) {
        RequestsBeside beside(standIn.port);
        std::atomic<int> unanswered = 0;
        std::atomic<int> busy = 0;
        std::vector<std::thread> syncs;
        for (int i = 0; i < hostileClients; ++i) {
            syncs.emplace_back([&] {
                asFromElsewhere();
                const auto status = sync(standIn.port, text);
                unanswered += status ? 0 : 1;
                busy += status == 503 ? 1 : 0;
            });
        }
        const auto other = beside.after(10);
        for (auto& thread : syncs) {
            thread.join();
        }
        if (unanswered > 0 || !other) {
            state.SkipWithError("a request got no answer");
            return;
        }
        refused += busy;
        slowestOther = std::max(slowestOther, *other);
    }
    Goals goals(state);
    goals.add("peak_memory_mb", standIn.service.peakResidentMegabytes(), memoryGoalMegabytes);
    goals.add("slowest_other_request_ms", slowestOther, waitGoalMilliseconds);
    state.counters["syncs_refused_for_now"] = refused;
    state.counters["load_1min"] = loadAverage();
}

void BM_64SyncsOfAFullAccountAtOnce(benchmark::State& state) {
    OwnStandIn standIn("syncs");
    if (!fillAccount(standIn.port)) {
        state.SkipWithError("the account could not be filled");
        return;
    }
    syncsAtOnce(state, standIn, spreads(9999, 1));
}
BENCHMARK(BM_64SyncsOfAFullAccountAtOnce)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bodies just under the largest a request may have: 33,000 spreads of 300 bytes.
void BM_64MultipartSyncsOf10MBAtOnce(benchmark::State& state) {
    OwnStandIn standIn("large-syncs");
    httplib::Client setup("127.0.0.1", standIn.port);
    setup.Post("/index.php", registration("full@bench.test", "bench-password"));
    syncsAtOnce(state, standIn, spreads(0, 33000));
}
BENCHMARK(BM_64MultipartSyncsOf10MBAtOnce)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// `state.range(0)` clients each send a request whose body of 200,000 bytes comes at 5,000 bytes a
// second, faster than any rule on the rate of a request could call slow; the app's requests come
// beside them.
void BM_RequestBesideSlowSenders(benchmark::State& state) {
    OwnStandIn standIn("slow-senders");
    const auto senders = static_cast<int>(state.range(0));
    double slowest = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Connection>> slow;
        for (int i = 0; i < senders; ++i) {
            slow.push_back(
                std::make_unique<Connection>(standIn.port, "127.0.2." + std::to_string(i % 250 + 1)));
            slow.back()->send("POST /index.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                              "application/x-www-form-urlencoded\r\nContent-Length: 200000\r\n\r\n");
        }
        const auto waited =
            slowestBeside(standIn.port, 10, std::chrono::seconds(1), [&](const std::atomic<bool>& sending) {
                const std::string piece(500, 'a');
                while (sending) {
                    for (auto& connection : slow) {
                        ::send(connection->fd, piece.data(), piece.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            });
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
BENCHMARK(BM_RequestBesideSlowSenders)
    ->Arg(64)
    ->Arg(200)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 200 clients ask for a deck package paced over two seconds, as the app's progress bar shows it,
// read nothing of it and connect again every two seconds; the app's requests come beside them.
void BM_RequestBesidePackageGrabbers(benchmark::State& state) {
    OwnStandIn standIn("grabbers", 2.0);
    constexpr int grabbers = 200;
    double slowest = 0;
    for (auto _ : state) {
        const auto waited =
            slowestBeside(standIn.port, 20, std::chrono::seconds(3), [&](const std::atomic<bool>& grabbing) {
                while (grabbing) {
                    std::vector<std::unique_ptr<Connection>> round;
                    for (int i = 0; i < grabbers; ++i) {
                        round.push_back(std::make_unique<Connection>(
                            standIn.port, "127.0.3." + std::to_string(i % 250 + 1), 4096));
                        round.back()->send(
                            "GET /store/content/deck.tidewater HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                    }
                    for (int i = 0; i < 20 && grabbing; ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    }
                }
            });
        if (!waited) {
            state.SkipWithError("a request of the app failed");
            return;
        }
        slowest = std::max(slowest, *waited);
    }
    Goals goals(state);
    goals.add("slowest_wait_ms", slowest, waitGoalMilliseconds);
    goals.add("peak_memory_mb", standIn.service.peakResidentMegabytes(), memoryGoalMegabytes);
    state.counters["load_1min"] = loadAverage();
}
BENCHMARK(BM_RequestBesidePackageGrabbers)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string signIn(const std::string& email, const std::string& password) {
    auto fields = form("private", "credits");
    fields.emplace("email", email);
    fields.emplace("password", password);
    return formPost(fields);
}

// Registers `count` accounts "<prefix><n>@bench.test", ten from each address of `net` (each
// address's share), several at once.
void registerAccounts(int port, const std::string& prefix, int count, const std::string& net) {
    std::vector<std::thread> registering;
    for (int from = 0; from * 10 < count; ++from) {
        registering.emplace_back([&, from] {
            for (int n = from * 10; n < std::min(count, from * 10 + 10); ++n) {
                Connection once(port, net + std::to_string(from + 1));
                once.send(
                    formPost(registration(prefix + std::to_string(n) + "@bench.test", "bench-password")));
                once.all();
            }
        });
    }
    for (auto& thread : registering) {
        thread.join();
    }
}

// 100 addresses try wrong passwords on 400 accounts, each address and each account under the
// service's limits on failures (19 an address and under 5 an account a minute), while clients from
// other addresses sign in for the first time (a full password check each).
void BM_FirstSignInBesideWrongPasswordsSpread(benchmark::State& state) {
    OwnStandIn standIn("wrong-passwords");
    constexpr int accounts = 400;
    constexpr int addresses = 100;
    constexpr int signIns = 10;
    registerAccounts(standIn.port, "target", accounts, "127.0.4.");
    double slowest = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const std::string first = "first" + std::to_string(round) + "-";
        registerAccounts(standIn.port, first, signIns, "127.0." + std::to_string(4 + round) + ".");
        std::atomic<bool> guessing = true;
        std::vector<std::thread> guessers;
        for (int i = 0; i < addresses; ++i) {
            guessers.emplace_back([&, i] {
                asFromElsewhere();
                const std::string from = "127.0.100." + std::to_string(i + 1);
                for (int n = 0; guessing; ++n) {
                    const int account = (i * 4 + n) % accounts;
                    Connection connection(standIn.port, from);
                    connection.send(signIn("target" + std::to_string(account) + "@bench.test", "wrong"));
                    connection.all();
                    for (int wait = 0; wait < 32 && guessing; ++wait) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    }
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        bool failed = false;
        for (int i = 0; i < signIns && !failed; ++i) {
            auto fields = form("private", "credits");
            fields.emplace("email", first + std::to_string(i) + "@bench.test");
            fields.emplace("password", "bench-password");
            const auto took = timedRequest(standIn.port, fields, signedIn);
            failed = !took;
            slowest = std::max(slowest, took.value_or(0));
        }
        guessing = false;
        for (auto& thread : guessers) {
            thread.join();
        }
        if (failed) {
            state.SkipWithError("a sign-in failed");
            return;
        }
    }
    Goals goals(state);
    goals.add("slowest_first_sign_in_ms", slowest, waitGoalMilliseconds);
    goals.add("peak_memory_mb", standIn.service.peakResidentMegabytes(), memoryGoalMegabytes);
    state.counters["load_1min"] = loadAverage();
}
BENCHMARK(BM_FirstSignInBesideWrongPasswordsSpread)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
