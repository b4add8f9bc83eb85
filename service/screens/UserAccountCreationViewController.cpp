/*
 * Builds the registration form as a grouped static table, checks it on submit, asks for the terms,
 * then sends the registration to the service. viewDidLoad makes the text fields and switch, and
 * submitButtonAction and requestUserRegistration read them back; only the terms alert's Yes leads
 * on to the request. The answer arrives in parseRegistrationResponse or failedToConnectToServer,
 * which both hide HUD and report to analytics. registered records whether a request went out
 * during this appearance, so that leaving without one is logged as view only.
 */
#include "service/screens/UserAccountCreationViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "service/AccountAlerts.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"

namespace {

// Each field gets a name, its placeholder and the controller as text field delegate, passed as a
// weak pointer.
std::shared_ptr<ui::TextField> formField(const std::string& name, const std::string& placeholder,
                                         std::weak_ptr<ui::TextFieldDelegate> delegate) {
    auto field = std::make_shared<ui::TextField>();
    field->setName(name);
    field->setPlaceholder(placeholder);
    field->setDelegate(std::move(delegate));
    return field;
}

} // namespace

UserAccountCreationViewController::UserAccountCreationViewController()
    : table(std::make_shared<ui::StaticTable>()) {
    setTitle("Register");
}

void UserAccountCreationViewController::event(const std::string& label) {
    // Every registration event shares one category and action; only the label varies.
    foundation::Analytics::shared().event("New User", "Registration", label);
}

unsigned UserAccountCreationViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void UserAccountCreationViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("User Registration Page");
    const auto delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    firstnameTextField = formField("firstname", "First name", delegate);
    lastnameTextField = formField("lastname", "Last name", delegate);
    emailAddrTextField = formField("email", "name@example.com", delegate);
    // The email field gets the email keyboard and no automatic capitals, so addresses stay as
    // typed.
    emailAddrTextField->traits().keyboardType = ui::KeyboardType::EmailAddress;
    emailAddrTextField->traits().autocapitalization = ui::AutocapitalizationType::None;
    passwordATextField = formField("passwordA", "Password", delegate);
    passwordATextField->setSecureTextEntry(true);
    passwordBTextField = formField("passwordB", "Repeat password", delegate);
    passwordBTextField->setSecureTextEntry(true);
    newsletterSwitch = std::make_shared<ui::Switch>();
    newsletterSwitch->setName("newsletter");
    // The newsletter switch starts on; the request sends its state as "1" or "0".
    newsletterSwitch->setOn(true);

    auto submit =
        ui::StaticTable::actionCell("Create Account", submitTag, ui::TableViewCellAccessoryType::None);
    submit->setName("submit");
    // Two sections, so that "Create Account" is on screen without scrolling even on a 3.5-inch
    // iPhone.
    table->sections = {
        {"Your Account",
         {ui::StaticTable::fieldCell("First", firstnameTextField),
          ui::StaticTable::fieldCell("Last", lastnameTextField),
          ui::StaticTable::fieldCell("Email", emailAddrTextField),
          ui::StaticTable::fieldCell("Password", passwordATextField),
          ui::StaticTable::fieldCell("Repeat", passwordBTextField)},
         {}},
        {{},
         {ui::StaticTable::fieldCell("Newsletter", newsletterSwitch), submit},
         "Your account is used for readings from our professional readers."},
    };
    // The handler holds the controller weakly, because the table that stores it belongs to the
    // controller. A lost controller, or any cell but submit, does nothing.
    std::weak_ptr<ViewController> weak = weak_from_this();
    table->onSelect = [weak](ui::TableViewCell& cell) {
        auto self = std::static_pointer_cast<UserAccountCreationViewController>(weak.lock());
        if (self && cell.tag() == submitTag) {
            self->submitButtonAction();
        }
    };
    const auto root = view();
    tableView = ui::StaticTable::addGroupedTable(table, *root, "registrationTable");
}

void UserAccountCreationViewController::viewWillAppear(bool) {
    // The flag is reset on each appearance, so the view only event counts each visit left without
    // a request.
    registered = false;
}

void UserAccountCreationViewController::viewWillDisappear(bool) {
    ui::ProgressOverlay::hideAllOn(*this, HUD);
    if (!registered) {
        event("View Only");
    }
}

