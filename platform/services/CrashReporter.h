#pragma once

#include <mutex>
#include <string>

namespace services {

// The crash reporter the app configures first at launch. No crash collection service is reachable
// from this machine, so the reporter only records how it was configured and that it started; the
// identifier is a setting of the installation, never logged. Any thread.
class CrashReporter {
  public:
    static CrashReporter& shared();

    void configure(std::string identifier);
    void start();
    void authenticateInstallation();

    bool isConfigured() const;
    bool isStarted() const;
    bool isInstallationAuthenticated() const;
    std::string identifier() const;

  private:
    mutable std::mutex mutex;
    std::string reporterIdentifier;
    bool configured = false;
    bool started = false;
    bool authenticated = false;
};

} // namespace services
