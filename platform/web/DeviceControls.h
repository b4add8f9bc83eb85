#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace ui {
class EventDispatcher;
}

namespace web {

// The owner's controls of the device itself, beside the app: settings changed on the phone rather
// than in the app, such as signing in to iCloud. The device page and the headless driver apply
// them through the same events as the app's own: "icloud" signs in or out, "biometric" enrols a
// finger on the fingerprint sensor or answers the check waiting for it. Main thread only.
class DeviceControls final {
  public:
    // Applies a device control, or hands any other event to the app's dispatcher; "" when it was
    // applied, else why not.
    static std::string dispatch(const foundation::Json& event, ui::EventDispatcher& app);
    static void setICloudSignedIn(bool signedIn);
    // The controls' current state as the page shows it: {"iCloudSignedIn", "biometricEnrolled",
    // "biometricPrompt" (the reason of the fingerprint check waiting, or null)}.
    static foundation::Json state();
};

} // namespace web
