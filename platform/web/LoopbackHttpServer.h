#pragma once

#include "platform/foundation/FileDescriptor.h"

#include <atomic>
#include <chrono>
#include <httplib.h>
#include <string>

namespace web {

class ConnectionPool;
class ConnectionStream;

// The HTTP server under the device page: the library's routing and request parsing, with the
// connections run so that no client can hold the server up. It listens on 127.0.0.1 only and on a
// port no other process has (no shared ports). Each connection has a thread of its own from a
// bounded pool; a request must arrive whole within a few seconds of its first byte; answers go
// out at once (no Nagle delay, one write each); kept-alive connections serve many requests, give
// way when others wait for a thread, and all end as soon as the server stops. Routes are added
// with the library's Get/Post before listening; stopServing() may come from any thread.
class LoopbackHttpServer final : public httplib::Server {
  public:
    // How long a kept-alive connection may wait idle for its next request.
    static constexpr auto keepAliveIdle = std::chrono::seconds(5);
    // How long a request may take to arrive once its first byte has.
    static constexpr auto requestReadLimit = std::chrono::seconds(3);
    static constexpr std::size_t keepAliveRequests = 10000;
    static constexpr std::size_t maxConnectionThreads = 128;

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    // Binds 127.0.0.1:`port` (0: a free port) for listen_after_bind(); the bound port, or 0 with
    // the reason in `error`.
    int bindLoopback(int port, std::string& error);
    // Ends every connection now and then the listen loop.
    void stopServing();

  private:
    bool process_and_close_socket(socket_t sock) override;
    void serveConnection(int socket);
    // Reads, answers and sends one request; whether the connection may carry another.
    bool serveRequest(ConnectionStream& stream, bool last);

    foundation::FileDescriptor stopSignal_;
    std::atomic<ConnectionPool*> pool_ = nullptr;
};

} // namespace web
