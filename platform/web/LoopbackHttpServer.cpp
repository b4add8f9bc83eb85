#include "platform/web/LoopbackHttpServer.h"

#include "platform/web/ConnectionPool.h"
#include "platform/web/ConnectionStream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace web {

namespace {

constexpr int listenBacklog = 128;

} // namespace

LoopbackHttpServer::LoopbackHttpServer() : stopSignal_(::eventfd(0, EFD_CLOEXEC)) {
    new_task_queue = [this] {
        auto* pool = new ConnectionPool(maxConnectionThreads);
        pool_ = pool;
        return pool;
    };
    // What the answers' Keep-Alive header tells clients.
    set_keep_alive_max_count(keepAliveRequests);
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(keepAliveIdle).count());
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stopServing();
    // A socket bound but never listened on is still ours.
    socket_t socket = svr_sock_.exchange(INVALID_SOCKET);
    if (socket != INVALID_SOCKET)
        ::close(socket);
}

int LoopbackHttpServer::bindLoopback(int port, std::string& error) {
    foundation::FileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    int yes = 1;
    // Lets a restarted app take its port back from connections still closing; unlike a shared
    // port, it never lets two processes listen on one.
    if (socket.isValid())
        ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    if (!socket.isValid() || port < 0 || port > 65535 ||
        ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.get(), listenBacklog) != 0 ||
        ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = port < 0 || port > 65535 ? "no such port" : std::strerror(errno);
        return 0;
    }
    svr_sock_ = socket.release();
    return ntohs(address.sin_port);
}

void LoopbackHttpServer::stopServing() {
    if (stopSignal_.isValid()) {
        std::uint64_t one = 1;
        // Never fails: the counter is far from full.
        [[maybe_unused]] ssize_t written = ::write(stopSignal_.get(), &one, sizeof one);
    }
    stop();
}

bool LoopbackHttpServer::process_and_close_socket(socket_t sock) {
    serveConnection(sock);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return true;
}

void LoopbackHttpServer::serveConnection(int socket) {
    int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    ConnectionStream stream(socket, stopSignal_.get(), {.requestTime = requestReadLimit});
    ConnectionPool* pool = pool_;
    for (std::size_t served = 0; served < keepAliveRequests; ++served) {
        if (!stream.awaitRequest(keepAliveIdle, [pool] { return pool->crowded(); }) ||
            !serveRequest(stream, served + 1 == keepAliveRequests))
            return;
    }
}

bool LoopbackHttpServer::serveRequest(ConnectionStream& stream, bool last) {
    stream.beginRequest();
    std::uint64_t bodyEnd = 0;
    bool chunked = false;
    auto noteBody = [&](httplib::Request& req) {
        bodyEnd =
            stream.consumed() + std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10);
        chunked = req.has_header("Transfer-Encoding");
    };
    bool closed = false;
    bool answered = process_request(stream, last, closed, noteBody);
    // After a request that did not arrive whole, or whose body was left unread (refused before it
    // was read), what follows on the connection is no request.
    bool bodyLeft = chunked || stream.consumed() < bodyEnd;
    return stream.flush() && answered && !closed && !stream.readFailed() && !bodyLeft;
}

} // namespace web
