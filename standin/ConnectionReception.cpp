#include "standin/ConnectionReception.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Room for the request line and headers.
constexpr std::size_t largestHead = 64 * 1024;
constexpr std::size_t smallBody = 16 * 1024;
constexpr std::size_t readPiece = 64 * 1024;
constexpr std::size_t sendPiece = 256 * 1024;
// How often deadlines are looked at while nothing happens.
constexpr auto tick = std::chrono::milliseconds(100);
// After its last answer, what the client still sends is read and dropped this long, so that the
// close does not reset the connection before the client has read the answer.
constexpr auto closingTime = std::chrono::seconds(2);

const char tooLargeBody[] = R"({"status":"Error","error":"The request is too large."})";
const char busyBody[] = R"({"status":"Busy","error":"The service is busy."})";
const char lateBody[] = R"({"status":"Error","error":"The request did not arrive in time."})";
const char unmeasuredBody[] = R"({"status":"Error","error":"The request must give its length."})";

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// What the reception needs of a request's head: how long its body is, and whether the client
// waits to be told to send it.
struct Head {
    std::optional<std::size_t> length = 0;
    bool chunked = false;
    bool expectsContinue = false;
    // Where the line "Expect: 100-continue" lies, with its line end, to be taken out once answered.
    std::size_t expectAt = 0;
    std::size_t expectSize = 0;
};

Head headOf(const std::string& text, std::size_t end) {
    Head head;
    for (std::size_t line = text.find("\r\n") + 2; line < end;) {
        const std::size_t next = text.find("\r\n", line);
        const std::size_t colon = text.find(':', line);
        if (next == std::string::npos || next >= end) {
            break;
        }
        if (colon != std::string::npos && colon < next) {
            const std::string name = lowered(trimmed(text.substr(line, colon - line)));
            const std::string value = lowered(trimmed(text.substr(colon + 1, next - colon - 1)));
            if (name == "content-length") {
                const bool digits = !value.empty() && value.size() <= 18 &&
                                    value.find_first_not_of("0123456789") == std::string::npos;
                head.length = digits ? std::optional<std::size_t>(std::stoull(value)) : std::nullopt;
            } else if (name == "transfer-encoding") {
                head.chunked = value != "identity";
            } else if (name == "expect" && value == "100-continue") {
                head.expectsContinue = true;
                head.expectAt = line;
                head.expectSize = next + 2 - line;
            }
        }
        line = next + 2;
    }
    return head;
}

AnswerPiece ownPiece(std::string bytes, MemoryBudget& budget) {
    AnswerPiece piece;
    piece.length = bytes.size();
    piece.share = budget.count(bytes.size());
    piece.bytes = std::make_shared<const std::string>(std::move(bytes));
    return piece;
}

} // namespace

struct ConnectionReception::Connection {
    enum class State { Receiving, Serving, Closing };

    explicit Connection(int socket) : socket(socket) {}

    foundation::FileDescriptor socket;
    State state = State::Receiving;
    std::string in;
    // Where the request's head ends (0 until it has), and how long its body is.
    std::size_t headEnd = 0;
    std::size_t bodyLength = 0;
    bool expectsContinue = false;
    // The body is read only once its share of the budget is taken; until then the client's bytes
    // wait in the network's buffers.
    bool awaitingShare = false;
    bool queuedForShare = false;
    MemoryBudget::Share bodyShare;
    Clock::time_point idleSince = Clock::now();
    Clock::time_point requestSince{};
    std::size_t served = 0;
    std::deque<AnswerPiece> out;
    // The client's side took nothing of the last piece sent: nothing more is tried until the
    // socket has room again, so that clients that read nothing cost nothing while paced pieces
    // come due.
    bool blocked = false;
    Clock::time_point lastTaken{};
    Clock::time_point answerSince{};
    bool shutDown = false;
    Clock::time_point closingUntil{};
    bool finished = false;
};

