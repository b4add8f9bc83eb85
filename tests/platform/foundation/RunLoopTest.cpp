#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace foundation {
namespace {

class RunLoopTest : public ::testing::Test {
  protected:
    RunLoopTest() {
        Clock::shared().useManual(start);
        loop.reset();
    }
    ~RunLoopTest() override { loop.reset(); }

    // Seconds since the start of the test when the block runs, with a tag.
    std::function<void()> note(std::string tag) {
        return [this, tag] {
            fired.push_back(tag + "@" + std::to_string(Date::now().timeIntervalSince(start)));
        };
    }

    const Date start{1600000000};
    RunLoop& loop = RunLoop::main();
    std::vector<std::string> fired;
};

std::string at(const char* tag, int seconds) {
    return std::string(tag) + "@" + std::to_string(double(seconds));
}

TEST_F(RunLoopTest, MainQueueRunsBlocksInOrderFromAnyThread) {
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(4); }); // joins the back of the queue
    });
    loop.post([&] { order.push_back(2); });
    loop.post([&] { order.push_back(3); });
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));

    std::vector<std::pair<int, int>> received;
    std::vector<std::thread> posters;
    for (int thread = 0; thread < 4; ++thread) {
        posters.emplace_back([&, thread] {
            for (int i = 0; i < 200; ++i) {
                loop.post([&received, thread, i] { received.emplace_back(thread, i); });
            }
        });
    }
    for (auto& poster : posters) {
        poster.join();
    }
    loop.runUntilIdle();
    ASSERT_EQ(received.size(), 800u);
    std::vector<int> next(4, 0);
    for (auto [thread, i] : received) {
        EXPECT_EQ(i, next[thread]++) << "thread " << thread;
    }
}

// Idle blocks wait for the queued blocks, those they post and the due timers, in both ways of
// running the loop; a block posted by an idle block still comes before the next idle one.
TEST_F(RunLoopTest, IdleBlocksRunOnceNothingElseIsLeft) {
    loop.postWhenIdle(note("idle1"));
    loop.post([&] {
        fired.push_back("first");
        loop.post(note("posted by first"));
    });
    loop.postAfter(0, note("due timer"));
    loop.postWhenIdle([&] {
        fired.push_back("idle2");
        loop.post(note("posted by idle2"));
    });
    loop.postWhenIdle(note("idle3"));
    loop.postAfter(1, note("later timer"));
    loop.runUntilIdle();
    EXPECT_EQ(fired,
              (std::vector<std::string>{"first", at("posted by first", 0), at("due timer", 0), at("idle1", 0),
                                        "idle2", at("posted by idle2", 0), at("idle3", 0)}));

    fired.clear();
    loop.postWhenIdle([&] { loop.stop(); });
    loop.post(note("before"));
    loop.run();
    EXPECT_EQ(fired, std::vector<std::string>{at("before", 0)});
}

TEST_F(RunLoopTest, AdvanceFiresTimersInDateOrderAtTheirDates) {
    loop.postAfter(5, note("c"));
    loop.postAfter(1, note("a"));
    loop.postAfter(3, note("b"));
    auto repeating = Timer::scheduledTimer(2, TimerRepeats::Yes, note("tick"));
    loop.postAfter(0, note("now"));
    loop.advance(6.5);
    EXPECT_EQ(fired, (std::vector<std::string>{at("now", 0), at("a", 1), at("tick", 2), at("b", 3),
                                               at("tick", 4), at("c", 5), at("tick", 6)}));
    EXPECT_EQ(Date::now(), start.addingTimeInterval(6.5));
    EXPECT_EQ(repeating->fireDate(), start.addingTimeInterval(8));
    repeating->invalidate();
    loop.advance(10);
    EXPECT_EQ(fired.size(), 7u);
}

TEST_F(RunLoopTest, RunUntilIdleLeavesFutureTimersAlone) {
    loop.postAfter(1, note("later"));
    loop.runUntilIdle();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(loop.nextTimerDate(), start.addingTimeInterval(1));
    Clock::shared().advance(1);
    loop.runUntilIdle();
    EXPECT_EQ(fired, std::vector<std::string>{at("later", 1)});
    EXPECT_FALSE(loop.nextTimerDate());
}

