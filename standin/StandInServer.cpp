#include "standin/StandInServer.h"

#include "platform/web/ConnectionPool.h"
#include "platform/web/ConnectionStream.h"

#include <arpa/inet.h>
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

// Set on a thread while a request is refused before its body was read: its connection then ends.
thread_local bool bodyLeftUnread = false;
// Set on a thread for the connection it is handed: when the connection was accepted.
thread_local Clock::time_point accepted;
// Set on the listen thread while it refuses a connection itself.
thread_local bool refusing = false;

std::size_t declaredLength(const httplib::Request& request) {
    const std::string text = request.get_header_value("Content-Length");
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
        return text.empty() ? 0 : SIZE_MAX;
    }
    return std::stoull(text);
}

// A refusal of a body that was not read: the connection ends after it.
void refuseBody(httplib::Response& response) {
    response.status = 413;
    response.set_header("Connection", "close");
    response.set_content(tooLargeBody, "application/json");
    bodyLeftUnread = true;
}

// Answers 503 without waiting for anything: what the client sent already is read and dropped, so
// that the close does not reset the connection before the client has read the answer.
void refuseAtOnce(socket_t sock) {
    const std::string body = R"({"status":"Busy","error":"The service is busy."})";
    const std::string answer =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // A new connection's send buffer is empty, so the answer leaves whole.
    ::send(sock, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(sock, SHUT_WR);
    char scrap[16384];
    while (::recv(sock, scrap, sizeof scrap, MSG_DONTWAIT) > 0) {
    }
    ::close(sock);
}

// Reads and drops what the client is still sending, until it closes its side or for a short while,
// so that the answers written before are not lost to the reset a close with unread data sends.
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

// Whether the client sent more than the server read: pipelined requests left unanswered.
bool unreadBytesWaiting(const web::ConnectionStream& stream, socket_t sock) {
    pollfd watched{sock, POLLIN, 0};
    return stream.hasBufferedBytes() || (::poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN) != 0);
}

} // namespace

// The connections' threads: connections wait for one in the order they arrived; past the waiting
// limit the listen loop refuses them itself, so a flood of connections costs no thread.
class StandInServer::GivingWayPool final : public httplib::TaskQueue {
  public:
    explicit GivingWayPool(const ServerLimits& limits)
        : threads(limits.connections), waitingLimit(limits.waiting) {}

    void enqueue(std::function<void()> job) override {
        if (threads.waiting(1) > waitingLimit) {
            refusing = true;
            job();
            refusing = false;
            return;
        }
        threads.enqueue([job = std::move(job), at = Clock::now()] {
            accepted = at;
            job();
        });
    }
    void shutdown() override { threads.shutdown(); }
    bool crowded() const { return threads.waiting() > 0; }

  private:
    web::ConnectionPool threads;
    std::size_t waitingLimit;
};

StandInServer::StandInServer(ServerLimits limits) : limits(limits), stopSignal(::eventfd(0, EFD_CLOEXEC)) {
    new_task_queue = [this] {
        auto* made = new GivingWayPool(this->limits);
        pool = made;
        return made;
    };
    // Only SO_REUSEADDR, so that a restart finds its port again: the library's SO_REUSEPORT would
    // let a second stand-in share a port another one listens on and take half its requests.
    set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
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

int StandInServer::bindLoopback(int port) {
    const int bound =
        port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : 0);
    // The library listens with a backlog of 5, which a burst of connections overflows: the kernel
    // then drops their handshakes and the clients wait seconds to try again.
    if (bound > 0 && ::listen(svr_sock_, limits.backlog) != 0) {
        return 0;
    }
    return bound > 0 ? bound : 0;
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
    if (refusing) {
        refuseAtOnce(sock);
        return false;
    }
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Each write leaves at once: a package's pieces are paced so that the app shows its progress.
    web::ConnectionStream stream(sock, stopSignal.get(),
                                 {.requestTime = limits.requestDeadline,
                                  .requestBytes = limits.largestBody + largestHead,
                                  .answerStall = limits.answerStall,
                                  .answerTime = limits.answerDeadline,
                                  .gatherBytes = 0});
    const auto openSince = accepted;
    GivingWayPool* threads = pool;
    const auto giveWay = [this, openSince, threads] {
        return Clock::now() - openSince >= limits.giveWayAfter && threads->crowded();
    };
    stream.giveWayWhen(
        {.when = giveWay, .slowestRequest = limits.slowestRequest, .answerStall = limits.crowdedAnswerStall});
    bool served = false;
    bodyLeftUnread = false;
    for (std::size_t left = limits.requestsPerConnection;
         left > 0 &&
         stream.awaitRequest(left == limits.requestsPerConnection ? limits.firstRequest : limits.keepAlive,
                             giveWay);
         --left) {
        stream.beginRequest();
        bool closed = false;
        served = process_request(stream, left == 1, closed, nullptr);
        // A request that did not arrive whole was answered 400: what follows it is no request.
        if (!served || closed || bodyLeftUnread || stream.readFailed()) {
            break;
        }
    }
    if (bodyLeftUnread || unreadBytesWaiting(stream, sock)) {
        closeGently(sock);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}
