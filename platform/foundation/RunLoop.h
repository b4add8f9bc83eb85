#pragma once

#include "platform/foundation/Date.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sys/types.h>
#include <unordered_map>
#include <utility>

namespace foundation {

class DispatchQueue;

// The main run loop: the main queue (blocks run one by one in the order posted, from any thread)
// and the timers, which fire by the shared Clock in the order of their dates. The thread that runs
// the loop is the main thread (before any loop runs, the process's first thread). Tests drive it
// with runUntilIdle() and, on a manual clock, advance().
class RunLoop {
  public:
    using TimerID = unsigned long long;

    static RunLoop& main();

    void post(std::function<void()> block);
    void postAfter(double seconds, std::function<void()> block);
    // Runs `block` once the loop has nothing else to do: no block queued and no timer due. Work a
    // launch can leave until its first screen is up goes here, so it does not hold that screen up.
    void postWhenIdle(std::function<void()> block);

    // Runs blocks and timers until stop(); sleeps while there is nothing to do.
    void run();
    // Makes run() return after the block in progress; a stop() before run() makes it return at once.
    void stop();
    // Runs queued blocks, due timers and then the idle blocks, waiting for busy DispatchQueues,
    // until nothing is left.
    // Timers that are not yet due stay scheduled.
    void runUntilIdle();
    // Moves the clock on by `seconds`, stopping at every timer date on the way to fire it in order.
    void advance(double seconds);
    bool isMainThread() const;
    // How many blocks and timers the loop has run so far: what its screens show can have changed
    // only once this moved on. Any thread.
    unsigned long long workDone() const { return done.load(); }
    // Drops every queued block and timer (tests, between cases).
    void reset();

    // Timers: `block` runs on the loop once the clock reaches `fireDate`, unless cancelled first.
    TimerID schedule(Date fireDate, std::function<void()> block);
    void cancel(TimerID timer);
    std::optional<Date> nextTimerDate() const;

    // Workers off the main thread (dispatch queues, network transfers) report work in progress, so
    // runUntilIdle() waits for the results they hand back to the main queue.
    void queueWorkAdded();
    void queueWorkDone();

  private:
    friend class DispatchQueue;
    using TimerKey = std::pair<double, TimerID>;

    RunLoop();
    // Stops and joins the workers of the queues still alive (those made to live as long as the
    // process) before the loop they report to goes away at exit.
    ~RunLoop();
    void adoptCurrentThread();
    bool runNextBlock();
    bool runIdleBlock();
    bool fireNextDueTimer(Date now);
    void queueCreated(DispatchQueue& queue);
    void queueDestroyed(DispatchQueue& queue);
    static void perform(const std::function<void()>& block);
    void performCounted(const std::function<void()>& block);

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> blocks;
    std::deque<std::function<void()>> idleBlocks;
    std::map<TimerKey, std::function<void()>> timers;
    std::unordered_map<TimerID, double> timerDates;
    TimerID lastTimer = 0;
    long pendingQueueWork = 0;
    int idleWaiters = 0; // runUntilIdle() calls waiting for queues to finish
    std::set<DispatchQueue*> liveQueues;
    bool stopRequested = false;
    std::atomic<unsigned long long> done = 0;
    pid_t mainThread;
};

} // namespace foundation
