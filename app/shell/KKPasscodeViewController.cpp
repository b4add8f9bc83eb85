/*
 * Runs one passcode entry screen. Each four-digit entry goes through passcodeEntered, which checks
 * it with isPinValid and then succeeds, warns and waits for another entry, or gives up. How an
 * entry is judged depends on mode and on userAuthenticated; in change mode, userAuthenticated
 * turns true once the old passcode is accepted, so the next two entries set the new one. The
 * finished flag, set on success, failure or cancel, stops later entries, biometric results and
 * cancels from acting again. Results go to the weakly held delegate, and keychain writes happen
 * only in storeNewPasscode and storeLockOff.
 */
#include "app/shell/KKPasscodeViewController.h"

#include "app/shell/KKKeychain.h"
#include "app/shell/KKPasscodeLock.h"
#include "platform/foundation/Log.h"
#include "platform/services/BiometricSensor.h"
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <cctype>

namespace {

// Shows a single OK button; the delegate, when one is given, hears the dismissal.
void showAlert(const std::string& title, const std::string& message,
               std::weak_ptr<ui::AlertViewDelegate> delegate = {}) {
    std::make_shared<ui::AlertView>(title, message, std::move(delegate), "OK", std::vector<std::string>{})
        ->show();
}

} // namespace

KKPasscodeViewController::KKPasscodeViewController(unsigned mode,
                                                   std::weak_ptr<KKPasscodeViewControllerDelegate> delegate)
    : mode(mode), delegate(std::move(delegate)) {}

bool KKPasscodeViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                               const std::string& replacement) {
    // Counts the characters kept after the edit, with min guarding against a range longer than the
    // text. For text "123" and replacement "45" over an empty range, kept is 3 and 3 + 2 exceeds
    // 4, so the edit is refused. A deletion has an empty replacement, which all_of accepts.
    const std::size_t kept = field.text().size() - std::min(field.text().size(), range.length);
    return kept + replacement.size() <= passcodeLength &&
           std::ranges::all_of(replacement, [](unsigned char c) { return std::isdigit(c) != 0; });
}

void KKPasscodeViewController::viewDidLoad() {
    const auto root = view();
    const double width = root->bounds().width();
    const auto ink = ui::Color::rgb(0.012, 0.071, 0.365);
    root->setBackgroundColor(ui::Color::whiteColor());

    promptLabel = std::make_shared<ui::Label>(ui::Rect{20, 100, width - 40, 30}, "");
    promptLabel->setName("passcodePrompt");
    promptLabel->setTextAlignment(ui::TextAlignment::Center);
    promptLabel->setTextColor(ink);
    promptLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    root->addSubview(promptLabel);

    passcodeField = std::make_shared<ui::TextField>(ui::Rect{(width - 160) / 2, 150, 160, 44});
    passcodeField->setName("passcodeField");
    passcodeField->setSecureTextEntry(true);
    passcodeField->traits().keyboardType = ui::KeyboardType::NumberPad;
    // This controller is the field's delegate, so textFieldShouldChangeCharacters filters every
    // edit.
    passcodeField->setDelegate(std::dynamic_pointer_cast<KKPasscodeViewController>(shared_from_this()));
    passcodeField->setTextAlignment(ui::TextAlignment::Center);
    passcodeField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    passcodeField->setFont(ui::Font::system(28));
    passcodeField->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                       ui::AutoresizingFlexibleRightMargin);
    // Submits as soon as the fourth digit arrives; there is no confirm button.
    passcodeField->addAction(ui::ControlEvent::EditingChanged, [this](ui::Control&) {
        if (passcodeField->text().size() >= passcodeLength) {
            passcodeEntered(passcodeField->text());
        }
    });
    root->addSubview(passcodeField);

    // Unlocking the app cannot be cancelled.
    if (mode == modeEnter) {
        return;
    }
    cancelButton = std::make_shared<ui::Button>(ui::Rect{8, 8, 80, 36});
    cancelButton->setName("passcodeCancel");
    cancelButton->setTitle("Cancel");
    cancelButton->setTitleColor(ink);
    cancelButton->addAction(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { cancel(); });
    root->addSubview(cancelButton);
}

