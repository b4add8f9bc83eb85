// The stand-in service under eight keep-alive clients, as eight apps use it: requests without
// credentials beside a minimal cpp-httplib server answering the same number of requests in the same
// iteration, and signed-in requests as a rate.
#include "bench/common/BaselineComparison.h"
#include "standin/StandInService.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int clientCount = 8;
constexpr int requestsPerClient = 50;

// The least a cpp-httplib server does for a form POST: parse it and answer a small JSON object.
class MinimalServer {
  public:
    MinimalServer() {
        // Its answers leave as they are written, as the stand-in's do.
        server.set_tcp_nodelay(true);
        server.Post("/index.php", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"status":"ok","spread":305,"credits":900})", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~MinimalServer() {
        server.stop();
        thread.join();
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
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
    StandInService service;
    Clients standIn(service.start());
    MinimalServer minimal;
    Clients plain(minimal.port);
    const auto guidePrice = [](int) {
        auto fields = form("tarotreaders", "guideprice");
        fields.emplace("spread", "305");
        return fields;
    };
    BaselineComparison comparison(2.0);
    for (auto _ : state) {
        bool answered = true;
        comparison.store([&] { answered = standIn.send(guidePrice); });
        comparison.baseline([&] { answered = plain.send(guidePrice) && answered; });
        if (!answered) {
            state.SkipWithError("a request failed");
            break;
        }
        comparison.finishIteration(state);
    }
    comparison.report(state);
    state.SetItemsProcessed(state.iterations() * clientCount * requestsPerClient);
}
BENCHMARK(BM_UnauthenticatedRequestsBesideMinimalServer)->UseManualTime()->Unit(benchmark::kMillisecond);

// Eight accounts signed in on every request, as the app sends its credentials each time.
void BM_SignedInRequests(benchmark::State& state) {
    StandInService service;
    std::vector<std::string> emails;
    for (int i = 0; i < clientCount; ++i) {
        emails.push_back("client" + std::to_string(i) + "@bench.test");
        service.createAccount(emails.back(), "bench-password-" + std::to_string(i), 5000, "2");
    }
    Clients clients(service.start());
    const auto credits = [&](int i) {
        auto fields = form("private", "credits");
        fields.emplace("email", emails[static_cast<std::size_t>(i)]);
        fields.emplace("password", "bench-password-" + std::to_string(i));
        return fields;
    };
    // Each app signs in once (a full Argon2id check) before the requests that carry the credentials.
    clients.send(credits);
    for (auto _ : state) {
        if (!clients.send(credits)) {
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
