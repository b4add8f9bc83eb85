/*
 * Converts a LocalNotification to and from the JSON object the scheduler stores. toJson writes the
 * text fields, userInfo and a repeat word, and adds fireDate (seconds since 1970) and badge only
 * when they are set. fromJson reads the same keys back through the foundation helpers and keeps
 * the struct's defaults wherever a key is missing or of the wrong kind.
 */
#include "platform/services/LocalNotification.h"

namespace services {

namespace {

using foundation::Json;

// The only repeat word fromJson recognises: toJson writes "none" for every other value, and
// fromJson leaves repeat at None for "none", a missing key or any unknown word.
constexpr std::string_view weekly = "weekly";

} // namespace

Json LocalNotification::toJson() const {
    Json json = {
        {"identifier", identifier},   {"alertBody", alertBody},
        {"alertAction", alertAction}, {"soundName", soundName},
        {"userInfo", userInfo},       {"repeat", repeat == NotificationRepeat::Weekly ? weekly : "none"}};
    // An unset fireDate or badge writes no key at all, so fromJson finds nothing and leaves the
    // field unset.
    if (fireDate) {
        json["fireDate"] = fireDate->timeIntervalSince1970();
    }
    if (badge) {
        json["badge"] = *badge;
    }
    return json;
}

std::optional<LocalNotification> LocalNotification::fromJson(const Json& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    LocalNotification notification;
    notification.identifier = foundation::jsonText(foundation::jsonMember(json, "identifier"));
    notification.alertBody = foundation::jsonText(foundation::jsonMember(json, "alertBody"));
    notification.alertAction = foundation::jsonText(foundation::jsonMember(json, "alertAction"));
    notification.soundName = foundation::jsonText(foundation::jsonMember(json, "soundName"));
    notification.fireDate = foundation::jsonDate(foundation::jsonMember(json, "fireDate"));
    // A badge that is missing or not a number leaves badge unset, which means the app's badge is
    // left as it is.
    if (const Json& badge = foundation::jsonMember(json, "badge"); badge.is_number()) {
        notification.badge = foundation::jsonInteger(badge);
    }
    // A missing or null userInfo keeps the default empty object rather than becoming null.
    if (const Json& userInfo = foundation::jsonMember(json, "userInfo"); !userInfo.is_null()) {
        notification.userInfo = userInfo;
    }
    if (foundation::jsonText(foundation::jsonMember(json, "repeat")) == weekly) {
        notification.repeat = NotificationRepeat::Weekly;
    }
    return notification;
}

} // namespace services
