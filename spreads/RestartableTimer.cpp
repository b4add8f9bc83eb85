/*
 * Wraps one non-repeating timer: start cancels any pending one before scheduling, so only the last
 * start fires.
 */
#include "spreads/RestartableTimer.h"

#include <utility>

void RestartableTimer::start(double delay, std::function<void()> fired) {
    cancel();
    timer = foundation::Timer::scheduledTimer(delay, foundation::TimerRepeats::No,
                                              [this, fired = std::move(fired)] {
                                                  // Cleared before the callback runs, so a start made
                                                  // inside the callback is kept.
                                                  timer.reset();
                                                  fired();
                                              });
}

void RestartableTimer::cancel() {
    if (timer) {
        timer->invalidate();
        timer.reset();
    }
}
