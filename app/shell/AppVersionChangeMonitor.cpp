/*
 * Records the bundle's short version in the standard preferences and compares it on each check; a
 * missing stored value never equals the current version, so the first run counts as a change.
 * checkForNewVersionChanges only performs that store, dropping the answer.
 */
#include "app/shell/AppVersionChangeMonitor.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Preferences.h"

namespace {

constexpr char kMorvaneLastAppVersion[] = "kMorvaneLastAppVersion";

} // namespace

void AppVersionChangeMonitor::checkForNewVersionChanges() {
    appVersionHasChanged();
}

bool AppVersionChangeMonitor::appVersionHasChanged() {
    const std::string current = foundation::Bundle::main().shortVersion();
    if (lastAppVersion() == current) {
        return false;
    }
    setLastAppVersion(current);
    return true;
}

std::optional<std::string> AppVersionChangeMonitor::lastAppVersion() {
    return foundation::Preferences::standard().stringForKey(kMorvaneLastAppVersion);
}

void AppVersionChangeMonitor::setLastAppVersion(const std::string& version) {
    auto& defaults = foundation::Preferences::standard();
    defaults.setString(kMorvaneLastAppVersion, version);
    // Written through at once rather than left for a later save.
    defaults.synchronize();
}
