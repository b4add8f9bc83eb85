#pragma once

#include "app/shell/KKPasscodeViewControllerDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// The passcode entry screen, shown inside a navigation container with its bar hidden, in one of
// four modes: enter (unlock the app), set a new passcode (entered twice), turn the lock off and
// change the passcode (both only with the old passcode). Its pad is a prompt, a four-digit secure
// field and, except when unlocking, a Cancel button. Wrong entries count only while erase is on,
// per showing; when they run out while unlocking the delegate is asked to erase, and in the other
// modes the screen closes with nothing stored. The fingerprint sensor can stand in for the
// passcode when unlocking or turning the lock off. Made for one use; main thread only.
class KKPasscodeViewController : public ui::ViewController,
                                 public ui::TextFieldDelegate,
                                 public ui::AlertViewDelegate {
  public:
    static constexpr unsigned modeEnter = 0;
    static constexpr unsigned modeSet = 1;
    static constexpr unsigned modeTurnOff = 2;
    static constexpr unsigned modeChange = 3;
    static constexpr std::size_t passcodeLength = 4;
    static constexpr char biometricReason[] = "Cancel to enter PIN";

    KKPasscodeViewController(unsigned mode, std::weak_ptr<KKPasscodeViewControllerDelegate> delegate);

    const unsigned mode;
    std::weak_ptr<KKPasscodeViewControllerDelegate> delegate;
    bool wasCancelled = false;
    bool userAuthenticated = false;
    // The first of the two entries of a new passcode.
    std::optional<std::string> firstPinEntry;
    // Read at each appearance.
    bool passcodeLockOn = false;
    bool eraseData = false;
    unsigned failedAttemptsCount = 0;

    std::shared_ptr<ui::Label> promptLabel;
    std::shared_ptr<ui::TextField> passcodeField;
    std::shared_ptr<ui::Button> cancelButton;

    // The field takes digits only, at most a passcode's length.
    bool textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange,
                                         const std::string& replacement) override;

    // The pad has the keyboard again once an alert about a wrong entry is gone.
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

  private:
    // Takes its own copy: the field is emptied for the next entry.
    void passcodeEntered(std::string passcode);
    bool isPinValid(const std::string& passcode);
    bool mayRetry() const;
    void wrongEntry() const;
    std::weak_ptr<ui::AlertViewDelegate> alertDelegate() const;
    void entrySucceeded();
    void entryFailed();
    void cancel();
    void offerBiometricUnlock();
    // Entering the new passcode: always when setting, after the old one when changing.
    bool enteringNewPasscode() const;
    // "passcode", then "passcode_on" only once the passcode is stored.
    bool storeNewPasscode(const std::string& passcode) const;
    // "passcode_on" off, then the passcode emptied only once the lock is off.
    bool storeLockOff() const;
    void settingsStored(bool stored);
    void close();

    bool finished = false;
};
