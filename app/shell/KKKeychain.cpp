#include "app/shell/KKKeychain.h"

#include "platform/foundation/Bundle.h"

namespace {

constexpr char keychainService[] = "service";

std::string accountForKey(const std::string& key) {
    return KKKeychain::appName() + " - " + key;
}

} // namespace

bool KKKeychain::setString(const std::string& string, const std::string& key) {
    return foundation::Keychain::shared().setPassword(keychainService, accountForKey(key), string) ==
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
