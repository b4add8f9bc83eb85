#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>

// A few slots for slow work that clients of many addresses share (a password's hash): a slot that
// frees goes to the waiter ranked first (the lowest rank, then the earliest), and when the waiting
// room is full, a newcomer ranked before the last waiter takes that one's place, which is refused.
// Ranked by what an address did lately (its failures, its registrations), a flood from other
// addresses can neither keep a client with a clean record waiting nor push it out. Any thread.
class FairSlots final {
  public:
    // A slot held until destroyed.
    class Slot {
      public:
        explicit Slot(FairSlots& owner) : owner(&owner) {}
        Slot(Slot&& other) noexcept : owner(other.owner) { other.owner = nullptr; }
        Slot& operator=(Slot&&) = delete;
        Slot(const Slot&) = delete;
        ~Slot() {
            if (owner) {
                owner->release();
            }
        }

      private:
        FairSlots* owner;
    };

    FairSlots(int slots, std::size_t waitingRoom) : free(slots), room(waitingRoom) {}
    FairSlots(const FairSlots&) = delete;
    FairSlots& operator=(const FairSlots&) = delete;

    // Waits for a slot; none when the waiting room is full of waiters ranked no later, or when a
    // better-ranked newcomer took this waiter's place.
    std::optional<Slot> acquire(long rank);
    // How many wait for a slot now.
    std::size_t waiting();

  private:
    struct Waiter {
        long rank;
        std::uint64_t order;
        bool admitted = false;
        bool refused = false;
    };

    void release();

    std::mutex lock;
    std::condition_variable changed;
    int free;
    const std::size_t room;
    std::uint64_t arrivals = 0;
    std::list<Waiter*> waiters;
};
