#pragma once

#include "platform/foundation/Keychain.h"

#include <optional>
#include <string>

// The passcode lock's three settings as keychain strings: service "service", account
// "<app name> - <key>". Stateless over the thread-safe keychain; any thread.
class KKKeychain final {
  public:
    KKKeychain() = delete;

    // Adds or replaces the item; false when the keychain could not store it, so a caller can skip
    // the step that depends on it.
    static bool setString(const std::string& string, const std::string& key);
    static std::optional<std::string> getStringForKey(const std::string& key);
    // Tells an absent item (NotFound) from a keychain that cannot be read (Failure).
    static foundation::KeychainStatus statusForKey(const std::string& key);
    // The bundle's display name, or its name when it has none.
    static std::string appName();
};
