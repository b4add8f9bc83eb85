/*
 * Wraps an accepted socket as the HTTP library's stream, with every wait polling the socket
 * together with the stop descriptor against a deadline. beginRequest() sets each request's
 * deadline and byte limit. read() takes from a buffer that fill() refills with one recv of up to
 * 16 KiB, after first sending any pending output. write() gathers bytes and flush() sends them,
 * with each stall bounded by answerStall and the whole answer by answerTime. When a GiveWay rule
 * is set, the waits wake every roomCheck to ask whether the connection should yield.
 */
#include "platform/web/ConnectionStream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace web {

namespace {

constexpr std::size_t readChunk = 16 * 1024;
constexpr auto roomCheck = std::chrono::milliseconds(50);

// Fills ip and port only for IPv4 and IPv6; for any other family ip becomes empty and port keeps
// its value.
void describe(const sockaddr_storage& address, std::string& ip, int& port) {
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
    ip = text;
}

// `span` from now; a span too long to reach its end never ends.
ConnectionStream::Clock::time_point fromNow(ConnectionStream::Clock::duration span) {
    const auto now = ConnectionStream::Clock::now();
    // Comparing against max() - now avoids overflow: with a span of Clock::duration::max(), now +
    // span would wrap, so the deadline becomes time_point::max() instead.
    return span >= ConnectionStream::Clock::time_point::max() - now
               ? ConnectionStream::Clock::time_point::max()
               : now + span;
}

} // namespace

ConnectionStream::ConnectionStream(int socket, int stopSignal, const Limits& limits)
    : socket_(socket), stopSignal_(stopSignal), limits_(limits) {}

