/*
 * Keeps the one process-wide crash reporter's identifier and its configured, started and
 * authenticated flags behind a single mutex, so any thread may set or read them.
 */
#include "platform/services/CrashReporter.h"

#include "platform/foundation/Log.h"

#include <utility>

namespace services {

CrashReporter& CrashReporter::shared() {
    static CrashReporter reporter;
    return reporter;
}

void CrashReporter::configure(std::string identifier) {
    std::lock_guard lock(mutex);
    reporterIdentifier = std::move(identifier);
    configured = true;
}

void CrashReporter::start() {
    {
        std::lock_guard lock(mutex);
        started = true;
    }
    // Logged after the lock is released, and without the identifier.
    foundation::Log::message("CrashReporter: started; reports stay on this machine");
}

void CrashReporter::authenticateInstallation() {
    std::lock_guard lock(mutex);
    // Authentication follows start: called before start(), it records false, and it is not redone
    // when start() runs later.
    authenticated = started;
}

bool CrashReporter::isConfigured() const {
    std::lock_guard lock(mutex);
    return configured;
}

bool CrashReporter::isStarted() const {
    std::lock_guard lock(mutex);
    return started;
}

bool CrashReporter::isInstallationAuthenticated() const {
    std::lock_guard lock(mutex);
    return authenticated;
}

std::string CrashReporter::identifier() const {
    std::lock_guard lock(mutex);
    return reporterIdentifier;
}

} // namespace services
