#include "standin/FairSlots.h"

#include <algorithm>
#include <ranges>

namespace {

// Whether waiter `a` is in line before `b`.
constexpr auto before = [](const auto* a, const auto* b) {
    return a->rank != b->rank ? a->rank < b->rank : a->order < b->order;
};

} // namespace

std::optional<FairSlots::Slot> FairSlots::acquire(long rank) {
    std::unique_lock held(lock);
    Waiter me{rank, arrivals++};
    waiters.push_back(&me);
    admit();
    if (!me.admitted && waiters.size() > room) {
        // The last in line, ranked latest and of those the latest to come: this waiter itself
        // unless it ranks before another.
        const auto last = std::max_element(waiters.begin(), waiters.end(), before);
        (*last)->refused = true;
        waiters.erase(last);
        changed.notify_all();
    }
    changed.wait(held, [&] { return me.admitted || me.refused; });
    if (me.refused) {
        return std::nullopt;
    }
    return std::optional<Slot>(std::in_place, *this, rank > 0);
}

std::size_t FairSlots::waiting() {
    std::lock_guard held(lock);
    return waiters.size();
}

// Under `lock`.
bool FairSlots::mayTake(const Waiter& waiter) const {
    return waiter.rank <= 0 || heldRankedDown < forRankedDown;
}

// Free slots pass straight to the first in line that may take one, so no newcomer can take one in
// between. Under `lock`.
void FairSlots::admit() {
    while (free > 0) {
        auto eligible =
            waiters | std::views::filter([this](const Waiter* waiter) { return mayTake(*waiter); });
        const auto first = std::ranges::min_element(eligible, before);
        if (first == eligible.end()) {
            return;
        }
        --free;
        heldRankedDown += (*first)->rank > 0 ? 1 : 0;
        (*first)->admitted = true;
        waiters.erase(first.base());
        changed.notify_all();
    }
}

void FairSlots::release(bool rankedDown) {
    std::lock_guard held(lock);
    ++free;
    heldRankedDown -= rankedDown ? 1 : 0;
    admit();
}
