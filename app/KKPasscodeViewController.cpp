/*
 * Builds the enter-mode passcode screen and checks each entry against the keychain. viewDidLoad
 * lays out a centred prompt and a secure field, both placed from the root view's width; the
 * field's change action hands its text to passcodeEntered once enough characters are typed.
 * passcodeEntered clears the field, compares the text with the stored passcode and reports to the
 * delegate, which is held weakly and may already be gone.
 */
#include "app/KKPasscodeViewController.h"

#include "app/KKKeychain.h"
#include "app/KKPasscodeLock.h"

KKPasscodeViewController::KKPasscodeViewController(unsigned mode,
                                                   std::weak_ptr<KKPasscodeViewControllerDelegate> delegate)
    : mode(mode), delegate(std::move(delegate)) {}

void KKPasscodeViewController::viewDidLoad() {
    const auto root = view();
    const double width = root->bounds().width();
    const auto& lock = KKPasscodeLock::sharedLock();

    promptLabel = std::make_shared<ui::Label>(
        ui::Rect{20, 100, width - 40, 30},
        lock.localizedStringForKey("Enter App's Passcode", "Enter App's Passcode"));
    promptLabel->setName("passcodePrompt");
    promptLabel->setTextAlignment(ui::TextAlignment::Center);
    promptLabel->setTextColor(ui::Color::rgb(0.012, 0.071, 0.365));
    root->addSubview(promptLabel);

    passcodeField = std::make_shared<ui::TextField>(ui::Rect{(width - 160) / 2, 150, 160, 44});
    passcodeField->setName("passcodeField");
    passcodeField->setSecureTextEntry(true);
    passcodeField->setTextAlignment(ui::TextAlignment::Center);
    passcodeField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    passcodeField->setFont(ui::Font::system(28));
    passcodeField->addAction(ui::ControlEvent::EditingChanged, [this](ui::Control&) {
        // Runs on every edit. The >= also catches a paste that brings more than four characters at
        // once, and then the whole pasted text is compared.
        if (passcodeField->text().size() >= passcodeLength) {
            passcodeEntered(passcodeField->text());
        }
    });
    root->addSubview(passcodeField);
}

void KKPasscodeViewController::passcodeEntered(std::string passcode) {
    // Cleared before the check, so every outcome leaves an empty field for the next try.
    passcodeField->setText("");
    const auto listener = delegate.lock();
    if (passcode == KKKeychain::getStringForKey(KKPasscodeLock::passcodeKey)) {
        if (listener) {
            listener->didPasscodeEnteredCorrectly(*this);
        }
        return;
    }
    auto& lock = KKPasscodeLock::sharedLock();
    const bool eraseData =
        lock.eraseOption && KKKeychain::getStringForKey(KKPasscodeLock::eraseDataOnKey) == "YES";
    // The count rises only while erase is on, because || stops before the increment otherwise.
    // With three attempts allowed, the third wrong entry brings the count to 3 and goes on to the
    // erase.
    if (!eraseData || ++failedAttemptsCount < lock.attemptsAllowed) {
        return;
    }
    if (listener) {
        listener->shouldEraseApplicationData(*this);
        listener->didPasscodeEnteredCorrectly(*this);
    }
}
