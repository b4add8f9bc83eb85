#include "standin/StandInServer.h"

#include "platform/web/ConnectionStream.h"

#include <cstdint>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Room for the request line and headers beside the largest body.
constexpr std::size_t largestHead = 64 * 1024;

const char tooLargeBody[] = R"({"status":"Error","error":"The request is too large."})";

// Set on a worker while a request is refused before its body was read: its connection then ends.
thread_local bool bodyLeftUnread = false;
// Set on a worker for the connection it is handed: whether it came within the connection limit.
thread_local bool admitted = false;

// The workers, handed each connection with the decision whether it is served, taken as the listen
// loop hands it over: connections are admitted in the order they arrived, not in the order the
// workers happen to take them up.
class AdmittingPool final : public httplib::TaskQueue {
  public:
    AdmittingPool(std::size_t workers, std::function<bool()> admit)
        : pool(workers), admit(std::move(admit)) {}

    void enqueue(std::function<void()> job) override {
        pool.enqueue([job = std::move(job), within = admit()] {
            admitted = within;
            job();
        });
    }
    void shutdown() override { pool.shutdown(); }

  private:
    httplib::ThreadPool pool;
    std::function<bool()> admit;
};

std::size_t declaredLength(const httplib::Request& request) {
    const std::string text = request.get_header_value("Content-Length");
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
        return text.empty() ? 0 : SIZE_MAX;
    }
    return std::stoull(text);
}

std::string busyAnswer() {
    const std::string body = R"({"status":"Busy","error":"The service is busy."})";
    return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A refusal of a body that was not read: the connection ends after it.
void refuseBody(httplib::Response& response) {
    response.status = 413;
    response.set_header("Connection", "close");
    response.set_content(tooLargeBody, "application/json");
    bodyLeftUnread = true;
}

// Reads and drops what the client is still sending, until it closes its side or for a short while,
// so that the refusal written before is not lost to the reset a close with unread data sends.
void closeGently(socket_t sock) {
    ::shutdown(sock, SHUT_WR);
    char scrap[16384];
    const auto until = Clock::now() + std::chrono::seconds(2);
    std::size_t dropped = 0;
    pollfd watched{sock, POLLIN, 0};
    while (dropped < 16 * 1024 * 1024) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0 || ::poll(&watched, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        const ssize_t got = ::recv(sock, scrap, sizeof scrap, 0);
        if (got <= 0) {
            break;
        }
        dropped += static_cast<std::size_t>(got);
    }
}

} // namespace

StandInServer::StandInServer(ServerLimits limits) : limits(limits), stopSignal(::eventfd(0, EFD_CLOEXEC)) {
    new_task_queue = [this] {
        return new AdmittingPool(this->limits.workers,
                                 [this] { return open.fetch_add(1) < this->limits.connections; });
    };
    set_keep_alive_timeout(limits.keepAlive.count());
    set_keep_alive_max_count(limits.requestsPerConnection);
    set_payload_max_length(limits.largestBody);
    set_expect_100_continue_handler(
        [largest = limits.largestBody](const httplib::Request& request, httplib::Response& response) {
            if (declaredLength(request) <= largest) {
                return 100;
            }
            refuseBody(response);
            return 413;
        });
    set_pre_routing_handler(
        [largest = limits.largestBody](const httplib::Request& request, httplib::Response& response) {
            if (declaredLength(request) <= largest) {
                return HandlerResponse::Unhandled;
            }
            refuseBody(response);
            return HandlerResponse::Handled;
        });
}

void StandInServer::stopServing() {
    if (stopSignal.isValid()) {
        const std::uint64_t one = 1;
        // Never fails: the counter is far from full.
        [[maybe_unused]] const ssize_t written = ::write(stopSignal.get(), &one, sizeof one);
    }
    stop();
}

bool StandInServer::process_and_close_socket(socket_t sock) {
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Each write leaves at once: a package's pieces are paced so that the app shows its progress.
    ui::ConnectionStream stream(sock, stopSignal.get(),
                                {.requestTime = limits.requestDeadline,
                                 .requestBytes = limits.largestBody + largestHead,
                                 .answerStall = limits.answerDeadline,
                                 .answerTime = limits.answerDeadline,
                                 .gatherBytes = 0});
    bool served = false;
    bodyLeftUnread = false;
    if (admitted) {
        for (std::size_t left = limits.requestsPerConnection;
             left > 0 && stream.awaitRequest(limits.keepAlive); --left) {
            stream.beginRequest();
            bool closed = false;
            served = process_request(stream, left == 1, closed, nullptr);
            if (!served || closed || bodyLeftUnread) {
                break;
            }
        }
    } else {
        const std::string answer = busyAnswer();
        stream.write(answer.data(), answer.size());
        bodyLeftUnread = true;
    }
    open.fetch_sub(1);
    if (bodyLeftUnread) {
        closeGently(sock);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}
