#pragma once

#include <optional>
#include <string>

// Remembers the last version of the app that ran, so a new version can be told from an old one.
// Class methods only, over the standard preferences; any thread.
class AppVersionChangeMonitor final {
  public:
    AppVersionChangeMonitor() = delete;

    static void checkForNewVersionChanges();
    // False when the stored version equals the bundle's; otherwise stores the bundle's version and
    // answers true (the first run included).
    static bool appVersionHasChanged();
    static std::optional<std::string> lastAppVersion();
    static void setLastAppVersion(const std::string& version);
};
