/*
 * Keeps the allowed notification kinds and the remote registration state under one mutex. A
 * registration reads the requested failure under that lock and answers later on the main queue,
 * either with the token or with the error.
 */
#include "platform/services/RemoteNotificationRegistration.h"

#include "platform/foundation/DispatchQueue.h"

#include <utility>

namespace services {

RemoteNotificationRegistration& RemoteNotificationRegistration::shared() {
    static RemoteNotificationRegistration registration;
    return registration;
}

void RemoteNotificationRegistration::registerUserNotificationSettings(unsigned newTypes) {
    std::lock_guard lock(mutex);
    // Bits outside badge, sound and alert are dropped, so 5 | 8 = 13 is kept as 5.
    types = newTypes & (badge | sound | alert);
}

unsigned RemoteNotificationRegistration::registeredTypes() const {
    std::lock_guard lock(mutex);
    return types;
}

void RemoteNotificationRegistration::registerForRemoteNotifications(Completion completion) {
    std::string error;
    {
        std::lock_guard lock(mutex);
        error = failure;
        // Registered follows each outcome and is set before the answer is queued, so a failing
        // registration also clears an earlier success.
        registered = error.empty();
    }
    foundation::DispatchQueue::main([completion = std::move(completion), error] {
        if (error.empty()) {
            completion(std::string(deviceToken), {});
        } else {
            completion({}, error);
        }
    });
}

bool RemoteNotificationRegistration::isRegisteredForRemoteNotifications() const {
    std::lock_guard lock(mutex);
    return registered;
}

void RemoteNotificationRegistration::setRegistrationError(std::string error) {
    std::lock_guard lock(mutex);
    failure = std::move(error);
}

} // namespace services
