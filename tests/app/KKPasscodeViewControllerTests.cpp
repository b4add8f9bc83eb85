#include "AppShellTest.h"
#include "TemporaryContainer.h"
#include "app/shell/KKKeychain.h"
#include "app/shell/KKPasscodeLock.h"
#include "app/shell/KKPasscodeSettingsViewController.h"
#include "app/shell/KKPasscodeViewController.h"
#include "app/shell/UserSettingsViewController.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/BiometricSensor.h"

#include <functional>

namespace {

std::optional<std::string> stored(const char* key) {
    return KKKeychain::getStringForKey(key);
}

// The lock's settings screen, reached from the app's settings, and the entry screen it opens.
class KKPasscodeTest : public AppShellTest {
  protected:
    void openPasscodeSettings(const std::string& passcode = "", bool eraseData = false) {
        startAndLaunch();
        if (!passcode.empty()) {
            KKKeychain::setString(passcode, KKPasscodeLock::passcodeKey);
            KKKeychain::setString("YES", KKPasscodeLock::passcodeOnKey);
        }
        KKKeychain::setString(eraseData ? "YES" : "NO", KKPasscodeLock::eraseDataOnKey);
        ASSERT_TRUE(driver->tap("settingsButton"));
        ASSERT_TRUE(tapInTable("passcodeProtectionCell"));
        ASSERT_TRUE(passcodeSettings());
    }
    std::shared_ptr<KKPasscodeSettingsViewController> passcodeSettings() {
        return std::dynamic_pointer_cast<KKPasscodeSettingsViewController>(frontScreen());
    }
    std::shared_ptr<KKPasscodeViewController> entry() {
        return std::dynamic_pointer_cast<KKPasscodeViewController>(frontScreen());
    }
    std::string prompt() {
        const auto screen = entry();
        return screen ? screen->promptLabel->text() : "(closed)";
    }
    bool enter(const std::string& passcode) { return driver->type("passcodeField", passcode); }
    std::string alertText() {
        const auto alert = driver->alert();
        return alert ? alert->title() + " / " + alert->message() : "";
    }
    void expectLock(const char* on, const char* passcode) {
        EXPECT_EQ(stored(KKPasscodeLock::passcodeOnKey), on);
        EXPECT_EQ(stored(KKPasscodeLock::passcodeKey), passcode);
    }
};

// Setting asks twice; a confirmation that differs starts the comparison again with the first
// entry kept. The lock's settings then offer to turn it off.
TEST_F(KKPasscodeTest, SetAPasscodeTwice) {
    openPasscodeSettings();
    ASSERT_TRUE(driver->tap("turnPasscode"));
    EXPECT_EQ(entry()->mode, KKPasscodeViewController::modeSet);
    EXPECT_EQ(prompt(), "Enter a Passcode");
    ASSERT_TRUE(enter("1234"));
    EXPECT_EQ(prompt(), "Re-Enter Your Passcode");
    ASSERT_TRUE(enter("9999"));
    EXPECT_EQ(alertText(), "Error / Passcodes did not match. Try again.");
    ASSERT_TRUE(driver->answerAlert("OK"));
    EXPECT_EQ(prompt(), "Enter a Passcode");
    EXPECT_FALSE(stored(KKPasscodeLock::passcodeKey));
    ASSERT_TRUE(enter("1234"));
    EXPECT_FALSE(entry());
    expectLock("YES", "1234");
    const auto settings = passcodeSettings();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->passcodeLockOn);
    EXPECT_TRUE(settings->eraseDataSwitch->isEnabled());
    ASSERT_TRUE(driver->tap("backButton"));
    EXPECT_EQ(std::dynamic_pointer_cast<UserSettingsViewController>(frontScreen())
                  ->passcodeProtectionCell->detailTextLabel()
                  ->text(),
              "On");
}

