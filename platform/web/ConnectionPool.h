#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <vector>

namespace web {

// The threads of the device page's server: each connection runs on a thread of its own, taken
// from those already made or made for it, up to `maxThreads`; beyond that, connections wait for a
// thread. So a few clients holding their connections (open tabs waiting for the screen to change,
// idle kept-alive connections) never leave the others without one. Owned by the server's listen
// loop; enqueue() comes from that loop, crowded() from the connections.
class ConnectionPool final : public httplib::TaskQueue {
  public:
    explicit ConnectionPool(std::size_t maxThreads);
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;
    ~ConnectionPool() override;

    void enqueue(std::function<void()> job) override;
    // Runs what was queued, then joins every thread.
    void shutdown() override;
    // Whether a connection is waiting for a thread: idle connections then make room.
    bool crowded() const;
    // How many connections wait for a thread to finish (none while a thread is idle or can be
    // made), or would wait with `more` connections besides.
    std::size_t waiting(std::size_t more = 0) const;

  private:
    void work();
    std::size_t freeThreads() const; // with mutex_ held

    const std::size_t maxThreads_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    // Threads running a job. A thread counts as free from the moment it is made, not only once it
    // first waits: counting only those waiting took a thread just made for a queued connection as
    // missing, so the next connection was told to wait (or refused) although a thread was free.
    std::size_t busy_ = 0;
    bool shuttingDown_ = false;
};

} // namespace web
