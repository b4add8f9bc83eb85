/*
 * Blocks a serial queue with a block that waits on a shared future, and notes which thread runs
 * it.
 */
#include "tests/QueueHold.h"

QueueHold::QueueHold(foundation::DispatchQueue& queue) : queue(queue) {
    std::promise<std::thread::id> holding;
    queue.async([&holding, waiting = released.get_future().share()] {
        holding.set_value(std::this_thread::get_id());
        waiting.wait();
    });
    queueThread = holding.get_future().get();
}

QueueHold::~QueueHold() {
    if (held) {
        released.set_value();
    }
}

void QueueHold::release() {
    held = false;
    released.set_value();
    // An empty sync block runs only after everything queued before it, so release returns once
    // those blocks have run.
    queue.sync([] {});
}
