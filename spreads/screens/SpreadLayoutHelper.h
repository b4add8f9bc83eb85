#pragma once

#include <string>

// Names the device class whose entries a spread layout is read from. Stateless; main thread (it
// reads the simulated screen).
class SpreadLayoutHelper final {
  public:
    SpreadLayoutHelper() = delete;

    // "Pad" on an iPad; on a phone "Phone4" for a 3.5-inch screen (480 points tall), else "Phone5".
    static std::string getDeviceTypeKey();
};