// Changing needs the old passcode: with erase off it may be retried without end; then the new one
// is entered twice.
TEST_F(KKPasscodeTest, ChangeNeedsTheOldPasscode) {
    openPasscodeSettings("2468");
    ASSERT_TRUE(driver->tap("changePasscode"));
    EXPECT_EQ(prompt(), "Enter Old Passcode");
    for (int attempt = 0; attempt < 7; ++attempt) {
        ASSERT_TRUE(enter("0000"));
    }
    EXPECT_EQ(prompt(), "Enter Old Passcode");
    EXPECT_EQ(alertText(), "") << "only unlocking counts the attempts aloud";
    ASSERT_TRUE(enter("2468"));
    EXPECT_EQ(prompt(), "Enter New Passcode");
    ASSERT_TRUE(enter("1357"));
    EXPECT_EQ(prompt(), "Re-Enter New Passcode");
    ASSERT_TRUE(enter("1357"));
    EXPECT_FALSE(entry());
    expectLock("YES", "1357");
}

// With erase on, the allowed wrong old passcodes run out: the entry closes with nothing changed,
// nothing is erased, and the new passcode is never asked for.
TEST_F(KKPasscodeTest, FailedChangeOrTurnOffStoresNothing) {
    for (const char* row : {"changePasscode", "turnPasscode"}) {
        SCOPED_TRACE(row);
        openPasscodeSettings("2468", true);
        ASSERT_TRUE(driver->tap(row));
        for (unsigned attempt = 0; attempt < KKPasscodeLock::sharedLock().attemptsAllowed; ++attempt) {
            ASSERT_TRUE(entry()) << "attempt " << attempt;
            ASSERT_TRUE(enter("0000"));
        }
        EXPECT_FALSE(entry());
        EXPECT_TRUE(passcodeSettings());
        expectLock("YES", "2468");
        EXPECT_EQ(stored(KKPasscodeLock::eraseDataOnKey), "YES");
    }
}

// Turning off takes the old passcode or a matching finger; a finger that does not match leaves
// the passcode to be entered.
TEST_F(KKPasscodeTest, TurnOffWithPasscodeOrFinger) {
    struct Case {
        bool enrolled;
        std::optional<bool> finger;
        const char* passcode;
    };
    const Case cases[] = {{false, std::nullopt, "2468"}, {true, true, nullptr}, {true, false, "2468"}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.passcode ? item.passcode : "finger");
        openPasscodeSettings("2468");
        ASSERT_TRUE(driver->send({{"type", "biometric"}, {"enrolled", item.enrolled}}));
        ASSERT_TRUE(driver->tap("turnPasscode"));
        EXPECT_EQ(prompt(), "Enter the Passcode");
        auto& sensor = services::BiometricSensor::shared();
        EXPECT_EQ(sensor.pendingReason().has_value(), item.enrolled);
        if (item.finger) {
            EXPECT_EQ(sensor.pendingReason().value_or(""), "Cancel to enter PIN");
            ASSERT_TRUE(driver->send({{"type", "biometric"}, {"match", *item.finger}}));
        }
        if (item.passcode) {
            ASSERT_TRUE(entry());
            expectLock("YES", "2468");
            ASSERT_TRUE(enter("1111"));
            ASSERT_TRUE(enter(item.passcode));
        }
        EXPECT_FALSE(entry());
        expectLock("NO", "");
        EXPECT_EQ(driver->find<ui::TableViewCell>("turnPasscode")->textLabel()->text(), "Turn Passcode On");
    }
}

// Cancel closes the setting and changing screens with nothing stored.
TEST_F(KKPasscodeTest, CancelStoresNothing) {
    for (const char* row : {"turnPasscode", "changePasscode"}) {
        SCOPED_TRACE(row);
        openPasscodeSettings(row == std::string("changePasscode") ? "2468" : "");
        const auto before = stored(KKPasscodeLock::passcodeKey);
        ASSERT_TRUE(driver->tap(row));
        ASSERT_TRUE(enter("2468"));
        ASSERT_TRUE(driver->tap("passcodeCancel"));
        EXPECT_FALSE(entry());
        EXPECT_EQ(stored(KKPasscodeLock::passcodeKey), before);
    }
}

