#pragma once

#include "platform/foundation/FileDescriptor.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <httplib.h>

// What one client may take of the stand-in's server, so that slow, many or greedy connections
// cannot crowd out the app's requests.
struct ServerLimits {
    // Threads serving connections: a few more than `connections`, to turn the extra ones away.
    std::size_t workers = 72;
    // Connections served at once; one more is answered 503 and closed.
    std::size_t connections = 64;
    // A request arrives whole (head and body) within this time of its first byte.
    std::chrono::milliseconds requestDeadline{20000};
    // Its answer is written whole within this time of its first byte.
    std::chrono::milliseconds answerDeadline{60000};
    // The largest body of a request; a longer one is answered 413 before it is read.
    std::size_t largestBody = 10u * 1024 * 1024;
    // A connection waits this long for its next request.
    std::chrono::seconds keepAlive{5};
    std::size_t requestsPerConnection = 100;
};

// cpp-httplib's server serving every connection within `ServerLimits`: a fixed pool of workers,
// a cap on open connections (admitted in the order they arrive), a deadline for each whole request
// and for its answer, a bounded body, keep-alive. Connections let go as soon as the server stops
// (stopServing(), from any thread). Handlers run on the workers, as with the plain server.
class StandInServer final : public httplib::Server {
  public:
    explicit StandInServer(ServerLimits limits);

    // Ends every connection now and then the listen loop.
    void stopServing();

  private:
    bool process_and_close_socket(socket_t sock) override;

    ServerLimits limits;
    foundation::FileDescriptor stopSignal;
    std::atomic<std::size_t> open{0};
};
