#pragma once

#include "platform/foundation/Date.h"
#include "platform/testing/SandboxContainer.h"

#include <filesystem>

// A fresh app container in a temporary folder for one test, with the preference stores pointed at
// it and the device clock standing still at a given local time (Europe/London).
class TemporaryContainer final {
  public:
    TemporaryContainer();
    TemporaryContainer(const TemporaryContainer&) = delete;
    TemporaryContainer& operator=(const TemporaryContainer&) = delete;

    const std::filesystem::path& root() const { return sandbox.root(); }

    // A local wall-clock time in the test zone.
    static foundation::Date localDate(int year, int month, int day, int hour = 0, int minute = 0,
                                      int second = 0);
    // "yyyy-MM-dd HH:mm:ss" in the test zone.
    static std::string localText(foundation::Date date);
    static void setClock(foundation::Date date);
    // Puts folders where the keychain file and its set-aside copy belong, so that no keychain
    // write can succeed; false when the folders could not be made.
    static bool blockKeychain();

  private:
    testing::SandboxContainer sandbox;
};
