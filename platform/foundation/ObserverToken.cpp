/*
 * Owns one unsubscribe callback and runs it at most once: on reset, on destruction or when
 * move-assigned over; moves leave the source empty.
 */
#include "platform/foundation/ObserverToken.h"

#include <utility>

namespace foundation {

ObserverToken::ObserverToken(std::function<void()> unsubscribe) : unsubscribe(std::move(unsubscribe)) {}

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : unsubscribe(std::exchange(other.unsubscribe, {})) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        unsubscribe = std::exchange(other.unsubscribe, {});
    }
    return *this;
}

ObserverToken::~ObserverToken() {
    reset();
}

void ObserverToken::reset() {
    // Emptied before the call, so a reentrant reset runs nothing twice.
    if (auto cancel = std::exchange(unsubscribe, {})) {
        cancel();
    }
}

} // namespace foundation
