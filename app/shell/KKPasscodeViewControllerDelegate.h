#pragma once

class KKPasscodeViewController;

// Hears the outcome of a passcode entry screen. Every method is optional.
class KKPasscodeViewControllerDelegate {
  public:
    virtual ~KKPasscodeViewControllerDelegate() = default;

    // The user unlocked the app (enter mode).
    virtual void didPasscodeEnteredCorrectly(KKPasscodeViewController&) {}
    // The entry was given up after the allowed wrong entries, erase not on.
    virtual void didPasscodeEnteredIncorrectly(KKPasscodeViewController&) {}
    // The entry was given up with erase on: the delegate erases the app's data.
    virtual void shouldEraseApplicationData(KKPasscodeViewController&) {}
    // Setting, turning off or changing the passcode stored new values.
    virtual void didSettingsChanged(KKPasscodeViewController&) {}
};
