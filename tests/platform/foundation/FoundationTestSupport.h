#pragma once

#include "platform/foundation/Container.h"
#include "platform/foundation/Preferences.h"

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

// A fresh sandbox in a temporary folder, made the shared container; removed afterwards.
class TemporaryContainer {
  public:
    TemporaryContainer() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-foundation-XXXXXX").string();
        rootPath = ::mkdtemp(pattern.data());
        Container::setShared(rootPath, rootPath / "Bundle");
        Preferences::resetAll();
    }
    ~TemporaryContainer() {
        std::error_code error;
        std::filesystem::remove_all(rootPath, error);
    }
    TemporaryContainer(const TemporaryContainer&) = delete;
    TemporaryContainer& operator=(const TemporaryContainer&) = delete;

    const std::filesystem::path& root() const { return rootPath; }

  private:
    std::filesystem::path rootPath;
};

} // namespace foundation::testing
