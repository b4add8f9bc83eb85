/*
 * Keeps the lock's single shared instance and reads or seeds its keychain flags through
 * KKKeychain.
 */
#include "app/shell/KKPasscodeLock.h"

#include "app/shell/KKKeychain.h"

// A function-local static is built on the first call, and C++ makes that initialisation
// thread-safe.
KKPasscodeLock& KKPasscodeLock::sharedLock() {
    static KKPasscodeLock lock;
    return lock;
}

bool KKPasscodeLock::isPasscodeRequired() const {
    return KKKeychain::getStringForKey(passcodeOnKey) == "YES";
}

void KKPasscodeLock::setDefaultSettings() {
    for (const char* key : {passcodeOnKey, eraseDataOnKey}) {
        // Only NotFound seeds the default; a Failure status leaves the item as it is rather than
        // overwriting it.
        if (KKKeychain::statusForKey(key) == foundation::KeychainStatus::NotFound) {
            KKKeychain::setString("NO", key);
        }
    }
}

std::string KKPasscodeLock::localizedStringForKey(const std::string&, const std::string& value) const {
    return value;
}
