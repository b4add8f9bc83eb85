#include "AppShellTest.h"
#include "TemporaryContainer.h"
#include "app/shell/KKKeychain.h"
#include "app/shell/KKPasscodeLock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"

namespace {

using KKPasscodeLockTest = AppShellTest;

// Defaults fill only what is absent; only "YES" turns the lock on.
TEST_F(KKPasscodeLockTest, DefaultsAndTheLocksState) {
    struct Case {
        std::optional<std::string> passcodeOn;
        std::optional<std::string> eraseDataOn;
        const char* passcodeOnAfter;
        const char* eraseDataOnAfter;
        bool required;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "NO", "NO", false},
        {"YES", std::nullopt, "YES", "NO", true},
        {"yes", "YES", "yes", "YES", false},
        {"", "NO", "", "NO", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.passcodeOn.value_or("absent"));
        start();
        if (item.passcodeOn) {
            ASSERT_TRUE(KKKeychain::setString(*item.passcodeOn, KKPasscodeLock::passcodeOnKey));
        }
        if (item.eraseDataOn) {
            ASSERT_TRUE(KKKeychain::setString(*item.eraseDataOn, KKPasscodeLock::eraseDataOnKey));
        }
        auto& lock = KKPasscodeLock::sharedLock();
        lock.setDefaultSettings();
        EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeOnKey), item.passcodeOnAfter);
        EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::eraseDataOnKey), item.eraseDataOnAfter);
        EXPECT_EQ(lock.isPasscodeRequired(), item.required);
    }
    EXPECT_EQ(KKKeychain::appName(), "Morvane");
}

// A keychain that cannot be written says so, so that a step depending on it can be skipped; and
// a keychain that cannot be read is not mistaken for one without the lock's entries.
TEST_F(KKPasscodeLockTest, KeychainFailuresAreReported) {
    start();
    ASSERT_TRUE(KKKeychain::setString("YES", KKPasscodeLock::passcodeOnKey));
    ASSERT_TRUE(TemporaryContainer::blockKeychain());
    EXPECT_FALSE(KKKeychain::setString("1234", KKPasscodeLock::passcodeKey));
    EXPECT_EQ(KKKeychain::statusForKey(KKPasscodeLock::passcodeOnKey), foundation::KeychainStatus::Failure);
    KKPasscodeLock::sharedLock().setDefaultSettings();
    EXPECT_TRUE(foundation::FileManager::isDirectory(foundation::Container::shared().keychainFile()))
        << "defaults write nothing over an unreadable keychain";
}

} // namespace
