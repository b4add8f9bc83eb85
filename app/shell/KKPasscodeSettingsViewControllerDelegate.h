#pragma once

class KKPasscodeSettingsViewController;

// Hears that the passcode lock's settings changed. Optional.
class KKPasscodeSettingsViewControllerDelegate {
  public:
    virtual ~KKPasscodeSettingsViewControllerDelegate() = default;

    virtual void didSettingsChanged(KKPasscodeSettingsViewController&) {}
};
