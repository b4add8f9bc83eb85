#pragma once

#include "platform/foundation/FileDescriptor.h"
#include "standin/MemoryBudget.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <httplib.h>
#include <memory>
#include <string>

struct ReceivedRequest;

// What one client may take of the stand-in's server, so that slow, many or greedy connections
// cannot crowd out the app's requests.
struct ServerLimits {
    // Requests answered at once, each on a thread of its own. A thread takes a request up only
    // once it has arrived whole, and leaves its answer to be sent as the client takes it, so a
    // slow or idle client holds none.
    std::size_t connections = 64;
    // Connections open beyond those; one more is answered 503 and closed at once.
    std::size_t waiting = 512;
    // A request arrives whole (head and body) within this time of its first byte; one that does
    // not is answered 408 and ends its connection.
    std::chrono::milliseconds requestDeadline{20000};
    // The answer fails when the client takes none of it for `answerStall`, or when it has not left
    // whole within `answerDeadline` of its first byte (long enough for a deck package on a slow link).
    std::chrono::milliseconds answerStall{60000};
    std::chrono::milliseconds answerDeadline{600000};
    // The largest body of a request; a longer one is answered 413 before it is read.
    std::size_t largestBody = 10u * 1024 * 1024;
    // The memory that bodies and answers in flight hold across all connections together, and what
    // a body costs of it in multiples of its size while it is read, decoded and handled. A body
    // over what is left is answered 503 with Retry-After, before it is read.
    std::size_t memoryBudget = 96u * 1024 * 1024;
    std::size_t bodyCost = 4;
    // A connection waits this long for its next request, and a new one this long for its first: a
    // client on a busy machine may open a connection long before it gets to write on it, and an
    // idle connection holds no thread.
    std::chrono::seconds keepAlive{5};
    std::chrono::seconds firstRequest{60};
    std::size_t requestsPerConnection = 100;
    // Queued connections the listen socket holds before the server takes them up.
    int backlog = 1024;
};

// cpp-httplib's server serving every connection within `ServerLimits`: one thread receives each
// request whole and sends each answer out (ConnectionReception), a bounded set of threads runs the
// handlers, the bodies and answers in flight share one memory budget, and every request and answer
// has its deadline. Connections let go as soon as the server stops (stopServing(), from any thread).
// Handlers run on the handlers' threads, as with the plain server.
class StandInServer final : public httplib::Server {
  public:
    explicit StandInServer(ServerLimits limits);

    // Listens on 127.0.0.1 (port 0 picks a free one) with the limits' backlog; answers the port,
    // or 0 when it cannot.
    int bindLoopback(int port);
    // Ends every connection now and then the listen loop.
    void stopServing();
    // The budget that large answers are made within.
    MemoryBudget& budget() { return memory; }

    // From a handler: the answer's body is (a part of) `bytes`, shared with other answers rather
    // than copied for each, and leaves in pieces `pause` apart, as the client's progress shows.
    static void shareAnswer(std::shared_ptr<const std::string> bytes, std::chrono::duration<double> pause);

  private:
    class Handover;

    bool process_and_close_socket(socket_t sock) override;
    void serve(ReceivedRequest request);

    ServerLimits limits;
    MemoryBudget memory;
    foundation::FileDescriptor stopSignal;
    std::atomic<Handover*> handover{nullptr};
};