bool UserAccountCreationViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    // Return only dismisses the keyboard; the form is sent only from the submit cell.
    return false;
}

void UserAccountCreationViewController::submitButtonAction() {
    view()->endEditing();
    // The checks run in this order, and only the first failure is reported: matching passwords, a
    // valid email, then both names. Passwords are compared as typed, so two empty entries pass
    // this check.
    if (passwordATextField->text() != passwordBTextField->text()) {
        AccountAlerts::popUpAlertMessage(
            "Passwords", "Your password entries do not match. Please re-enter your password and try again.");
        return;
    }
    if (!MorvaneUtilities::validateEmail(emailAddrTextField->text())) {
        AccountAlerts::popUpAlertMessage("Email Address",
                                         "Please check the email address you have entered is correct");
        return;
    }
    if (firstnameTextField->text().empty() || lastnameTextField->text().empty()) {
        AccountAlerts::popUpAlertMessage("First & Last Names", "Please give your first and last name.");
        return;
    }
    // The alert is kept so that its answer can be matched to it; "No" is the cancel button and
    // "Yes" the first other button, index 1.
    termsAlert =
        std::make_shared<ui::AlertView>("Terms & Conditions",
                                        "I have read and I agreed to the Terms & Conditions of use of this "
                                        "software & services provided within it.",
                                        std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
                                        "No", std::vector<std::string>{"Yes"});
    termsAlert->show();
}

void UserAccountCreationViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert,
                                                                      long buttonIndex) {
    // Any other alert or button, "No" included, leaves the form as it is.
    if (&alert == termsAlert.get() && buttonIndex == 1) {
        requestUserRegistration();
    }
}

void UserAccountCreationViewController::requestUserRegistration() {
    // The address and password are kept until the answer, which stores the address on success.
    emailAddress = emailAddrTextField->text();
    password = passwordATextField->text();
    // The answer stores the new account's address: only while no one has signed in or out since.
    ServiceRequest request("accounts", "register", AccountSignIn::current());
    // The full name joins first and last with a space, and the email serves as the username too.
    request.add("firstname", firstnameTextField->text())
        .add("name", firstnameTextField->text() + " " + lastnameTextField->text())
        .add("username", emailAddress)
        .add("email", emailAddress)
        .add("password", password)
        .add("password2", passwordBTextField->text())
        .add("newsletter", newsletterSwitch->isOn() ? "1" : "0")
        .addBirthDate("yyyy-MM-dd");
    auto self = std::static_pointer_cast<UserAccountCreationViewController>(shared_from_this());
    request.send(
        [self, request](const foundation::Json& answer) {
            self->parseRegistrationResponse(answer, request.succeeded(answer));
        },
        [self](const services::HttpError& error) { self->failedToConnectToServer(error.description); },
        [self] { ui::ProgressOverlay::hideAllOn(*self, self->HUD); });
    ui::ProgressOverlay::showWaitingOn(*view(), HUD, "Registering", "Please wait");
    // The flag is set once the request is sent, whatever its outcome, so viewWillDisappear logs no
    // view only.
    registered = true;
}

void UserAccountCreationViewController::parseRegistrationResponse(const foundation::Json& answer,
                                                                  bool succeeded) {
    ui::ProgressOverlay::hideAllOn(*this, HUD);
    // A refused registration shows the service's status and error and logs the status; the form
    // stays for another try.
    if (!succeeded) {
        AccountAlerts::popUpAlertMessage(ServiceRequest::status(answer), ServiceRequest::error(answer));
        event(ServiceRequest::status(answer));
        return;
    }
    AccountAlerts::popUpAlertMessage("Thank you",
                                     foundation::jsonText(foundation::jsonMember(answer, "message")));
    UserAccount::setMorvaneUserAccountEmailAddr(emailAddress);
    // The password is dropped once the account exists; the address stays stored.
    password.clear();
    event("Success");
    if (auto navigation = navigationController()) {
        // Goes back to the previous screen when there is a navigation stack.
        navigation->popViewController(true);
    }
}

void UserAccountCreationViewController::failedToConnectToServer(const std::string& error) {
    ui::ProgressOverlay::hideAllOn(*this, HUD);
    AccountAlerts::popUpAlertMessage("Connection Error", "Please try again later...");
    // The transport's description names no request field, so no password reaches the analytics.
    event("Failed: " + error);
}
