#pragma once

#include "app/KKPasscodeViewControllerDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The passcode entry screen in its enter mode, as the app shows it at launch and on return from
// the background: a prompt and a four-digit field checked against the keychain's passcode. Wrong
// entries count only while erase is on, per showing; when they run out the delegate is asked to
// erase and then told of a correct entry, which lets it close the screen. The settings modes (set,
// turn off, change) come with the lock's settings screen. Main thread only.
class KKPasscodeViewController : public ui::ViewController {
  public:
    static constexpr unsigned modeEnter = 0;
    static constexpr std::size_t passcodeLength = 4;

    KKPasscodeViewController(unsigned mode, std::weak_ptr<KKPasscodeViewControllerDelegate> delegate);

    const unsigned mode;
    std::weak_ptr<KKPasscodeViewControllerDelegate> delegate;
    unsigned failedAttemptsCount = 0;

    std::shared_ptr<ui::Label> promptLabel;
    std::shared_ptr<ui::TextField> passcodeField;

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

  private:
    void passcodeEntered(std::string passcode);
};