// The passcode never reaches the screen's description: a secure field shows dots.
TEST_F(KKPasscodeTest, PasscodeNeverShown) {
    openPasscodeSettings();
    ASSERT_TRUE(driver->tap("turnPasscode"));
    ASSERT_TRUE(enter("97"));
    // Every text the screen carries; numbers (view ids, frames) may hold any digits.
    std::string screen = driver->screenText();
    const std::function<void(const foundation::Json&)> collect = [&](const foundation::Json& value) {
        if (value.is_string()) {
            screen += "\n" + value.get<std::string>();
        }
        if (value.is_structured()) {
            for (const foundation::Json& item : value) {
                collect(item);
            }
        }
    };
    collect(driver->screen());
    EXPECT_EQ(screen.find("97"), std::string::npos);
    EXPECT_NE(screen.find("**"), std::string::npos);
}

// A keychain that cannot be written is reported, and the lock is not turned on over a passcode
// that was not stored.
TEST_F(KKPasscodeTest, KeychainFailureIsReported) {
    openPasscodeSettings();
    ASSERT_TRUE(driver->tap("turnPasscode"));
    ASSERT_TRUE(enter("1234"));
    ASSERT_TRUE(TemporaryContainer::blockKeychain());
    ASSERT_TRUE(enter("1234"));
    EXPECT_EQ(alertText(), "Passcode Not Saved / The passcode lock could not be changed. Please try again.");
    EXPECT_FALSE(KKPasscodeLock::sharedLock().isPasscodeRequired());
    EXPECT_FALSE(entry());
}

// Erase after too many wrong entries is turned on only after the confirmation; turned off at once.
TEST_F(KKPasscodeTest, EraseSwitchAsksFirst) {
    openPasscodeSettings("2468");
    const auto settings = passcodeSettings();
    EXPECT_EQ(settings->tableView->numberOfSections(), 2u);
    ASSERT_TRUE(driver->tap("eraseDataSwitch"));
    ASSERT_TRUE(driver->alert());
    EXPECT_EQ(driver->alert()->title(),
              "All data in this app will be erased after 5 failed passcode attempts.");
    ASSERT_TRUE(driver->answerAlert("Cancel"));
    EXPECT_FALSE(settings->eraseDataSwitch->isOn());
    EXPECT_EQ(stored(KKPasscodeLock::eraseDataOnKey), "NO");
    ASSERT_TRUE(driver->tap("eraseDataSwitch"));
    ASSERT_TRUE(driver->answerAlert("Enable"));
    EXPECT_TRUE(settings->eraseDataSwitch->isOn());
    EXPECT_EQ(stored(KKPasscodeLock::eraseDataOnKey), "YES");
    ASSERT_TRUE(driver->tap("eraseDataSwitch"));
    EXPECT_FALSE(driver->alert());
    EXPECT_EQ(stored(KKPasscodeLock::eraseDataOnKey), "NO");
}

// Unlocking with erase on counts the attempts left aloud; with a finger enrolled a match unlocks.
TEST_F(KKPasscodeTest, UnlockCountsAttemptsAndTakesAFinger) {
    startAndLaunch();
    UserDefaults::saveUserPromptedVantorelDownload(true);
    KKKeychain::setString("2468", KKPasscodeLock::passcodeKey);
    KKKeychain::setString("YES", KKPasscodeLock::passcodeOnKey);
    KKKeychain::setString("YES", KKPasscodeLock::eraseDataOnKey);
    backgroundAndReturn();
    ASSERT_TRUE(entry());
    EXPECT_FALSE(driver->find("passcodeCancel")) << "unlocking cannot be cancelled";
    for (const char* left : {"You have 4 attempts remaining", "You have 3 attempts remaining",
                             "You have 2 attempts remaining", "You have only one remaining attempt left"}) {
        ASSERT_TRUE(enter("0000"));
        EXPECT_EQ(alertText(), std::string("Incorrect PIN / ") + left);
        ASSERT_TRUE(driver->answerAlert("OK"));
    }
    ASSERT_TRUE(enter("2468"));
    EXPECT_TRUE(homeShows());

    ASSERT_TRUE(driver->send({{"type", "biometric"}, {"enrolled", true}}));
    backgroundAndReturn();
    ASSERT_TRUE(entry());
    ASSERT_TRUE(driver->send({{"type", "biometric"}, {"match", false}}));
    ASSERT_TRUE(entry());
    ASSERT_TRUE(enter("2468"));
    EXPECT_TRUE(homeShows());
    backgroundAndReturn();
    ASSERT_TRUE(entry());
    ASSERT_TRUE(driver->send({{"type", "biometric"}, {"match", true}}));
    EXPECT_TRUE(homeShows());
}

} // namespace

