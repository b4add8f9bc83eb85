/*
 * Runs `tick` on its own thread at fixed steady-clock steps from start-up until the destructor
 * sets `stopping`, wakes the thread and joins it.
 */
#include "platform/services/BackgroundTicker.h"

#include <chrono>
#include <utility>

namespace services {

BackgroundTicker::BackgroundTicker(double interval, std::function<void()> tick)
    : interval(interval), tick(std::move(tick)), worker([this] { run(); }) {}

BackgroundTicker::~BackgroundTicker() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void BackgroundTicker::run() {
    auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(interval));
    auto next = std::chrono::steady_clock::now() + period;
    std::unique_lock lock(mutex);
    // `next` advances by whole periods from the start, so a slow tick does not shift the schedule.
    // If a tick overruns, the wait times out at once and the missed ticks run back to back.
    while (!wake.wait_until(lock, next, [this] { return stopping; })) {
        lock.unlock();
        tick();
        lock.lock();
        next += period;
    }
}

} // namespace services