ConnectionReception::ConnectionReception(const ServerLimits& limits, MemoryBudget& budget, int stopSignal,
                                         Handler handler)
    : limits(limits), budget(budget), stopSignal(stopSignal), handler(std::move(handler)),
      wakeSignal(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread([this] { run(); }) {}

ConnectionReception::~ConnectionReception() {
    {
        std::lock_guard held(inboxLock);
        stopped = true;
    }
    wake();
    thread.join();
    // The connections closed with the thread; those accepted since were never taken up.
    for (const int socket : added) {
        ::close(socket);
    }
}

bool ConnectionReception::add(int socket) {
    if (open >= limits.connections + limits.waiting) {
        return false;
    }
    ++open;
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The kernel would otherwise take megabytes of an answer for a client that reads nothing, and
    // copying them costs the processors more than all else a crowd of such clients asks for.
    const int sendBuffer = static_cast<int>(sendPiece);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    {
        std::lock_guard held(inboxLock);
        added.push_back(socket);
    }
    wake();
    return true;
}

void ConnectionReception::handBack(int socket, std::vector<AnswerPiece> answer, std::string leftover,
                                   bool close) {
    {
        std::lock_guard held(inboxLock);
        returned.push_back({socket, std::move(answer), std::move(leftover), close});
    }
    wake();
}

void ConnectionReception::wake() {
    const std::uint64_t one = 1;
    // Never fails: the counter is far from full.
    [[maybe_unused]] const ssize_t written = ::write(wakeSignal.get(), &one, sizeof one);
}

void ConnectionReception::takeInbox() {
    std::vector<int> newcomers;
    std::vector<Returned> answered;
    {
        std::lock_guard held(inboxLock);
        newcomers.swap(added);
        answered.swap(returned);
    }
    for (const int socket : newcomers) {
        connections.emplace(socket, std::make_unique<Connection>(socket));
    }
    for (Returned& back : answered) {
        Connection& connection = *connections.at(back.socket);
        const auto now = Clock::now();
        if (connection.finished) {
            connection.state = Connection::State::Closing;
            continue;
        }
        if (connection.out.empty()) {
            connection.lastTaken = now;
            connection.answerSince = now;
        }
        for (AnswerPiece& piece : back.answer) {
            connection.out.push_back(std::move(piece));
        }
        ++connection.served;
        connection.idleSince = now;
        if (back.close) {
            connection.state = Connection::State::Closing;
            continue;
        }
        connection.state = Connection::State::Receiving;
        connection.in = std::move(back.leftover);
        if (!connection.in.empty()) {
            connection.requestSince = now;
            examine(connection);
        }
    }
}

void ConnectionReception::run() {
    std::vector<pollfd> watched;
    std::vector<Connection*> watchedConnections;
    while (true) {
        takeInbox();
        admitAwaiting();
        watched.assign({{stopSignal, POLLIN, 0}, {wakeSignal.get(), POLLIN, 0}});
        watchedConnections.clear();
        auto until = Clock::now() + tick;
        for (auto& [socket, connection] : connections) {
            if (connection->finished) {
                continue;
            }
            // A closing connection is read (and what comes dropped) once its last answer has left.
            short events =
                (connection->state == Connection::State::Receiving && !connection->awaitingShare) ||
                        connection->shutDown
                    ? POLLIN
                    : 0;
            if (!connection->out.empty()) {
                const auto due = connection->out.front().notBefore;
                if (connection->blocked || due <= Clock::now()) {
                    events |= POLLOUT;
                } else {
                    until = std::min(until, due);
                }
            }
            watched.push_back({socket, events, 0});
            watchedConnections.push_back(connection.get());
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (::poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(wait, 0))) < 0 &&
            errno != EINTR) {
            break;
        }
        if (watched[0].revents != 0) {
            break;
        }
        if (watched[1].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wakeSignal.get(), &count, sizeof count);
            std::lock_guard held(inboxLock);
            if (stopped) {
                break;
            }
        }
        for (std::size_t i = 2; i < watched.size(); ++i) {
            Connection& connection = *watchedConnections[i - 2];
            if ((watched[i].revents & (POLLOUT | POLLHUP | POLLERR)) != 0) {
                connection.blocked = false;
            }
            if ((watched[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                receive(connection);
            }
        }
        for (auto& [socket, connection] : connections) {
            send(*connection);
            keepTime(*connection);
        }
        // A connection whose request a thread has is kept until the thread is done with it, so that
        // its socket's number is not taken by another connection meanwhile.
        std::erase_if(connections, [this](const auto& entry) {
            if (!entry.second->finished || entry.second->state == Connection::State::Serving) {
                return false;
            }
            --open;
            return true;
        });
    }
    open -= connections.size();
    connections.clear();
}

// Reads what the client sent: the request under way, or, once the connection closes, whatever it
// still sends, dropped.
void ConnectionReception::receive(Connection& connection) {
    char buffer[readPiece];
    const ssize_t got = ::recv(connection.socket.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return;
    }
    if (got <= 0) {
        // The client closed its side after the answers it waits for, or left (of a connection
        // whose request a thread has, only a reset is heard).
        if (connection.state == Connection::State::Receiving && !connection.out.empty()) {
            connection.state = Connection::State::Closing;
        } else {
            connection.finished = true;
        }
        return;
    }
    if (connection.state != Connection::State::Receiving) {
        return;
    }
    if (connection.in.empty()) {
        connection.requestSince = Clock::now();
    }
    connection.in.append(buffer, static_cast<std::size_t>(got));
    examine(connection);
}

// Once the head has come: the body is read only with its share of the budget, waiting for one in
// the order the heads came (a smaller body that fits may pass a larger one); once it has come,
// the request goes to a thread.
void ConnectionReception::examine(Connection& connection) {
    if (connection.headEnd == 0 && !readHead(connection)) {
        return;
    }
    if (connection.awaitingShare) {
        const std::size_t cost = connection.headEnd + limits.bodyCost * connection.bodyLength;
        // A small body (a form of the app's) is read at once, however full the budget is with
        // large bodies and answers: all of them together stay small beside it.
        auto share =
            connection.bodyLength <= smallBody ? std::optional(budget.count(cost)) : budget.take(cost);
        if (!share) {
            if (!connection.queuedForShare) {
                connection.queuedForShare = true;
                awaitingShare.push_back(connection.socket.get());
            }
            return;
        }
        connection.bodyShare = std::move(*share);
        connection.awaitingShare = false;
        if (connection.expectsContinue && connection.in.size() < connection.headEnd + connection.bodyLength) {
            connection.out.push_back(ownPiece("HTTP/1.1 100 Continue\r\n\r\n", budget));
        }
    }
    if (connection.in.size() >= connection.headEnd + connection.bodyLength) {
        dispatch(connection);
    }
}

// Reads the head once it has come whole; false while it has not, or when it was refused.
bool ConnectionReception::readHead(Connection& connection) {
    const std::size_t end = connection.in.find("\r\n\r\n");
    if (end == std::string::npos) {
        if (connection.in.size() > largestHead) {
            refuse(connection, "431 Request Header Fields Too Large", tooLargeBody);
        }
        return false;
    }
    connection.headEnd = end + 4;
    const Head head = headOf(connection.in, connection.headEnd);
    if (head.chunked) {
        refuse(connection, "411 Length Required", unmeasuredBody);
        return false;
    }
    if (!head.length || *head.length > limits.largestBody) {
        refuse(connection, "413 Payload Too Large", tooLargeBody);
        return false;
    }
    connection.bodyLength = *head.length;
    connection.awaitingShare = connection.bodyLength > 0;
    connection.expectsContinue = head.expectsContinue;
    if (head.expectsContinue) {
        // Answered here, so the server's parser finds nothing more to answer.
        connection.in.erase(head.expectAt, head.expectSize);
        connection.headEnd -= head.expectSize;
    }
    return true;
}

// Bodies that waited for their share, in the order they came, each taken up once one frees.
void ConnectionReception::admitAwaiting() {
    std::deque<int> waited;
    waited.swap(awaitingShare);
    for (const int socket : waited) {
        const auto found = connections.find(socket);
        if (found == connections.end() || !found->second->queuedForShare) {
            continue;
        }
        Connection& connection = *found->second;
        connection.queuedForShare = false;
        if (connection.awaitingShare && connection.state == Connection::State::Receiving &&
            !connection.finished) {
            examine(connection);
        }
    }
}

void ConnectionReception::dispatch(Connection& connection) {
    connection.state = Connection::State::Serving;
    ReceivedRequest request{connection.socket.get(), std::move(connection.in), connection.served,
                            std::move(connection.bodyShare)};
    connection.in.clear();
    connection.headEnd = 0;
    connection.bodyLength = 0;
    connection.expectsContinue = false;
    handler(std::move(request));
}

// Answers the request under way at once, and closes the connection after the answer.
void ConnectionReception::refuse(Connection& connection, const std::string& status, const std::string& body,
                                 const std::string& fields) {
    connection.in.clear();
    connection.headEnd = 0;
    connection.awaitingShare = false;
    connection.bodyShare.reset();
    if (connection.out.empty()) {
        connection.lastTaken = Clock::now();
        connection.answerSince = connection.lastTaken;
    }
    connection.out.push_back(
        ownPiece("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n" + fields + "Connection: close\r\n\r\n" + body,
                 budget));
    connection.state = Connection::State::Closing;
}

// Sends what is due of the answers, as much as the client takes now.
void ConnectionReception::send(Connection& connection) {
    const auto now = Clock::now();
    while (!connection.finished && !connection.blocked && !connection.out.empty() &&
           connection.out.front().notBefore <= now) {
        AnswerPiece& piece = connection.out.front();
        const ssize_t sent = ::send(connection.socket.get(), piece.bytes->data() + piece.offset,
                                    std::min(piece.length, sendPiece), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            connection.blocked = true;
            return;
        }
        if (sent < 0 && errno == EINTR) {
            return;
        }
        if (sent <= 0) {
            connection.finished = true;
            return;
        }
        const auto count = static_cast<std::size_t>(sent);
        piece.offset += count;
        piece.length -= count;
        piece.share.giveBack(count);
        connection.lastTaken = now;
        connection.idleSince = now;
        if (piece.length == 0) {
            connection.out.pop_front();
        }
    }
}

void ConnectionReception::keepTime(Connection& connection) {
    const auto now = Clock::now();
    const bool answering = !connection.out.empty() && connection.out.front().notBefore <= now;
    if (answering && (now - connection.lastTaken >= limits.answerStall ||
                      now - connection.answerSince >= limits.answerDeadline)) {
        connection.finished = true;
        return;
    }
    switch (connection.state) {
    case Connection::State::Serving:
        return;
    case Connection::State::Closing:
        if (!connection.out.empty()) {
            return;
        }
        if (!connection.shutDown) {
            ::shutdown(connection.socket.get(), SHUT_WR);
            connection.shutDown = true;
            connection.closingUntil = now + closingTime;
        }
        connection.finished = connection.finished || now >= connection.closingUntil;
        return;
    case Connection::State::Receiving:
        if (!connection.in.empty()) {
            if (now - connection.requestSince < limits.requestDeadline) {
                return;
            }
            if (connection.awaitingShare) {
                refuse(connection, "503 Service Unavailable", busyBody, "Retry-After: 1\r\n");
            } else {
                refuse(connection, "408 Request Timeout", lateBody);
            }
            return;
        }
        if (connection.out.empty() &&
            now - connection.idleSince >= (connection.served == 0 ? limits.firstRequest : limits.keepAlive)) {
            connection.finished = true;
        }
    }
}
