#include "standin/PasswordCheck.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Stands in front of the hashing of new passwords and holds every one until opened, or lets a
// number of them pass.
class Gate {
  public:
    PasswordCheck::Hashing hashing() {
        return [this](const std::string& password, PasswordHash::Cost cost) {
            std::unique_lock held(lock);
            ++waiting;
            changed.notify_all();
            changed.wait(held, [this] { return open || passes > 0; });
            --passes;
            return PasswordHash::hash(password, cost);
        };
    }
    void let(int count) {
        std::lock_guard held(lock);
        passes += count;
        changed.notify_all();
    }
    void awaitWaiting(int count) {
        std::unique_lock held(lock);
        changed.wait(held, [&] { return waiting >= count; });
    }
    void openUp() {
        std::lock_guard held(lock);
        open = true;
        changed.notify_all();
    }

  private:
    std::mutex lock;
    std::condition_variable changed;
    int waiting = 0;
    int passes = 0;
    bool open = false;
};

// A flood of registrations from many addresses fills every slot new passwords hash in, and a few
// more wait for one; the rest are refused at once rather than wait (each would hold a thread of
// the server). A sign-in is checked all the same, while none of the registrations has been let go.
TEST(PasswordCheckTest, ASignInGoesBeforeAFloodOfRegistrations) {
    constexpr int flooding = 64;
    constexpr int admitted = PasswordCheck::newPasswordSlots + PasswordCheck::newPasswordsWaiting;
    Gate gate;
    PasswordCheck check(PasswordCheck::defaultRegistrationsPerAddress, gate.hashing());
    std::atomic<int> registered = 0;
    std::atomic<int> busy = 0;
    std::vector<std::thread> flood;
    for (int i = 0; i < flooding; ++i) {
        flood.emplace_back([&, i] {
            const auto made =
                check.hashNew("127.0.1." + std::to_string(i), "new-pass", PasswordHash::Cost::Minimal);
            ++(made.busy ? busy : registered);
        });
    }
    gate.awaitWaiting(PasswordCheck::newPasswordSlots);
    // Only registrations that wait without bound keep the refusals from coming.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (busy < flooding - admitted && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(busy, flooding - admitted);

    const std::string hash = PasswordHash::hash("moonlight", PasswordHash::Cost::Minimal);
    auto signIn = std::async(std::launch::async, [&] {
        return check.check("ann@example.com", "127.0.0.1", 7, hash, "moonlight");
    });
    // Only a sign-in stuck behind the held registrations takes this long.
    const bool checked = signIn.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(checked) << "the sign-in waits for the registrations";
    EXPECT_EQ(registered, 0) << "every registration let in is still held";
    gate.openUp();
    EXPECT_EQ(signIn.get(), PasswordCheck::Outcome::Verified);
    for (auto& thread : flood) {
        thread.join();
    }
    EXPECT_EQ(registered, admitted);
    EXPECT_TRUE(check.hashNew("127.0.2.1", "new-pass", PasswordHash::Cost::Minimal).hash.size() > 0)
        << "once they are done, another is taken";
}

// A flood of registrations from addresses that registered before fills the slot and the waiting
// room; a registration from an address that registered nothing lately is not refused for it: it
// takes the place of one of the flood's, and is made as soon as the slot is free.
TEST(PasswordCheckTest, AFloodFromOtherAddressesRefusesNoRegistrationFromAFreshOne) {
    constexpr int flooding = 64;
    constexpr int admitted = PasswordCheck::newPasswordSlots + PasswordCheck::newPasswordsWaiting;
    Gate gate;
    PasswordCheck check(PasswordCheck::defaultRegistrationsPerAddress, gate.hashing());
    const auto address = [](int i) { return "127.0.1." + std::to_string(i); };
    gate.let(flooding);
    for (int i = 0; i < flooding; ++i) {
        ASSERT_FALSE(check.hashNew(address(i), "new-pass", PasswordHash::Cost::Minimal).hash.empty());
    }
    std::atomic<int> busy = 0;
    std::vector<std::thread> flood;
    for (int i = 0; i < flooding; ++i) {
        flood.emplace_back([&, i] {
            busy += check.hashNew(address(i), "new-pass", PasswordHash::Cost::Minimal).busy ? 1 : 0;
        });
    }
    gate.awaitWaiting(flooding + PasswordCheck::newPasswordSlots);
    const auto awaitRefused = [&](int count) {
        // Only a failure of the check waits this long.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (busy < count && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    awaitRefused(flooding - admitted);
    auto fresh = std::async(std::launch::async, [&] {
        return check.hashNew("127.0.2.1", "new-pass", PasswordHash::Cost::Minimal);
    });
    awaitRefused(flooding - admitted + 1);
    gate.openUp();
    const auto made = fresh.get();
    EXPECT_FALSE(made.busy);
    EXPECT_FALSE(made.hash.empty());
    for (auto& thread : flood) {
        thread.join();
    }
    EXPECT_EQ(busy, flooding - admitted + 1) << "the flood registration it replaced was refused";
}

} // namespace
