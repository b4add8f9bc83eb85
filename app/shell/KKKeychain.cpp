/*
 * Stores the passcode lock's strings in the shared platform keychain under one fixed service,
 * turning each key into an account name prefixed by the app's name. Every method goes through
 * accountForKey, so reads, status checks and writes of the same key meet on the same item, and
 * setString is a one-item setStrings.
 */
#include "app/shell/KKKeychain.h"

#include "platform/foundation/Bundle.h"

namespace {

constexpr char keychainService[] = "service";

// For key "passcode" and app name "App", the account is "App - passcode"; if the display name
// changes, the same key maps to a different account.
std::string accountForKey(const std::string& key) {
    return KKKeychain::appName() + " - " + key;
}

} // namespace

bool KKKeychain::setString(const std::string& string, const std::string& key) {
    return setStrings({{key, string}});
}

bool KKKeychain::setStrings(const std::vector<std::pair<std::string, std::string>>& items) {
    std::vector<foundation::Keychain::ItemChange> changes;
    for (const auto& [key, string] : items) {
        changes.emplace_back(accountForKey(key), string);
    }
    return foundation::Keychain::shared().setPasswords(keychainService, changes) ==
           foundation::KeychainStatus::Ok;
}

std::optional<std::string> KKKeychain::getStringForKey(const std::string& key) {
    return foundation::Keychain::shared().password(keychainService, accountForKey(key));
}

foundation::KeychainStatus KKKeychain::statusForKey(const std::string& key) {
    return foundation::Keychain::shared().passwordStatus(keychainService, accountForKey(key));
}

std::string KKKeychain::appName() {
    const auto& bundle = foundation::Bundle::main();
    const auto displayName = bundle.displayName();
    return displayName.empty() ? bundle.name() : displayName;
}