void KKPasscodeViewController::viewWillAppear(bool) {
    auto& lock = KKPasscodeLock::sharedLock();
    passcodeLockOn = lock.isPasscodeRequired();
    // Erase counts only when the lock offers the option and the keychain holds "YES"; otherwise
    // wrong entries are never counted.
    eraseData = lock.eraseOption && KKKeychain::getStringForKey(KKPasscodeLock::eraseDataOnKey) == "YES";
    static constexpr const char* prompts[] = {"Enter App's Passcode", "Enter a Passcode",
                                              "Enter the Passcode", "Enter Old Passcode"};
    // A mode beyond the table falls back to the unlock prompt.
    const char* prompt = prompts[mode < std::size(prompts) ? mode : modeEnter];
    promptLabel->setText(lock.localizedStringForKey(prompt, prompt));
    passcodeField->setText("");
}

void KKPasscodeViewController::viewDidAppear(bool) {
    // A PIN pad shows its digits at once: the field takes the number pad without a tap.
    passcodeField->becomeFirstResponder();
    // Biometrics are offered only where the old passcode would be checked, not when setting or
    // changing.
    if (mode == modeEnter || mode == modeTurnOff) {
        offerBiometricUnlock();
    }
}

void KKPasscodeViewController::offerBiometricUnlock() {
    auto& sensor = services::BiometricSensor::shared();
    if (!sensor.canEvaluatePolicy()) {
        return;
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The callback holds the screen weakly and acts only if the screen still exists and no entry
    // has finished it.
    sensor.evaluatePolicy(biometricReason, [weak](bool success) {
        const auto self = std::static_pointer_cast<KKPasscodeViewController>(weak.lock());
        if (self && success && !self->finished) {
            self->entrySucceeded();
        }
    });
}

void KKPasscodeViewController::passcodeEntered(std::string passcode) {
    // The field is emptied first so it is ready for the next entry, whatever the outcome.
    passcodeField->setText("");
    if (finished) {
        return;
    }
    if (isPinValid(passcode)) {
        entrySucceeded();
        return;
    }
    // With erase on and 5 allowed, wrong entries one to four leave the count below 5 and allow a
    // retry; the fifth makes it 5 and falls through to entryFailed.
    if (mayRetry()) {
        wrongEntry();
        return;
    }
    entryFailed();
}

std::weak_ptr<ui::AlertViewDelegate> KKPasscodeViewController::alertDelegate() const {
    // shared_from_this is const here, so the const is cast away before the cross-cast to the alert
    // delegate base.
    return std::dynamic_pointer_cast<ui::AlertViewDelegate>(
        std::const_pointer_cast<ViewController>(shared_from_this()));
}

// An alert takes the keyboard while it shows; the pad waits for the next entry once it is gone.
void KKPasscodeViewController::alertViewDidDismissWithButtonIndex(ui::AlertView&, long) {
    // The keyboard is not taken back once the screen has finished or its field is no longer in a
    // window.
    if (!finished && passcodeField->window()) {
        passcodeField->becomeFirstResponder();
    }
}

bool KKPasscodeViewController::enteringNewPasscode() const {
    return mode == modeSet || (mode == modeChange && userAuthenticated);
}

bool KKPasscodeViewController::isPinValid(const std::string& passcode) {
    // The first entry is kept and reported as not valid, so passcodeEntered treats it as a retry;
    // the second entry must match it.
    if (enteringNewPasscode()) {
        if (!firstPinEntry) {
            firstPinEntry = passcode;
            promptLabel->setText(mode == modeSet ? "Re-Enter Your Passcode" : "Re-Enter New Passcode");
            return false;
        }
        if (passcode == *firstPinEntry) {
            return true;
        }
        showAlert("Error", "Passcodes did not match. Try again.", alertDelegate());
        promptLabel->setText("Enter a Passcode");
        return false;
    }
    // Compares with the stored passcode; an absent item gives an empty optional, which no entry
    // equals.
    if (passcode == KKKeychain::getStringForKey(KKPasscodeLock::passcodeKey)) {
        return true;
    }
    // Wrong old passcodes count only with erase on, so without it mayRetry keeps allowing entries.
    if (eraseData) {
        ++failedAttemptsCount;
    }
    return false;
}

bool KKPasscodeViewController::mayRetry() const {
    // Set mode never runs out of tries, since its only wrong entries are mismatched re-entries.
    return mode == modeSet || failedAttemptsCount < KKPasscodeLock::sharedLock().attemptsAllowed;
}

void KKPasscodeViewController::wrongEntry() const {
    // Warns only while unlocking with erase on; other wrong entries just clear the field.
    if (mode != modeEnter || !eraseData) {
        return;
    }
    const unsigned allowed = KKPasscodeLock::sharedLock().attemptsAllowed;
    if (failedAttemptsCount >= allowed) {
        return;
    }
    // With 5 allowed and 3 failures, remaining is 2 and the alert says 2 attempts remain.
    const unsigned remaining = allowed - failedAttemptsCount;
    showAlert("Incorrect PIN",
              remaining == 1 ? "You have only one remaining attempt left"
                             : "You have " + std::to_string(remaining) + " attempts remaining",
              alertDelegate());
}

void KKPasscodeViewController::entrySucceeded() {
    const auto listener = delegate.lock();
    switch (mode) {
    case modeEnter:
        finished = true;
        userAuthenticated = true;
        if (listener) {
            listener->didPasscodeEnteredCorrectly(*this);
        }
        return;
    case modeSet:
        // Set mode reaches this point only after the re-entry matched, so firstPinEntry holds the
        // new passcode.
        settingsStored(storeNewPasscode(*firstPinEntry));
        return;
    case modeTurnOff:
        userAuthenticated = true;
        settingsStored(storeLockOff());
        return;
    case modeChange:
        // Change mode comes here twice: first for the old passcode, which only switches to
        // entering the new one, then for the matching re-entry, which stores it.
        if (firstPinEntry) {
            settingsStored(storeNewPasscode(*firstPinEntry));
            return;
        }
        userAuthenticated = true;
        promptLabel->setText("Enter New Passcode");
        return;
    default:
        return;
    }
}

// The old passcode was not known: unlocking hands over to the erase (when on), the other modes
// close with nothing stored.
void KKPasscodeViewController::entryFailed() {
    finished = true;
    const auto listener = delegate.lock();
    if (mode != modeEnter) {
        if (listener) {
            listener->didPasscodeEnteredIncorrectly(*this);
        }
        close();
        return;
    }
    if (!listener) {
        return;
    }
    if (!eraseData) {
        listener->didPasscodeEnteredIncorrectly(*this);
        return;
    }
    // After the erase request, the unlock is reported through didPasscodeEnteredCorrectly, with
    // userAuthenticated set.
    listener->shouldEraseApplicationData(*this);
    userAuthenticated = true;
    listener->didPasscodeEnteredCorrectly(*this);
}

void KKPasscodeViewController::cancel() {
    // Unlocking has no cancel, and a finished screen ignores it.
    if (mode == modeEnter || finished) {
        return;
    }
    finished = true;
    wasCancelled = true;
    close();
}

bool KKPasscodeViewController::storeNewPasscode(const std::string& passcode) const {
    return KKKeychain::setStrings(
        {{KKPasscodeLock::passcodeKey, passcode}, {KKPasscodeLock::passcodeOnKey, "YES"}});
}

bool KKPasscodeViewController::storeLockOff() const {
    return KKKeychain::setStrings({{KKPasscodeLock::passcodeOnKey, "NO"}, {KKPasscodeLock::passcodeKey, ""}});
}

// Whatever reached the keychain is reported to the delegate, which re-reads the lock's state; a
// write that failed is said to the user, since the lock is not what they asked for.
void KKPasscodeViewController::settingsStored(bool stored) {
    finished = true;
    if (!stored) {
        foundation::Log::message("The passcode lock's settings could not be stored in the keychain");
        showAlert("Passcode Not Saved", "The passcode lock could not be changed. Please try again.");
    }
    if (const auto listener = delegate.lock()) {
        listener->didSettingsChanged(*this);
    }
    close();
}

void KKPasscodeViewController::close() {
    dismissViewController(true);
}
