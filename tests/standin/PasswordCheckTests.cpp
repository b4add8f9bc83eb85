#include "standin/PasswordCheck.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Stands in front of the hashing of new passwords and the verifying of given ones, and holds every
// one until opened, or lets a number of them pass; the passwords it is made with pass at once.
class Gate {
  public:
    explicit Gate(std::set<std::string> passing = {}) : passing(std::move(passing)) {}

    PasswordCheck::Hashing hashing() {
        return [this](const std::string& password, PasswordHash::Cost cost) {
            pass(password);
            return PasswordHash::hash(password, cost);
        };
    }
    PasswordCheck::Verifying verifying() {
        return [this](const std::string& hash, const std::string& password) {
            pass(password);
            return PasswordHash::verify(hash, password);
        };
    }
    int entered() {
        std::lock_guard held(lock);
        return waiting;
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
    void pass(const std::string& password) {
        std::unique_lock held(lock);
        if (passing.contains(password)) {
            return;
        }
        ++waiting;
        changed.notify_all();
        changed.wait(held, [this] { return open || passes > 0; });
        --passes;
    }

    const std::set<std::string> passing;
    std::mutex lock;
    std::condition_variable changed;
    int waiting = 0;
    int passes = 0;
    bool open = false;
};

// Waits until `count` reaches `expected`; only a failure of the check waits the minute.
void awaitCount(const std::atomic<int>& count, int expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (count < expected && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

const std::string& rightHash() {
    static const std::string hash = PasswordHash::hash("moonlight", PasswordHash::Cost::Minimal);
    return hash;
}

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

// Addresses that failed lately flood the check with wrong passwords: one of their hashes at a
// time, held here, and a few waiting for it; the rest are refused at once. A sign-in from an
// address with a clean record does not wait behind them: it is checked in the slot kept for it.
TEST(PasswordCheckTest, ACleanSignInIsCheckedBesideWrongPasswordsFromFailingAddresses) {
    constexpr int flooding = 32;
    constexpr int admitted =
        PasswordCheck::signInSlots - PasswordCheck::signInSlotsKeptClean + PasswordCheck::signInsWaiting;
    Gate gate({"moonlight"});
    PasswordCheck check(PasswordCheck::defaultRegistrationsPerAddress, gate.hashing(), gate.verifying());
    const auto failing = [](int i) { return "127.0.1." + std::to_string(i); };
    const auto target = [](int i) { return "target" + std::to_string(i) + "@example.com"; };
    gate.let(flooding);
    for (int i = 0; i < flooding; ++i) {
        ASSERT_EQ(check.check(target(i), failing(i), 100 + i, rightHash(), "guess"),
                  PasswordCheck::Outcome::Wrong);
    }
    std::atomic<int> wrong = 0;
    std::atomic<int> busy = 0;
    std::vector<std::thread> flood;
    for (int i = 0; i < flooding; ++i) {
        flood.emplace_back([&, i] {
            const auto outcome = check.check(target(i), failing(i), 100 + i, rightHash(), "guess");
            ++(outcome == PasswordCheck::Outcome::Busy ? busy : wrong);
        });
    }
    awaitCount(busy, flooding - admitted);
    EXPECT_EQ(busy, flooding - admitted);
    EXPECT_EQ(gate.entered(), flooding + 1) << "the flood hashes in one slot at a time";

    auto signIn = std::async(std::launch::async, [&] {
        return check.check("ann@example.com", "127.0.0.1", 7, rightHash(), "moonlight");
    });
    // Only a sign-in stuck behind the held checks takes this long.
    const bool checked = signIn.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(checked) << "the clean sign-in waits for the flood's checks";
    EXPECT_EQ(wrong, 0) << "every check of the flood let in is still held";
    gate.openUp();
    EXPECT_EQ(signIn.get(), PasswordCheck::Outcome::Verified);
    for (auto& thread : flood) {
        thread.join();
    }
    EXPECT_EQ(wrong, admitted);
}

// An address whose sign-in was refused for want of a slot ranks with those that failed: beside a
// waiting room full of their checks, its next is refused like theirs, where one from a clean
// address would take the slot kept for it.
TEST(PasswordCheckTest, ASignInRefusedForWantOfASlotRanksTheAddresssNextDown) {
    constexpr int inLine = PasswordCheck::signInSlots + PasswordCheck::signInsWaiting;
    constexpr int rankedDownInLine =
        PasswordCheck::signInSlots - PasswordCheck::signInSlotsKeptClean + PasswordCheck::signInsWaiting;
    Gate gate;
    PasswordCheck check(PasswordCheck::defaultRegistrationsPerAddress, gate.hashing(), gate.verifying());
    const auto from = [](int i) { return "127.0.1." + std::to_string(i); };
    const auto signIn = [&](int i) {
        return check.check("user" + std::to_string(i) + "@example.com", from(i), 100 + i, rightHash(),
                           "guess");
    };
    // Clean addresses fill the slots and the waiting room; the last to come is refused.
    std::vector<PasswordCheck::Outcome> outcomes(inLine + 1);
    std::atomic<int> busy = 0;
    std::vector<std::thread> flood;
    for (int i = 0; i <= inLine; ++i) {
        flood.emplace_back([&, i] {
            outcomes[i] = signIn(i);
            busy += outcomes[i] == PasswordCheck::Outcome::Busy ? 1 : 0;
        });
    }
    awaitCount(busy, 1);
    gate.let(inLine);
    for (auto& thread : flood) {
        thread.join();
    }
    const auto refused = std::find(outcomes.begin(), outcomes.end(), PasswordCheck::Outcome::Busy);
    ASSERT_NE(refused, outcomes.end());
    ASSERT_EQ(std::count(outcomes.begin(), outcomes.end(), PasswordCheck::Outcome::Wrong), inLine);

    // The others failed once each: their checks fill what addresses ranked down may take.
    busy = 0;
    flood.clear();
    for (int i = 0, started = 0; started <= rankedDownInLine; ++i) {
        if (outcomes.begin() + i != refused) {
            flood.emplace_back([&, i] { busy += signIn(i) == PasswordCheck::Outcome::Busy ? 1 : 0; });
            ++started;
        }
    }
    awaitCount(busy, 1);
    EXPECT_EQ(busy, 1);
    auto again =
        std::async(std::launch::async, [&] { return signIn(static_cast<int>(refused - outcomes.begin())); });
    // Only a check let in, its hash held, takes this long.
    const bool answered = again.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(answered) << "the refused address's next sign-in was taken in as a clean one";
    gate.openUp();
    EXPECT_EQ(again.get(), PasswordCheck::Outcome::Busy);
    for (auto& thread : flood) {
        thread.join();
    }
}

} // namespace