ConnectionStream::Ready ConnectionStream::waitFor(short events, Clock::time_point until) const {
    // The stop descriptor is polled beside the socket, so a stopping server ends any wait at once.
    pollfd fds[2] = {{socket_, events, 0}, {stopSignal_, POLLIN, 0}};
    while (true) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        int ready = ::poll(fds, 2, static_cast<int>(std::max<long long>(left, 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        // A poll error other than an interrupt, or any event on the stop descriptor, counts as
        // stopped, and this is checked before the socket so stopping wins.
        if (ready < 0 || fds[1].revents != 0)
            return Ready::Stopped;
        if (fds[0].revents != 0)
            return Ready::Socket;
        if (Clock::now() >= until)
            return Ready::TimedOut;
    }
}

bool ConnectionStream::awaitRequest(Clock::duration idleLimit, const std::function<bool()>& makeRoom) {
    if (readOffset_ < readBuffer_.size())
        return true; // the client sent its next request right behind the last one
    auto until = Clock::now() + idleLimit;
    while (true) {
        // With makeRoom, the wait is cut into slices of at most roomCheck, so makeRoom() is asked
        // about every 50 ms and not only at idleLimit.
        switch (waitFor(POLLIN, makeRoom ? std::min(until, Clock::now() + roomCheck) : until)) {
        case Ready::Socket:
            return true;
        case Ready::Stopped:
            return false;
        case Ready::TimedOut:
            if (Clock::now() >= until || (makeRoom && makeRoom()))
                return false;
        }
    }
}

ConnectionStream::Ready ConnectionStream::waitForRequestBytes() const {
    if (!giveWay_.when)
        return waitFor(POLLIN, readDeadline_);
    while (true) {
        const Ready ready = waitFor(POLLIN, std::min(readDeadline_, Clock::now() + roomCheck));
        if (ready != Ready::TimedOut || Clock::now() >= readDeadline_ || requestMustGiveWay())
            return ready;
    }
}

ConnectionStream::Ready ConnectionStream::waitForAnswerRoom(Clock::time_point until) const {
    if (!giveWay_.when)
        return waitFor(POLLOUT, until);
    while (true) {
        const Ready ready = waitFor(POLLOUT, std::min(until, Clock::now() + roomCheck));
        if (ready != Ready::TimedOut || Clock::now() >= until)
            return ready;
        // when() is asked only once the client has taken nothing for giveWay_.answerStall; the
        // TimedOut result makes flush() mark the stream broken.
        if (Clock::now() - answerTaken_ >= giveWay_.answerStall && giveWay_.when())
            return Ready::TimedOut;
    }
}

bool ConnectionStream::requestMustGiveWay() const {
    if (!giveWay_.when)
        return false;
    // Judged once the request has had a moment to arrive.
    const std::chrono::duration<double> elapsed = Clock::now() - requestStart_;
    // For example, with slowestRequest at 1000 bytes a second, a request with 150 bytes received
    // after 0.2 s is below 200 and gives way if when() agrees. Nothing is judged before 50 ms.
    return elapsed >= roomCheck &&
           static_cast<double>(requestReceived_) < giveWay_.slowestRequest * elapsed.count() &&
           giveWay_.when();
}

void ConnectionStream::beginRequest() {
    requestStart_ = Clock::now();
    // Bytes of a pipelined request that are already buffered count as received, so its rate starts
    // with them.
    requestReceived_ = readBuffer_.size() - readOffset_;
    readDeadline_ = fromNow(limits_.requestTime);
    // The byte limit is an absolute offset in the consumed count, and it saturates at the uint64
    // maximum instead of wrapping.
    readEnd_ =
        consumed_ + std::min(limits_.requestBytes, std::numeric_limits<std::uint64_t>::max() - consumed_);
    // Cleared so that the answer's first write() starts its answerTime anew.
    answerDeadline_.reset();
}

bool ConnectionStream::fill() {
    // What was written so far (an interim "100 Continue") is what the client waits for before it
    // sends the rest.
    if (!writeBuffer_.empty() && !flush())
        return false;
    // A client that trickles its request byte by byte ends here too, not only one that stalls.
    readFailed_ =
        Clock::now() >= readDeadline_ || requestMustGiveWay() || waitForRequestBytes() != Ready::Socket;
    if (readFailed_)
        return false;
    readBuffer_.resize(readChunk);
    ssize_t count;
    do {
        count = ::recv(socket_, readBuffer_.data(), readBuffer_.size(), MSG_DONTWAIT);
    } while (count < 0 && errno == EINTR);
    // A failed or zero-length recv leaves the buffer empty; readOffset_ at 0 then means nothing is
    // buffered.
    readBuffer_.resize(static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
    readOffset_ = 0;
    requestReceived_ += readBuffer_.size();
    // Acknowledge at once: a client that sends its headers and body in two writes without
    // TCP_NODELAY holds the body back until the headers are acknowledged, and a delayed
    // acknowledgement would add 40 ms to its request. The kernel drops this mode by itself.
    int yes = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_QUICKACK, &yes, sizeof yes);
    readFailed_ = count <= 0;
    return !readFailed_;
}

bool ConnectionStream::is_readable() const {
    return readOffset_ < readBuffer_.size() || waitFor(POLLIN, readDeadline_) == Ready::Socket;
}

bool ConnectionStream::is_writable() const {
    return !broken_;
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    // Once consumed_ reaches readEnd_, set by beginRequest(), every read fails until the next
    // request raises the limit.
    if (consumed_ >= readEnd_) {
        readFailed_ = true; // the request is larger than any this server takes
        return -1;
    }
    if (readOffset_ >= readBuffer_.size() && !fill())
        return -1;
    std::size_t count =
        std::min({size, readBuffer_.size() - readOffset_, static_cast<std::size_t>(readEnd_ - consumed_)});
    std::memcpy(ptr, readBuffer_.data() + readOffset_, count);
    readOffset_ += count;
    consumed_ += count;
    return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    if (broken_)
        return -1;
    if (!answerDeadline_) {
        answerDeadline_ = fromNow(limits_.answerTime);
        answerTaken_ = Clock::now();
    }
    writeBuffer_.append(ptr, size);
    // With gatherBytes at 0, every write reaches the threshold and is sent at once.
    if (writeBuffer_.size() >= limits_.gatherBytes && !flush())
        return -1;
    return static_cast<ssize_t>(size);
}

bool ConnectionStream::flush() {
    std::size_t sent = 0;
    const auto answerEnd = answerDeadline_.value_or(Clock::time_point::max());
    auto until = std::min(fromNow(limits_.answerStall), answerEnd);
    while (!broken_ && sent < writeBuffer_.size()) {
        ssize_t count = ::send(socket_, writeBuffer_.data() + sent, writeBuffer_.size() - sent,
                               MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            answerTaken_ = Clock::now();
            // Each accepted chunk renews the stall window, but never beyond the answer's deadline:
            // with answerStall at 5 s, the client must take something every 5 s.
            until = std::min(fromNow(limits_.answerStall), answerEnd);
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            broken_ = waitForAnswerRoom(until) != Ready::Socket;
        } else if (count == 0 || errno != EINTR) {
            broken_ = true;
        }
    }
    // Cleared even on failure, so unsent bytes are dropped and later writes fail on broken_.
    writeBuffer_.clear();
    return !broken_;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    remoteAddress(socket_, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    localAddress(socket_, ip, port);
}

void ConnectionStream::remoteAddress(int socket, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        describe(address, ip, port);
}

void ConnectionStream::localAddress(int socket, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        describe(address, ip, port);
}

} // namespace web
