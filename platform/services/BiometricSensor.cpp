/*
 * Simulates one fingerprint check at a time. `reason` marks a check waiting for an answer, and
 * `pendingReply` holds its callback. Every path ends in `finish`, which posts the reply to the
 * main run loop.
 */
#include "platform/services/BiometricSensor.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"

namespace services {

BiometricSensor& BiometricSensor::shared() {
    static BiometricSensor sensor;
    return sensor;
}

void BiometricSensor::setEnrolled(bool on) {
    UI_ASSERT_MAIN_THREAD();
    enrolled = on;
    if (!on) {
        finish(false);
    }
}

void BiometricSensor::evaluatePolicy(std::string why, std::function<void(bool)> reply) {
    UI_ASSERT_MAIN_THREAD();
    // Any check still waiting fails before the new reply is stored.
    finish(false);
    pendingReply = std::move(reply);
    if (!enrolled) {
        finish(false);
        return;
    }
    // `reason` is set only when a finger is enrolled, so `answer` refuses while no such check is
    // waiting.
    reason = std::move(why);
}

bool BiometricSensor::answer(bool matched) {
    UI_ASSERT_MAIN_THREAD();
    if (!reason) {
        return false;
    }
    finish(matched);
    return true;
}

void BiometricSensor::finish(bool success) {
    reason.reset();
    if (!pendingReply) {
        return;
    }
    foundation::RunLoop::main().post([reply = std::move(pendingReply), success] { reply(success); });
    // The moved-from function is in an unspecified state, so it is cleared to keep later
    // `!pendingReply` tests reliable.
    pendingReply = nullptr;
}

} // namespace services
