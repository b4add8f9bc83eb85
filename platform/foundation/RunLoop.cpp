/*
 * Runs the process's main queue: posted blocks, idle blocks and timers, all held under one mutex
 * and each run with the mutex released. Timers live in a map keyed by date and id, with a second
 * map from id to date so cancel() can rebuild the key. Each pass of run() or runUntilIdle() tries
 * one posted block, then one due timer, then one idle block, and sleeps on the condition variable
 * only when none is ready. Dispatch queues register with the loop and count their work in
 * progress, and runUntilIdle() waits for that count to drain.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <unistd.h>

namespace foundation {

namespace {

// While the clock stands still or may be moved by hand, a sleeping loop still looks again now
// and then, so a clock moved from outside the loop cannot strand a due timer.
constexpr double longestSleep = 0.5;

} // namespace

// On Linux the process id equals the thread id of the process's first thread, so until a loop
// adopts a thread, isMainThread() answers true only on that thread.
RunLoop::RunLoop() : mainThread(::getpid()) {}

// The set is taken out under the lock and the workers are stopped with the lock released, since
// workers report to this loop through calls that take the same mutex.
RunLoop::~RunLoop() {
    std::set<DispatchQueue*> queues;
    {
        std::lock_guard lock(mutex);
        queues.swap(liveQueues);
    }
    for (DispatchQueue* queue : queues) {
        queue->stopWorker();
    }
}

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

void RunLoop::adoptCurrentThread() {
    std::lock_guard lock(mutex);
    mainThread = ::gettid();
}

bool RunLoop::isMainThread() const {
    std::lock_guard lock(mutex);
    return ::gettid() == mainThread;
}

void RunLoop::reset() {
    // These are declared before the lock, so they are destroyed after it is released; their blocks
    // are dropped without running. The timer id counter and the count of queue work stay as they
    // are.
    std::deque<std::function<void()>> droppedBlocks;
    std::deque<std::function<void()>> droppedIdleBlocks;
    std::map<TimerKey, std::function<void()>> droppedTimers;
    std::lock_guard lock(mutex);
    droppedBlocks.swap(blocks);
    droppedIdleBlocks.swap(idleBlocks);
    droppedTimers.swap(timers);
    timerDates.clear();
    stopRequested = false;
}

void RunLoop::post(std::function<void()> block) {
    {
        std::lock_guard lock(mutex);
        blocks.push_back(std::move(block));
    }
    wake.notify_all();
}

void RunLoop::postWhenIdle(std::function<void()> block) {
    {
        std::lock_guard lock(mutex);
        idleBlocks.push_back(std::move(block));
    }
    wake.notify_all();
}

void RunLoop::postAfter(double seconds, std::function<void()> block) {
    schedule(Date::now().addingTimeInterval(seconds), std::move(block));
}

RunLoop::TimerID RunLoop::schedule(Date fireDate, std::function<void()> block) {
    TimerID timer;
    {
        std::lock_guard lock(mutex);
        // Ids start at 1 and only grow, so 0 is never handed out. Keying by (date, id) makes two
        // timers with the same date fire in the order they were scheduled.
        timer = ++lastTimer;
        timers.emplace(TimerKey{fireDate.timeIntervalSince1970(), timer}, std::move(block));
        timerDates.emplace(timer, fireDate.timeIntervalSince1970());
    }
    wake.notify_all();
    return timer;
}

void RunLoop::cancel(TimerID timer) {
    std::function<void()> dropped; // released outside the lock: it may own objects that schedule
    std::lock_guard lock(mutex);
    auto found = timerDates.find(timer);
    if (found == timerDates.end()) {
        return;
    }
    auto entry = timers.find(TimerKey{found->second, timer});
    dropped = std::move(entry->second);
    timers.erase(entry);
    timerDates.erase(found);
}

std::optional<Date> RunLoop::nextTimerDate() const {
    std::lock_guard lock(mutex);
    if (timers.empty()) {
        return std::nullopt;
    }
    return Date(timers.begin()->first.first);
}

// Catching here keeps one throwing block from unwinding out of run() and ending the loop.
void RunLoop::perform(const std::function<void()>& block) {
    try {
        block();
    } catch (const std::exception& error) {
        Log::message(std::string("RunLoop: a block failed: ") + error.what());
    } catch (...) {
        Log::message("RunLoop: a block failed");
    }
}

void RunLoop::performCounted(const std::function<void()>& block) {
    perform(block);
    ++done;
}

bool RunLoop::runNextBlock() {
    std::function<void()> block;
    {
        std::lock_guard lock(mutex);
        if (blocks.empty()) {
            return false;
        }
        // The block is moved out under the lock and run after the lock is released, so it can
        // post, schedule or cancel on this loop without deadlocking.
        block = std::move(blocks.front());
        blocks.pop_front();
    }
    performCounted(block);
    return true;
}

bool RunLoop::runIdleBlock() {
    std::function<void()> block;
    {
        std::lock_guard lock(mutex);
        if (idleBlocks.empty()) {
            return false;
        }
        block = std::move(idleBlocks.front());
        idleBlocks.pop_front();
    }
    performCounted(block);
    return true;
}

bool RunLoop::fireNextDueTimer(Date now) {
    std::function<void()> block;
    {
        std::lock_guard lock(mutex);
        if (timers.empty() || timers.begin()->first.first > now.timeIntervalSince1970()) {
            return false;
        }
        auto first = timers.begin();
        block = std::move(first->second);
        // Both entries are removed before the block runs, so a block that cancels its own id finds
        // nothing. Only one timer fires per call, so a block posted meanwhile runs between two due
        // timers.
        timerDates.erase(first->first.second);
        timers.erase(first);
    }
    performCounted(block);
    return true;
}

void RunLoop::run() {
    adoptCurrentThread();
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (stopRequested) {
                stopRequested = false;
                return;
            }
        }
        if (runNextBlock() || fireNextDueTimer(Date::now()) || runIdleBlock()) {
            continue;
        }
        std::unique_lock lock(mutex);
        // Checked again under the lock: a post made after the checks above but before this lock
        // would otherwise notify nobody, and the loop would sleep out the full wait.
        if (!blocks.empty() || !idleBlocks.empty() || stopRequested) {
            continue;
        }
        double sleep = longestSleep;
        // The sleep ends at the first timer's date but never exceeds longestSleep. A timer 0.2 s
        // away sleeps 0.2, one 3 s away sleeps 0.5, and an overdue one sleeps 0.
        if (!timers.empty()) {
            sleep = std::clamp(timers.begin()->first.first - Date::now().timeIntervalSince1970(), 0.0,
                               longestSleep);
        }
        wake.wait_for(lock, std::chrono::duration<double>(sleep));
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex);
        stopRequested = true;
    }
    wake.notify_all();
}

void RunLoop::runUntilIdle() {
    adoptCurrentThread();
    for (;;) {
        if (runNextBlock() || fireNextDueTimer(Date::now()) || runIdleBlock()) {
            continue;
        }
        std::unique_lock lock(mutex);
        if (!blocks.empty() || !idleBlocks.empty()) {
            continue;
        }
        if (pendingQueueWork == 0) {
            return;
        }
        // A queue still works; it may hand a result back to the main queue before it finishes.
        ++idleWaiters;
        // Wakes for new blocks or when the last queue work ends; queueWorkDone() notifies only
        // while idleWaiters is above zero.
        wake.wait(lock, [this] { return !blocks.empty() || !idleBlocks.empty() || pendingQueueWork == 0; });
        --idleWaiters;
    }
}

void RunLoop::advance(double seconds) {
    Clock& clock = Clock::shared();
    // The target is fixed before anything runs, and nextTimerDate() is read again after each step,
    // so timers scheduled along the way also fire if they fall before the target. With timers at 3
    // and 7 seconds, advance(10) moves the clock 3, then 4, then the remaining 3.
    Date target = clock.now().addingTimeInterval(seconds);
    runUntilIdle();
    for (auto next = nextTimerDate(); next && *next <= target; next = nextTimerDate()) {
        double step = next->timeIntervalSince(clock.now());
        // An overdue timer gives a negative step. The clock is not moved back, and runUntilIdle()
        // fires the timer as it stands.
        if (step > 0) {
            clock.advance(step);
        }
        runUntilIdle();
    }
    if (double rest = target.timeIntervalSince(clock.now()); rest > 0) {
        clock.advance(rest);
    }
    runUntilIdle();
}

void RunLoop::queueWorkAdded() {
    std::lock_guard lock(mutex);
    ++pendingQueueWork;
}

void RunLoop::queueCreated(DispatchQueue& queue) {
    std::lock_guard lock(mutex);
    liveQueues.insert(&queue);
}

void RunLoop::queueDestroyed(DispatchQueue& queue) {
    std::lock_guard lock(mutex);
    liveQueues.erase(&queue);
}

// Wakes the loop only for the end of the last work a runUntilIdle() waits for: a sleeping run()
// has nothing to do when a queue finishes (its results come as blocks, which wake it), and waking
// it costs the worker a system call and the main thread a wake for nothing, at every block.
void RunLoop::queueWorkDone() {
    bool idleReached = false;
    {
        std::lock_guard lock(mutex);
        // Notifies only when the count reaches zero while a runUntilIdle() is waiting.
        idleReached = --pendingQueueWork == 0 && idleWaiters > 0;
    }
    if (idleReached) {
        wake.notify_all();
    }
}

} // namespace foundation
