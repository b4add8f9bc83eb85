#include "standin/FairSlots.h"

#include <algorithm>

namespace {

// Whether waiter `a` is in line before `b`.
constexpr auto before = [](const auto* a, const auto* b) {
    return a->rank != b->rank ? a->rank < b->rank : a->order < b->order;
};

} // namespace

std::optional<FairSlots::Slot> FairSlots::acquire(long rank) {
    std::unique_lock held(lock);
    if (free > 0 && waiters.empty()) {
        --free;
        return std::optional<Slot>(std::in_place, *this);
    }
    Waiter me{rank, arrivals++};
    if (waiters.size() >= room) {
        // The last in line: ranked latest, and of those the latest to come.
        const auto last = std::max_element(waiters.begin(), waiters.end(), before);
        if (last == waiters.end() || (*last)->rank <= rank) {
            return std::nullopt;
        }
        (*last)->refused = true;
        waiters.erase(last);
        changed.notify_all();
    }
    waiters.push_back(&me);
    changed.wait(held, [&] { return me.admitted || me.refused; });
    if (me.refused) {
        return std::nullopt;
    }
    return std::optional<Slot>(std::in_place, *this);
}

std::size_t FairSlots::waiting() {
    std::lock_guard held(lock);
    return waiters.size();
}

// The slot passes straight to the first in line, so no newcomer can take it in between.
void FairSlots::release() {
    std::lock_guard held(lock);
    if (waiters.empty()) {
        ++free;
        return;
    }
    const auto first = std::min_element(waiters.begin(), waiters.end(), before);
    (*first)->admitted = true;
    waiters.erase(first);
    changed.notify_all();
}
