#pragma once

#include "platform/foundation/Keychain.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The passcode lock's three settings as keychain strings: service "service", account
// "<app name> - <key>". Stateless over the thread-safe keychain; any thread.
class KKKeychain final {
  public:
    KKKeychain() = delete;

    // Adds or replaces the item; false when the keychain could not store it, so a caller can skip
    // the step that depends on it.
    static bool setString(const std::string& string, const std::string& key);
    // Several (key, string) items in one write, so an end of the app keeps all of them or none.
    static bool setStrings(const std::vector<std::pair<std::string, std::string>>& items);
    static std::optional<std::string> getStringForKey(const std::string& key);
    // Tells an absent item (NotFound) from a keychain that cannot be read (Failure).
    static foundation::KeychainStatus statusForKey(const std::string& key);
    // The bundle's display name, or its name when it has none.
    static std::string appName();
};
