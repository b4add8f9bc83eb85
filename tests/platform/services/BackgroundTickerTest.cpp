#include "platform/services/BackgroundTicker.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace services {
namespace {

TEST(BackgroundTickerTest, TicksAgainAndAgainAndStopsWhenDestroyed) {
    std::mutex mutex;
    std::condition_variable ticked;
    int ticks = 0;
    {
        BackgroundTicker ticker(0.001, [&] {
            std::lock_guard lock(mutex);
            ++ticks;
            ticked.notify_all();
        });
        std::unique_lock lock(mutex);
        ticked.wait(lock, [&] { return ticks >= 3; });
    }
    int afterStop = ticks;
    // A ticker whose next tick lies far off must still stop at once when destroyed.
    {
        BackgroundTicker idle(3600, [&] { ++ticks; });
    }
    EXPECT_EQ(ticks, afterStop);
}

} // namespace
} // namespace services
