#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// A lock taken in the order it was asked for (a ticket lock): a stream of long holders (syncs of
// full accounts) cannot keep a short request waiting by taking the lock again and again before
// it. Lockable like std::mutex; any thread.
class QueueLock final {
  public:
    QueueLock() = default;
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

    void lock();
    void unlock();

  private:
    std::mutex guard;
    std::condition_variable turned;
    std::uint64_t nextTicket = 0;
    std::uint64_t serving = 0;
};
