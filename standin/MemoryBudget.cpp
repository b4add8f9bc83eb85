/*
 * Counts the bytes in use under one mutex; each Share returns what it holds when it is reset,
 * moved over or destroyed.
 */
#include "standin/MemoryBudget.h"

#include <algorithm>

MemoryBudget::Share& MemoryBudget::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        reset();
        owner = other.owner;
        bytes = other.bytes;
        other.owner = nullptr;
        other.bytes = 0;
    }
    return *this;
}

void MemoryBudget::Share::giveBack(std::size_t count) {
    count = std::min(count, bytes);
    if (owner && count > 0) {
        owner->giveBack(count);
    }
    bytes -= count;
}

std::optional<MemoryBudget::Share> MemoryBudget::take(std::size_t bytes) {
    std::lock_guard held(lock);
    // The first test keeps limit - used from wrapping after count() pushed used past the limit:
    // with limit 100 and used 120, even 0 bytes is refused.
    if (used > limit || bytes > limit - used) {
        return std::nullopt;
    }
    used += bytes;
    return Share(*this, bytes);
}

MemoryBudget::Share MemoryBudget::count(std::size_t bytes) {
    std::lock_guard held(lock);
    used += bytes;
    return Share(*this, bytes);
}

std::size_t MemoryBudget::inUse() {
    std::lock_guard held(lock);
    return used;
}

void MemoryBudget::giveBack(std::size_t bytes) {
    std::lock_guard held(lock);
    used -= std::min(bytes, used);
}
