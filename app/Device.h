#pragma once

#include <string>

// What hardware the app runs on: the model identifier, the family code the service receives and
// the marketing name the support mail quotes. The identifier is the system's machine name unless
// the app was started as a simulated device, whose identifier start-up sets once. Any thread.
class Device final {
  public:
    Device() = delete;

    // Family codes as the service knows them.
    static constexpr unsigned iPhone = 1;
    static constexpr unsigned iPad = 2;
    static constexpr unsigned iPod = 3;
    static constexpr unsigned simulator = 4;
    static constexpr unsigned other = 10;

    static std::string hardwareString();
    static unsigned hardware();
    static std::string hardwareSimpleDescription();
    // The version of the system the device runs, as the support mail quotes it. Every device this
    // app is simulated on runs the same system; the host's kernel is not that system.
    static std::string systemVersion() { return "8.4.1"; }

    // Pure forms of the two above, for an identifier given.
    static unsigned hardwareFamily(const std::string& identifier);
    static std::string simpleDescription(const std::string& identifier);

    // An empty identifier goes back to the system's machine name.
    static void setHardwareString(std::string identifier);
};
