/*
 * Keeps the app's current moment either as a fixed manual value or as an offset from the system
 * clock. Every read and change happens under one mutex.
 */
#include "platform/foundation/Clock.h"

#include <chrono>

namespace foundation {

Clock& Clock::shared() {
    static Clock clock;
    return clock;
}

double Clock::systemNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

Date Clock::now() const {
    std::lock_guard lock(mutex);
    return Date(manual ? manualNow : systemNow() + offset);
}

void Clock::setNow(Date date) {
    std::lock_guard lock(mutex);
    manual = false;
    // Storing the difference rather than the moment keeps the clock running, because now() adds it
    // to each fresh system reading.
    offset = date.timeIntervalSince1970() - systemNow();
}

void Clock::useManual(Date date) {
    std::lock_guard lock(mutex);
    manual = true;
    manualNow = date.timeIntervalSince1970();
}

void Clock::advance(double seconds) {
    std::lock_guard lock(mutex);
    if (manual) {
        manualNow += seconds;
        return;
    }
    // In system mode the offset grows, so the running clock jumps by the same amount.
    offset += seconds;
}

bool Clock::isManual() const {
    std::lock_guard lock(mutex);
    return manual;
}

} // namespace foundation
