#pragma once

#include "platform/testing/SharedContainerScope.h"
#include "platform/testing/TemporaryFolder.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace foundation::testing {

// Sets TZ for the life of the object; the previous value comes back afterwards.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            previous = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (previous) {
            ::setenv("TZ", previous->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> previous;
};

// A fresh sandbox in a temporary folder, made the shared container with its bundle inside it;
// removed afterwards, once the container points back where it did.
class TemporaryContainer {
  public:
    TemporaryContainer() : folder("morvane-foundation"), scope(folder.path(), folder / "Bundle") {}
    TemporaryContainer(const TemporaryContainer&) = delete;
    TemporaryContainer& operator=(const TemporaryContainer&) = delete;

    const std::filesystem::path& root() const { return folder.path(); }

  private:
    ::testing::TemporaryFolder folder;
    ::testing::SharedContainerScope scope;
};

} // namespace foundation::testing
