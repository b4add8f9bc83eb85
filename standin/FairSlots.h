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
// addresses can neither keep a client with a clean record (rank 0) waiting in line nor push it out;
// and with slots kept for such clients, it cannot keep one waiting for the flood's own work to end
// either. Any thread.
class FairSlots final {
  public:
    // A slot held until destroyed.
    class Slot {
      public:
        Slot(FairSlots& owner, bool rankedDown) : owner(&owner), rankedDown(rankedDown) {}
        Slot(Slot&& other) noexcept : owner(other.owner), rankedDown(other.rankedDown) {
            other.owner = nullptr;
        }
        Slot& operator=(Slot&&) = delete;
        Slot(const Slot&) = delete;
        ~Slot() {
            if (owner) {
                owner->release(rankedDown);
            }
        }

      private:
        FairSlots* owner;
        bool rankedDown;
    };

    // `kept` of the `slots` go only to waiters with a clean record: those ranked later hold the
    // others at most, however many of them wait.
    FairSlots(int slots, std::size_t waitingRoom, int kept = 0)
        : free(slots), forRankedDown(slots - kept), room(waitingRoom) {}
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

    bool mayTake(const Waiter& waiter) const;
    void admit();
    void release(bool rankedDown);

    std::mutex lock;
    std::condition_variable changed;
    int free;
    // Slots that waiters ranked after a clean record may hold at once, and how many they hold.
    const int forRankedDown;
    int heldRankedDown = 0;
    const std::size_t room;
    std::uint64_t arrivals = 0;
    std::list<Waiter*> waiters;
};
