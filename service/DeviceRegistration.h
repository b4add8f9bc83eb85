#pragma once

// The device's push token as the service links it: `register`/`notifications` with the token and
// the account stored on the device, so that the service's reading notifications reach the account
// that signed in here last; with no account stored it links the device to nobody. Sent at launch
// and again whenever a user logs in or out; its answer is not read. Main thread.
class DeviceRegistration final {
  public:
    DeviceRegistration() = delete;

    // Posts the registration when a push token is stored; does nothing otherwise.
    static void registerWithService();
};
