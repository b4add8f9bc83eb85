#pragma once

#include <functional>
#include <optional>
#include <string>

namespace services {

// The device's fingerprint sensor as an app sees it: whether the owner enrolled a finger, and one
// check at a time, shown to the owner with the app's reason. There is no sensor on this machine:
// the device page's "Touch ID" switch enrols a finger and its Match / No Match buttons answer the
// check in progress. Answers reach the app on the main queue, never during the call that asked.
// Off (no finger enrolled) until the owner turns it on. One per device; main thread only.
class BiometricSensor final {
  public:
    static BiometricSensor& shared();
    BiometricSensor(const BiometricSensor&) = delete;
    BiometricSensor& operator=(const BiometricSensor&) = delete;

    bool isEnrolled() const { return enrolled; }
    // Taking the finger away fails the check in progress.
    void setEnrolled(bool on);
    bool canEvaluatePolicy() const { return enrolled; }

    // Starts a check; one already waiting fails first. Without an enrolled finger the check fails.
    void evaluatePolicy(std::string reason, std::function<void(bool success)> reply);
    // The reason of the check waiting for the owner's finger, if any.
    const std::optional<std::string>& pendingReason() const { return reason; }
    // The owner's finger on the sensor: it matched or not. False when no check is waiting.
    bool answer(bool matched);

  private:
    BiometricSensor() = default;
    void finish(bool success);

    bool enrolled = false;
    std::optional<std::string> reason;
    std::function<void(bool)> pendingReply;
};

} // namespace services