// The field is a number pad of four digits, up as soon as the screen shows: letters and a fifth
// digit are refused, and what was refused never counts as an entry.
TEST_F(KKPasscodeTest, TheFieldTakesFourDigitsOnly) {
    openPasscodeSettings();
    ASSERT_TRUE(driver->tap("turnPasscode"));
    const auto field = entry()->passcodeField;
    EXPECT_EQ(field->traits().keyboardType, ui::KeyboardType::NumberPad);
    EXPECT_TRUE(field->isFirstResponder()) << "the pad is up without a tap on the field";
    for (const char* refused : {"ab", "12a", "12345", "1 2"}) {
        SCOPED_TRACE(refused);
        enter(refused);
        EXPECT_EQ(field->text(), "");
    }
    EXPECT_EQ(prompt(), "Enter a Passcode");
    ASSERT_TRUE(enter("12"));
    ASSERT_TRUE(enter("1234"));
    EXPECT_EQ(prompt(), "Re-Enter Your Passcode");
}

// The pad waits for digits with the keyboard up after every alert about a wrong entry: "Passcodes
// did not match" while setting, "Incorrect PIN" while unlocking. The keys typed after OK reach the
// field without a tap on it.
TEST_F(KKPasscodeTest, ThePadHasTheKeyboardAgainAfterAnAlert) {
    const auto keyboardOnField = [this] {
        const auto screen = entry();
        const auto shown = driver->screen();
        return screen && screen->passcodeField->isFirstResponder() && shown.contains("keyboard") &&
               shown["keyboard"]["id"] == screen->passcodeField->viewID();
    };
    openPasscodeSettings("", true);
    ASSERT_TRUE(driver->tap("turnPasscode"));
    ASSERT_TRUE(driver->typeKeys("passcodeField", "1234"));
    ASSERT_TRUE(driver->typeKeys("passcodeField", "9999"));
    EXPECT_EQ(alertText(), "Error / Passcodes did not match. Try again.");
    EXPECT_FALSE(entry()->passcodeField->isFirstResponder()) << "the alert takes the keyboard";
    ASSERT_TRUE(driver->answerAlert("OK"));
    EXPECT_TRUE(keyboardOnField()) << "after Passcodes did not match";
    ASSERT_TRUE(driver->typeKeys("passcodeField", "1234"));
    EXPECT_FALSE(entry());
    expectLock("YES", "1234");

    UserDefaults::saveUserPromptedVantorelDownload(true);
    backgroundAndReturn();
    ASSERT_TRUE(entry());
    EXPECT_TRUE(keyboardOnField()) << "as the lock shows";
    ASSERT_TRUE(driver->typeKeys("passcodeField", "0000"));
    EXPECT_EQ(alertText(), "Incorrect PIN / You have 4 attempts remaining");
    ASSERT_TRUE(driver->answerAlert("OK"));
    EXPECT_TRUE(keyboardOnField()) << "after Incorrect PIN";
    // A person types on: a letter is refused alone, and the digits around it count.
    ASSERT_TRUE(driver->typeKeys("passcodeField", "56a7"));
    EXPECT_EQ(entry()->passcodeField->text(), "567");
    ASSERT_TRUE(driver->typeKeys("passcodeField", "8"));
    EXPECT_EQ(alertText(), "Incorrect PIN / You have 3 attempts remaining");
    ASSERT_TRUE(driver->answerAlert("OK"));
    EXPECT_TRUE(keyboardOnField());
    ASSERT_TRUE(driver->typeKeys("passcodeField", "1234"));
    EXPECT_FALSE(entry()) << "unlocked";
    EXPECT_TRUE(passcodeSettings());
}
