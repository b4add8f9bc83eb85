/*
 * Each lock() draws a ticket and waits until unlock() has advanced serving to it.
 */
#include "standin/QueueLock.h"

void QueueLock::lock() {
    std::unique_lock held(guard);
    const std::uint64_t ticket = nextTicket++;
    turned.wait(held, [&] { return serving == ticket; });
}

void QueueLock::unlock() {
    {
        std::lock_guard held(guard);
        ++serving;
    }
    turned.notify_all();
}
