#include "standin/StandInServer.h"

#include "platform/web/ConnectionPool.h"
#include "platform/web/ConnectionStream.h"
#include "standin/ConnectionReception.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Set on the listen thread while it hands a connection it accepted to the reception.
thread_local bool handingOver = false;

// Answers 503 without waiting for anything: what the client sent already is read and dropped, so
// that the close does not reset the connection before the client has read the answer.
void refuseAtOnce(socket_t sock) {
    const std::string body = R"({"status":"Busy","error":"The service is busy."})";
    const std::string answer =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\nRetry-After: 1\r\nConnection: close\r\n\r\n" + body;
    // A new connection's send buffer is empty, so the answer leaves whole.
    ::send(sock, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(sock, SHUT_WR);
    char scrap[16384];
    while (::recv(sock, scrap, sizeof scrap, MSG_DONTWAIT) > 0) {
    }
    ::close(sock);
}

// One request as the HTTP library reads and answers it on a handler's thread: read from the bytes
// the reception gathered, and answered into pieces that the reception sends; the socket itself is
// never touched here, so no client can hold the thread.
class Exchange final : public httplib::Stream {
  public:
    Exchange(int socket, std::string request, MemoryBudget& budget)
        : socket_(socket), request(std::move(request)), budget(budget) {}

    void share(std::shared_ptr<const std::string> bytes, std::chrono::duration<double> pause) {
        shared = std::move(bytes);
        pace = std::chrono::duration_cast<Clock::duration>(pause);
    }
    std::vector<AnswerPiece> answer() {
        keepOwn();
        return std::move(pieces);
    }
    std::string leftover() const { return request.substr(offset); }
    bool readFailed() const { return failed; }

    bool is_readable() const override { return offset < request.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        if (offset >= request.size()) {
            failed = true; // the request was whole: the parser asks for more than it said it has
            return -1;
        }
        const std::size_t count = std::min(size, request.size() - offset);
        std::memcpy(ptr, request.data() + offset, count);
        offset += count;
        return static_cast<ssize_t>(count);
    }
    // The head comes first, in one write; each write after it leaves `pace` after the one before.
    ssize_t write(const char* ptr, size_t size) override {
        if (size == 0) {
            return 0;
        }
        const bool paced = pace > Clock::duration::zero() && writes > 0;
        const bool ofShared =
            shared && ptr >= shared->data() && ptr + size <= shared->data() + shared->size();
        if (paced || ofShared) {
            keepOwn();
        }
        if (ofShared) {
            pieces.push_back({shared, static_cast<std::size_t>(ptr - shared->data()), size, due(), {}});
        } else {
            own.append(ptr, size);
            if (paced) {
                keepOwn();
                pieces.back().notBefore = due();
            }
        }
        ++writes;
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        web::ConnectionStream::remoteAddress(socket_, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        web::ConnectionStream::localAddress(socket_, ip, port);
    }
    socket_t socket() const override { return socket_; }

  private:
    Clock::time_point due() const { return pace > Clock::duration::zero() ? start + pace * writes : start; }
    void keepOwn() {
        if (own.empty()) {
            return;
        }
        AnswerPiece piece;
        piece.length = own.size();
        piece.share = budget.count(own.size());
        piece.bytes = std::make_shared<const std::string>(std::move(own));
        pieces.push_back(std::move(piece));
        own.clear();
    }

    int socket_;
    std::string request;
    std::size_t offset = 0;
    bool failed = false;
    MemoryBudget& budget;
    const Clock::time_point start = Clock::now();
    std::shared_ptr<const std::string> shared;
    Clock::duration pace{};
    int writes = 0;
    std::string own;
    std::vector<AnswerPiece> pieces;
};

// Set on a handler's thread while it answers a request.
thread_local Exchange* answering = nullptr;

} // namespace

// What the listen loop hands its connections to: the reception, and the handlers' threads that it
// passes whole requests to. Made by the library when it starts listening.
class StandInServer::Handover final : public httplib::TaskQueue {
  public:
    explicit Handover(StandInServer& server)
        : threads(server.limits.connections),
          reception(server.limits, server.memory, server.stopSignal.get(),
                    [this, &server](ReceivedRequest request) {
                        threads.enqueue([&server, held = std::make_shared<ReceivedRequest>(std::move(
                                                      request))] { server.serve(std::move(*held)); });
                    }) {}

    // The job is the library's call of process_and_close_socket for a connection just accepted.
    void enqueue(std::function<void()> job) override {
        handingOver = true;
        job();
        handingOver = false;
    }
    void shutdown() override { threads.shutdown(); }

    web::ConnectionPool threads;
    ConnectionReception reception;
};

StandInServer::StandInServer(ServerLimits limits)
    : limits(limits), memory(limits.memoryBudget), stopSignal(::eventfd(0, EFD_CLOEXEC)) {
    new_task_queue = [this] {
        auto* made = new Handover(*this);
        handover = made;
        return made;
    };
    // Only SO_REUSEADDR, so that a restart finds its port again: the library's SO_REUSEPORT would
    // let a second stand-in share a port another one listens on and take half its requests.
    set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    set_payload_max_length(limits.largestBody);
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

void StandInServer::shareAnswer(std::shared_ptr<const std::string> bytes,
                                std::chrono::duration<double> pause) {
    if (answering) {
        answering->share(std::move(bytes), pause);
    }
}

bool StandInServer::process_and_close_socket(socket_t sock) {
    if (!handingOver || !handover.load()->reception.add(sock)) {
        refuseAtOnce(sock);
        return false;
    }
    return true;
}

void StandInServer::serve(ReceivedRequest request) {
    Exchange exchange(request.socket, std::move(request.bytes), memory);
    const bool last = request.served + 1 >= limits.requestsPerConnection;
    bool closed = false;
    answering = &exchange;
    const bool served = process_request(exchange, last, closed, nullptr);
    answering = nullptr;
    // The body and what was made of it are gone with the request.
    request.share.reset();
    handover.load()->reception.handBack(request.socket, exchange.answer(), exchange.leftover(),
                                        !served || closed || last || exchange.readFailed());
}