TEST_F(RunLoopTest, TimersInvalidateAndFireByHand) {
    auto oneShot = Timer::scheduledTimer(10, TimerRepeats::No, note("once"));
    auto cancelled = Timer::scheduledTimer(1, TimerRepeats::No, note("cancelled"));
    Timer::scheduledTimer(3, TimerRepeats::No, note("unowned")); // the run loop keeps it alive
    std::shared_ptr<Timer> selfStopping;
    int ticks = 0;
    selfStopping = Timer::scheduledTimer(1, TimerRepeats::Yes, [&] {
        if (++ticks == 3) {
            selfStopping->invalidate();
        }
    });
    cancelled->invalidate();
    EXPECT_FALSE(cancelled->isValid());
    loop.advance(20);
    EXPECT_EQ(fired, (std::vector<std::string>{at("unowned", 3), at("once", 10)}));
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(oneShot->isValid());
    EXPECT_FALSE(selfStopping->isValid());

    auto manual = Timer::scheduledTimer(5, TimerRepeats::No, note("fired"));
    manual->fire();
    EXPECT_FALSE(manual->isValid());
    auto repeating = Timer::scheduledTimer(5, TimerRepeats::Yes, note("fired"));
    repeating->fire();
    EXPECT_TRUE(repeating->isValid());
    loop.advance(5);
    EXPECT_EQ(fired.size(), 5u); // the manual fire left the 5-second rhythm as it was
    repeating->invalidate();
}

TEST_F(RunLoopTest, RunStopsWhenAskedFromAnotherThread) {
    std::atomic<int> ran{0};
    std::thread other([&] {
        for (int i = 0; i < 10; ++i) {
            loop.post([&ran] { ++ran; });
        }
        loop.post([&] { loop.stop(); });
        loop.post([&ran] { ran += 100; }); // queued after stop: waits for the next run
    });
    loop.run();
    other.join();
    EXPECT_EQ(ran, 10);
    loop.runUntilIdle();
    EXPECT_EQ(ran, 110);
}

TEST_F(RunLoopTest, RunFiresTimersByTheRunningClock) {
    Clock::shared().setNow(start);
    loop.postAfter(0.01, [&] { loop.stop(); });
    loop.run();
    EXPECT_GE(Date::now(), start.addingTimeInterval(0.01));
}

TEST_F(RunLoopTest, FailingBlockDoesNotStopTheLoop) {
    loop.post([] { throw std::runtime_error("broken"); });
    loop.post(note("after"));
    loop.runUntilIdle();
    EXPECT_EQ(fired, std::vector<std::string>{at("after", 0)});
}

TEST_F(RunLoopTest, QueuesWorkSeriallyAndHandResultsToTheMainThread) {
    loop.runUntilIdle();
    EXPECT_TRUE(loop.isMainThread());
    std::vector<int> order;
    bool workerWasMain = true;
    std::vector<std::string> delivered;
    {
        DispatchQueue queue("com.morvane.Morvane.test");
        EXPECT_EQ(queue.label(), "com.morvane.Morvane.test");
        for (int i = 0; i < 100; ++i) {
            queue.async([&order, i] { order.push_back(i); });
        }
        queue.async([&] {
            workerWasMain = loop.isMainThread();
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the main thread must wait for this
            DispatchQueue::main([&] { delivered.push_back(loop.isMainThread() ? "main" : "other"); });
        });
        loop.runUntilIdle();
        EXPECT_EQ(delivered, std::vector<std::string>{"main"});
        EXPECT_FALSE(workerWasMain);

        int value = 0;
        queue.sync([&] {
            queue.sync([&] { value = 1; }); // on its own thread: runs at once instead of waiting for itself
            value += 1;
        });
        EXPECT_EQ(value, 2);
        for (int i = 100; i < 200; ++i) {
            queue.async([&order, i] { order.push_back(i); });
        }
    } // the destructor runs what is left and joins
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(order[i], i);
    }
}

// The end of the app does not wait for work that can be made again, however long it takes (a
// large picture being decoded): it is dropped, and a block of it under way is left running, while
// the work that must last is run first.
TEST_F(RunLoopTest, TheEndOfTheAppFinishesOnlyTheWorkThatMustLast) {
    DispatchQueue lasting("com.morvane.Morvane.lasting");
    DispatchQueue remade("com.morvane.Morvane.remade", WorkAtExit::Drop);
    std::promise<void> decodingMayEnd;
    std::atomic<bool> decoded = false;
    std::atomic<bool> droppedRan = false;
    std::atomic<bool> written = false;
    std::promise<void> decoding;
    remade.async([&, mayEnd = decodingMayEnd.get_future().share()] {
        decoding.set_value();
        mayEnd.wait();
        decoded = true;
    });
    remade.async([&] { droppedRan = true; });
    decoding.get_future().wait();
    lasting.async([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the end must wait for this
        written = true;
    });
    std::atomic<bool> readRan = false;
    lasting.async([&] { readRan = true; }, WorkAtExit::Drop);

    DispatchQueue::settleForExit();
    EXPECT_TRUE(written);
    EXPECT_FALSE(decoded) << "the end waited for the decoding";
    decodingMayEnd.set_value();
    remade.sync([] {});
    lasting.sync([] {});
    EXPECT_FALSE(droppedRan);
    EXPECT_FALSE(readRan) << "a read queued behind the write is dropped";
    loop.runUntilIdle(); // nothing dropped is still counted as work under way
}

} // namespace
} // namespace foundation
