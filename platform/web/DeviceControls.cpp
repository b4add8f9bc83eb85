/*
 * Routes an event by its "type": "biometric" goes to a helper for the shared fingerprint sensor,
 * "icloud" sets the container's sign-in, and any other type goes to the app's dispatcher. An empty
 * string means the control was applied; any other string says why it was not. state() reads the
 * same settings back for the page.
 */
#include "platform/web/DeviceControls.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/BiometricSensor.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/MainThread.h"

namespace web {

using foundation::Json;

namespace {

// {"enrolled": bool} turns the sensor on or off; {"match": bool} answers the check waiting.
std::string biometric(const Json& event) {
    auto& sensor = services::BiometricSensor::shared();
    // When both members are booleans, enrolled wins and match is never read, so {"enrolled":
    // false, "match": true} only turns the sensor off.
    if (const Json& enrolled = foundation::jsonMember(event, "enrolled"); enrolled.is_boolean()) {
        sensor.setEnrolled(enrolled.get<bool>());
        return "";
    }
    const Json& match = foundation::jsonMember(event, "match");
    if (!match.is_boolean())
        return "biometric needs enrolled or match, true or false";
    return sensor.answer(match.get<bool>()) ? "" : "no fingerprint check is waiting";
}

} // namespace

std::string DeviceControls::dispatch(const Json& event, ui::EventDispatcher& app) {
    const std::string type = foundation::jsonText(foundation::jsonMember(event, "type"));
    if (type == "biometric")
        return biometric(event);
    if (type != "icloud")
        return app.dispatch(event);
    const Json& signedIn = foundation::jsonMember(event, "signedIn");
    if (!signedIn.is_boolean())
        return "icloud needs signedIn true or false";
    setICloudSignedIn(signedIn.get<bool>());
    return "";
}

void DeviceControls::setICloudSignedIn(bool signedIn) {
    UI_ASSERT_MAIN_THREAD();
    foundation::Container::shared().setICloudSignedIn(signedIn);
    // Posted only after the container holds the new value, so observers that read it see the
    // change.
    foundation::NotificationCenter::defaultCenter().post(
        foundation::Container::iCloudIdentityChangedNotification);
}

Json DeviceControls::state() {
    const auto& sensor = services::BiometricSensor::shared();
    return {{"iCloudSignedIn", foundation::Container::shared().isICloudSignedIn()},
            {"biometricEnrolled", sensor.isEnrolled()},
            {"biometricPrompt", sensor.pendingReason() ? Json(*sensor.pendingReason()) : Json()}};
}

} // namespace web
