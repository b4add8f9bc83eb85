#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <mutex>

namespace foundation {

enum class TimerRepeats { No, Yes };

// A one-shot or repeating timer on the main run loop, driven by the shared Clock. The run loop
// keeps a scheduled timer alive until it is invalidated (a one-shot timer invalidates itself
// after firing); invalidating releases the block. Create, fire and invalidate on the main thread.
class Timer : public std::enable_shared_from_this<Timer> {
  public:
    static std::shared_ptr<Timer> scheduledTimer(double interval, TimerRepeats repeats,
                                                 std::function<void()> block);

    void invalidate();
    bool isValid() const;
    // Runs the block now; a one-shot timer is then invalidated, a repeating one keeps its schedule.
    void fire();
    double timeInterval() const { return interval; }
    Date fireDate() const;

  private:
    Timer(double interval, TimerRepeats repeats, std::function<void()> block);
    void scheduleAt(Date date);
    void timerFired(Date scheduledDate);
    void runBlock();

    const double interval;
    const TimerRepeats repeats;
    mutable std::mutex mutex;
    std::function<void()> block;
    bool valid = true;
    RunLoop::TimerID timer = 0;
    Date nextDate;
};

} // namespace foundation
