#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace services {
class MailComposeViewController;
}
namespace ui {
class Button;
}

// The contact screen: one button that opens a support mail to the maker, pre-filled with the app's
// and the device's details so a problem can be looked into. Main thread only.
class ContactMeViewController : public ui::ViewController {
  public:
    static constexpr const char* supportAddress = "support@morvane.app";
    static constexpr const char* subject = "Morvane App";

    // The mail's text: the problem to describe, then the details (app, locale, device, storage and
    // file counts, the profile when complete, the account when one is stored).
    static std::string supportMailBody();

    std::shared_ptr<ui::Button> contactButton;
    std::shared_ptr<services::MailComposeViewController> composer;

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }

    void contactMeButton();
};
