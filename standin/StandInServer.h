#pragma once

#include "platform/foundation/FileDescriptor.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <httplib.h>

// What one client may take of the stand-in's server, so that slow, many or greedy connections
// cannot crowd out the app's requests.
struct ServerLimits {
    // Connections served at once, each on a thread of its own.
    std::size_t connections = 64;
    // Connections that wait for a thread beyond those; one more is answered 503 and closed at
    // once, without taking a thread.
    std::size_t waiting = 512;
    // While connections wait for a thread, a connection open for this long gives its thread up
    // when it is between requests, when its request arrives slower than `slowestRequest` bytes a
    // second, or when its answer has not been taken for `crowdedAnswerStall`: slow and idle clients
    // make room for the others instead of keeping them waiting. The rate is judged on the whole
    // request, so a client trickling a byte at a time gives way while a body that pauses now and
    // then is taken; it is far below what a client on any link sends.
    std::chrono::milliseconds giveWayAfter{250};
    double slowestRequest = 4096;
    std::chrono::milliseconds crowdedAnswerStall{250};
    // A request arrives whole (head and body) within this time of its first byte; one that does
    // not ends its connection.
    std::chrono::milliseconds requestDeadline{20000};
    // The answer fails when the client takes none of it for `answerStall`, or when it has not left
    // whole within `answerDeadline` of its first byte (long enough for a deck package on a slow link).
    std::chrono::milliseconds answerStall{60000};
    std::chrono::milliseconds answerDeadline{600000};
    // The largest body of a request; a longer one is answered 413 before it is read.
    std::size_t largestBody = 10u * 1024 * 1024;
    // A connection waits this long for its next request, and a new one this long for its first: a
    // client on a busy machine may open a connection long before it gets to write on it, and an
    // idle connection costs nothing until others wait for its thread, when it gives way.
    std::chrono::seconds keepAlive{5};
    std::chrono::seconds firstRequest{60};
    std::size_t requestsPerConnection = 100;
    // Queued connections the listen socket holds before the server takes them up.
    int backlog = 1024;
};

// cpp-httplib's server serving every connection within `ServerLimits`: a bounded set of threads,
// connections beyond them waiting in the order they arrived (refused without a thread past
// `waiting`), slow and idle connections giving way to waiting ones, a deadline for each whole
// request and for its answer, a bounded body, keep-alive, and every answer of a connection read
// by the client before it closes. Connections let go as soon as the server stops (stopServing(),
// from any thread). Handlers run on the connections' threads, as with the plain server.
class StandInServer final : public httplib::Server {
  public:
    explicit StandInServer(ServerLimits limits);

    // Listens on 127.0.0.1 (port 0 picks a free one) with the limits' backlog; answers the port,
    // or 0 when it cannot.
    int bindLoopback(int port);
    // Ends every connection now and then the listen loop.
    void stopServing();

  private:
    class GivingWayPool;

    bool process_and_close_socket(socket_t sock) override;

    ServerLimits limits;
    foundation::FileDescriptor stopSignal;
    std::atomic<GivingWayPool*> pool{nullptr};
};
