#include "standin/StandInServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether the server has stopped.
constexpr std::chrono::milliseconds stopCheck{100};
// Room for the request line and headers beside the largest body.
constexpr std::size_t largestHead = 64 * 1024;

const char tooLargeBody[] = R"({"status":"Error","error":"The request is too large."})";

std::string addressText(const sockaddr_storage& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    return text;
}

// One connection's socket as cpp-httplib reads and writes it: reads are buffered, every wait ends
// at the request's or answer's deadline or when the server stops, and a request may not read more
// than its head and the largest body.
class ConnectionStream final : public httplib::Stream {
  public:
    ConnectionStream(socket_t sock, const ServerLimits& limits, const std::atomic<socket_t>& listening)
        : sock(sock), limits(limits), listening(listening) {}

    // Waits for the first byte of the next request; false when none comes in time or the server stops.
    bool awaitRequest() {
        if (begin != end) {
            return true;
        }
        return waitFor(POLLIN, Clock::now() + limits.keepAlive);
    }

    void beginRequest() {
        readDeadline = Clock::now() + limits.requestDeadline;
        writeDeadline.reset();
        consumed = 0;
    }

    bool is_readable() const override { return begin != end || waitFor(POLLIN, readDeadline); }
    bool is_writable() const override { return waitFor(POLLOUT, answerDeadline()); }

    ssize_t read(char* ptr, size_t size) override {
        if (consumed + size > limits.largestBody + largestHead) {
            size = limits.largestBody + largestHead - consumed;
            if (size == 0) {
                return -1;
            }
        }
        if (begin == end) {
            if (!waitFor(POLLIN, readDeadline)) {
                return -1;
            }
            // A long read (a body) goes straight to its destination; short ones (the head,
            // read a byte at a time) are served from the buffer.
            if (size >= sizeof buffer) {
                const ssize_t got = ::recv(sock, ptr, size, 0);
                consumed += got > 0 ? static_cast<std::size_t>(got) : 0;
                return got;
            }
            const ssize_t got = ::recv(sock, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return got;
            }
            begin = 0;
            end = static_cast<std::size_t>(got);
        }
        const std::size_t taken = std::min(size, end - begin);
        std::copy_n(buffer + begin, taken, ptr);
        begin += taken;
        consumed += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!writeDeadline) {
            writeDeadline = Clock::now() + limits.answerDeadline;
        }
        if (!waitFor(POLLOUT, *writeDeadline)) {
            return -1;
        }
        return ::send(sock, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            ip = addressText(address, port);
        }
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            ip = addressText(address, port);
        }
    }

    socket_t socket() const override { return sock; }

    // Set while a request is refused before its body was read: the connection then ends.
    bool bodyLeftUnread = false;

  private:
    Clock::time_point answerDeadline() const {
        return writeDeadline.value_or(Clock::now() + limits.answerDeadline);
    }

    bool waitFor(short events, Clock::time_point deadline) const {
        pollfd watched{sock, events, 0};
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || listening == INVALID_SOCKET) {
                return false;
            }
            const int ready = ::poll(&watched, 1, static_cast<int>(std::min(left, stopCheck).count()));
            if (ready > 0) {
                return true;
            }
            if (ready < 0 && errno != EINTR) {
                return false;
            }
        }
    }

    socket_t sock;
    const ServerLimits& limits;
    const std::atomic<socket_t>& listening;
    char buffer[4096];
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t consumed = 0;
    Clock::time_point readDeadline = Clock::now();
    std::optional<Clock::time_point> writeDeadline;
};

// The connection a worker serves, so the handlers that refuse a body can end it.
thread_local ConnectionStream* serving = nullptr;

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
    if (serving) {
        serving->bodyLeftUnread = true;
    }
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

StandInServer::StandInServer(ServerLimits limits) : limits(limits) {
    new_task_queue = [workers = limits.workers] { return new httplib::ThreadPool(workers); };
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

bool StandInServer::process_and_close_socket(socket_t sock) {
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ConnectionStream stream(sock, limits, svr_sock_);
    bool served = false;
    if (open.fetch_add(1) < limits.connections) {
        serving = &stream;
        for (std::size_t left = limits.requestsPerConnection; left > 0 && stream.awaitRequest(); --left) {
            stream.beginRequest();
            bool closed = false;
            served = process_request(stream, left == 1, closed, nullptr);
            if (!served || closed || stream.bodyLeftUnread) {
                break;
            }
        }
        serving = nullptr;
    } else {
        const std::string answer = busyAnswer();
        stream.write(answer.data(), answer.size());
        stream.bodyLeftUnread = true;
    }
    open.fetch_sub(1);
    if (stream.bodyLeftUnread) {
        closeGently(sock);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}
