#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/DeclaredScreenUse.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StaticTable.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// Creates an account on the service: checks the form on the device, asks the user to accept the
// terms, sends the registration and, on success, keeps the new e-mail for the login dialog (the
// user then logs in with the new password). Main thread only.
class UserAccountCreationViewController final : public ui::ViewController,
                                                public ui::DeclaredScreenUse,
                                                public ui::AlertViewDelegate,
                                                public ui::TextFieldDelegate {
  public:
    static constexpr int submitTag = 8;

    std::shared_ptr<ui::TextField> firstnameTextField;
    std::shared_ptr<ui::TextField> lastnameTextField;
    std::shared_ptr<ui::TextField> emailAddrTextField;
    std::shared_ptr<ui::TextField> passwordATextField;
    std::shared_ptr<ui::TextField> passwordBTextField;
    std::shared_ptr<ui::Switch> newsletterSwitch;
    std::string emailAddress;
    std::string password;
    bool registered = false;
    std::shared_ptr<ui::ProgressOverlay> HUD;

    UserAccountCreationViewController();

    // A form being filled in.
    ui::ScreenUse screenUse() const override { return ui::ScreenUse::Working; }
    void viewDidLoad() override;
    // Portrait on iPhone, landscape on iPad, like the app's other screens.
    unsigned supportedInterfaceOrientations() const override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void submitButtonAction();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void requestUserRegistration();

  private:
    void parseRegistrationResponse(const foundation::Json& answer, bool succeeded);
    void failedToConnectToServer(const std::string& error);
    static void event(const std::string& label);

    std::shared_ptr<ui::StaticTable> table;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::AlertView> termsAlert;
};
