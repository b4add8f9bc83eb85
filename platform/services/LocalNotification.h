#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace services {

enum class NotificationRepeat { None, Weekly };

// One local notification as the app asks for it and as the scheduler keeps and delivers it.
// A plain value. Its JSON form is what the scheduler stores in the container.
struct LocalNotification {
    static constexpr std::string_view defaultSoundName = "default";

    // Unique among scheduled notifications; the scheduler makes one when it is left empty.
    std::string identifier;
    // A notification without one is never delivered.
    std::optional<foundation::Date> fireDate;
    std::string alertBody;
    // The title of the action that opens the app; empty for none.
    std::string alertAction;
    // defaultSoundName, another sound's name, or empty for silence.
    std::string soundName;
    // The application badge number to show; nothing leaves the badge as it is.
    std::optional<long long> badge;
    foundation::Json userInfo = foundation::Json::object();
    NotificationRepeat repeat = NotificationRepeat::None;

    bool operator==(const LocalNotification&) const = default;

    foundation::Json toJson() const;
    // Tolerant: missing fields take their defaults; nullopt when it is not an object.
    static std::optional<LocalNotification> fromJson(const foundation::Json& json);
};

} // namespace services
