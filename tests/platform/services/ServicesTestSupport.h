#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace services::testing {

// A temporary folder, removed with everything in it afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-services-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }

private:
    std::filesystem::path folder;
};

// A fresh shared container in a temporary folder, a clock that stands still at a fixed moment
// and an empty main run loop; the loop is emptied again afterwards.
class ServicesEnvironment {
public:
    // Monday 2026-03-02 07:00:00 UTC; London keeps winter time (UTC+0) until 29 March.
    static constexpr double start = 1772434800;

    ServicesEnvironment() {
        foundation::Container::setShared(sandbox.path() / "Container", sandbox.path() / "Bundle");
        foundation::Preferences::resetAll();
        foundation::Clock::shared().useManual(foundation::Date(start));
        foundation::RunLoop::main().reset();
    }
    ~ServicesEnvironment() {
        foundation::RunLoop::main().runUntilIdle();
        foundation::RunLoop::main().reset();
    }
    ServicesEnvironment(const ServicesEnvironment&) = delete;
    ServicesEnvironment& operator=(const ServicesEnvironment&) = delete;

    const std::filesystem::path& root() const { return sandbox.path(); }

private:
    TemporaryFolder sandbox;
};

} // namespace services::testing
