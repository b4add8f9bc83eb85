#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace services {

// Registration for notifications: the kinds the user allows (badge, sound, alert) and the device
// token a push service would deliver through. There is no push service here: registration answers
// a fixed token, asynchronously on the main queue, unless a failure was asked for (the device page
// and tests use that to walk the failure path). Pushes themselves are delivered from the device
// page. Any thread.
class RemoteNotificationRegistration {
  public:
    static constexpr unsigned badge = 1;
    static constexpr unsigned sound = 2;
    static constexpr unsigned alert = 4;
    // The token's 32 bytes.
    static constexpr std::string_view deviceToken = "morvane-local-devicetoken-000001";

    // Exactly one of the two is non-empty.
    using Completion = std::function<void(const std::string& deviceToken, const std::string& error)>;

    static RemoteNotificationRegistration& shared();

    void registerUserNotificationSettings(unsigned types);
    unsigned registeredTypes() const;
    void registerForRemoteNotifications(Completion completion);
    bool isRegisteredForRemoteNotifications() const;
    // A non-empty error makes later registrations fail with it; an empty one lets them succeed.
    void setRegistrationError(std::string error);

  private:
    mutable std::mutex mutex;
    unsigned types = 0;
    bool registered = false;
    std::string failure;
};

} // namespace services
