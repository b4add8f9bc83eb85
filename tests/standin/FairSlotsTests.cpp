#include "standin/FairSlots.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Waits until `ready` holds; the verdicts below never depend on how long that takes.
template <typename Condition> void awaitUntil(Condition ready) {
    while (!ready()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// One slot, held; a flood of waiters from addresses that failed lately fills the waiting room. A
// waiter with a clean record is not refused: it takes the place of the last flood waiter, and the
// slot, once free, goes to it before any flood waiter that came earlier.
TEST(FairSlotsTest, AWaiterWithACleanRecordGoesBeforeAFlood) {
    FairSlots slots(1, 3);
    auto held = slots.acquire(0);
    ASSERT_TRUE(held);
    std::atomic<int> refused = 0;
    std::vector<int> servedRanks;
    std::mutex servedLock;
    const auto waiter = [&](long rank) {
        const auto slot = slots.acquire(rank);
        if (!slot) {
            ++refused;
            return;
        }
        std::lock_guard guard(servedLock);
        servedRanks.push_back(rank);
    };
    std::vector<std::thread> flood;
    for (int i = 0; i < 3; ++i) {
        flood.emplace_back(waiter, 5);
    }
    awaitUntil([&] { return slots.waiting() == 3; });
    // The room is full of flood waiters: another of them is refused at once, as the room is full
    // of waiters ranked no later.
    EXPECT_FALSE(slots.acquire(5)) << "a flood waiter past the room";
    std::thread clean(waiter, 0);
    awaitUntil([&] { return refused == 1; });
    EXPECT_EQ(refused, 1) << "one flood waiter gave its place up";
    held.reset();
    clean.join();
    for (auto& thread : flood) {
        thread.join();
    }
    ASSERT_EQ(servedRanks.size(), 3u);
    EXPECT_EQ(servedRanks.front(), 0) << "the clean waiter is served first";
}

// Two slots, one kept for a clean record. Waiters ranked down hold the other at most: the next of
// them waits although a slot is free, which a clean waiter then takes at once; and clean waiters
// may hold both.
TEST(FairSlotsTest, ASlotKeptForACleanRecordIsFreeBesideAFlood) {
    FairSlots slots(2, 3, 1);
    auto flood = slots.acquire(5);
    ASSERT_TRUE(flood);
    auto next = std::async(std::launch::async, [&] { return slots.acquire(5); });
    // Either it waits or it took the kept slot; nothing else can happen, so the test ends either way.
    awaitUntil([&] {
        return slots.waiting() == 1 || next.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    ASSERT_EQ(slots.waiting(), 1u) << "a waiter ranked down took the slot kept for a clean record";

    auto clean = slots.acquire(0);
    EXPECT_TRUE(clean);
    flood.reset();
    EXPECT_TRUE(next.get()) << "the waiter ranked down takes the slot its kind gave back";
    EXPECT_EQ(slots.waiting(), 0u);

    clean.reset();
    auto first = slots.acquire(0);
    auto second = slots.acquire(0);
    EXPECT_TRUE(first && second) << "clean waiters take every slot";
}

// With no one waiting, a free slot is taken at once, and all are given back.
TEST(FairSlotsTest, FreeSlotsAreTakenAtOnceAndGivenBack) {
    FairSlots slots(2, 0);
    {
        auto first = slots.acquire(9);
        auto second = slots.acquire(9);
        EXPECT_TRUE(first && second);
        EXPECT_FALSE(slots.acquire(0)) << "no room to wait in";
    }
    EXPECT_TRUE(slots.acquire(3));
}

} // namespace
