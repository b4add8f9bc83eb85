#pragma once

#include "platform/foundation/DispatchQueue.h"

#include <future>
#include <thread>

// Holds a serial queue from the hold's making until release() or the hold's end: what the queue is
// given meanwhile waits, so a test sees what the queue's callers alone have done, as while the
// queue's worker waits for a busy disk. The queue outlives the hold. Made and released on one
// thread, not the queue's.
class QueueHold {
  public:
    explicit QueueHold(foundation::DispatchQueue& queue);
    QueueHold(const QueueHold&) = delete;
    QueueHold& operator=(const QueueHold&) = delete;
    // Lets the queue go on without waiting for it, when release() has not.
    ~QueueHold();

    // Lets the queue go on, and returns once it has run what it was given.
    void release();
    // The thread the queue runs its blocks on.
    std::thread::id worker() const { return queueThread; }

  private:
    foundation::DispatchQueue& queue;
    std::promise<void> released;
    bool held = true;
    std::thread::id queueThread;
};
