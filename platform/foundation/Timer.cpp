#include "platform/foundation/Timer.h"

#include <algorithm>
#include <cmath>

namespace foundation {

namespace {

// Like the platform, a repeating timer never fires more often than every tenth of a millisecond.
constexpr double shortestInterval = 0.0001;

} // namespace

Timer::Timer(double interval, TimerRepeats repeats, std::function<void()> block)
    : interval(repeats == TimerRepeats::Yes ? std::max(interval, shortestInterval) : std::max(interval, 0.0)),
      repeats(repeats), block(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduledTimer(double interval, TimerRepeats repeats,
                                             std::function<void()> block) {
    std::shared_ptr<Timer> created(new Timer(interval, repeats, std::move(block)));
    created->scheduleAt(Date::now().addingTimeInterval(created->interval));
    return created;
}

void Timer::scheduleAt(Date date) {
    std::lock_guard lock(mutex);
    if (!valid) {
        return;
    }
    nextDate = date;
    timer = RunLoop::main().schedule(date, [self = shared_from_this(), date] { self->timerFired(date); });
}

void Timer::timerFired(Date scheduledDate) {
    if (repeats == TimerRepeats::Yes) {
        // Keep to the original rhythm; dates already missed are skipped, not made up for.
        double late = Date::now().timeIntervalSince(scheduledDate);
        double steps = late < interval ? 1 : std::floor(late / interval) + 1;
        scheduleAt(scheduledDate.addingTimeInterval(steps * interval));
    }
    fire();
}

void Timer::fire() {
    if (!isValid()) {
        return;
    }
    runBlock();
    if (repeats == TimerRepeats::No) {
        invalidate();
    }
}

void Timer::runBlock() {
    std::function<void()> current;
    {
        std::lock_guard lock(mutex);
        current = block; // a copy: the block may invalidate this timer while it runs
    }
    if (current) {
        current();
    }
}

void Timer::invalidate() {
    std::function<void()> released;
    RunLoop::TimerID scheduled = 0;
    {
        std::lock_guard lock(mutex);
        valid = false;
        released = std::move(block);
        block = nullptr;
        scheduled = timer;
        timer = 0;
    }
    if (scheduled != 0) {
        RunLoop::main().cancel(scheduled);
    }
}

bool Timer::isValid() const {
    std::lock_guard lock(mutex);
    return valid;
}

Date Timer::fireDate() const {
    std::lock_guard lock(mutex);
    return nextDate;
}

} // namespace foundation
