#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/HttpClient.h"
#include "tests/platform/foundation/FoundationTestSupport.h"

#include <filesystem>

namespace services::testing {

// A fresh shared container in a temporary folder, London time, a clock that stands still at a
// fixed moment and an empty main run loop, which is emptied again afterwards.
class ServicesEnvironment {
  public:
    // Monday 2026-03-02 07:00:00 UTC; London keeps winter time (UTC+0) until 29 March.
    static constexpr double start = 1772434800;

    ServicesEnvironment() {
        foundation::Clock::shared().useManual(foundation::Date(start));
        foundation::RunLoop::main().reset();
    }
    ~ServicesEnvironment() {
        foundation::RunLoop::main().runUntilIdle();
        foundation::RunLoop::main().reset();
    }
    ServicesEnvironment(const ServicesEnvironment&) = delete;
    ServicesEnvironment& operator=(const ServicesEnvironment&) = delete;

    // The temporary folder; the container is its whole content.
    const std::filesystem::path& root() const { return container.root(); }

  private:
    foundation::testing::ScopedTimeZone zone{"Europe/London"};
    foundation::testing::TemporaryContainer container;
};

// Other time limits for the shared HTTP client while it lives, the usual ones again after it, also
// when a failed assertion ends the test early: the cases after it share the process.
class ShortTimeLimits {
  public:
    explicit ShortTimeLimits(HttpTimeLimits limits) : saved(HttpClient::shared().timeLimits()) {
        HttpClient::shared().setTimeLimits(limits);
    }
    ~ShortTimeLimits() { HttpClient::shared().setTimeLimits(saved); }
    ShortTimeLimits(const ShortTimeLimits&) = delete;
    ShortTimeLimits& operator=(const ShortTimeLimits&) = delete;

  private:
    HttpTimeLimits saved;
};

} // namespace services::testing
