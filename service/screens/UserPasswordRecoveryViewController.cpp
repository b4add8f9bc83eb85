/*
 * Runs the password recovery form: viewDidLoad builds a table with an e-mail field and a submit
 * row, and selecting that row validates the address before requestAccountRecovery posts it to the
 * service. A progress overlay runs until the request answers; on success the screen pops back to
 * the previous one, and on an error or a failed connection it stays so the user can try again.
 */
#include "service/screens/UserPasswordRecoveryViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "service/AccountAlerts.h"
#include "service/ServiceRequest.h"

UserPasswordRecoveryViewController::UserPasswordRecoveryViewController()
    : table(std::make_shared<ui::StaticTable>()) {
    setTitle("Recovery");
}

unsigned UserPasswordRecoveryViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void UserPasswordRecoveryViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("User Password Recovery Page");
    // An e-mail keyboard and no auto-capitalisation keep the typed address as it is.
    emailAddrTextField = std::make_shared<ui::TextField>();
    emailAddrTextField->setName("email");
    emailAddrTextField->setPlaceholder("name@example.com");
    emailAddrTextField->traits().keyboardType = ui::KeyboardType::EmailAddress;
    emailAddrTextField->traits().autocapitalization = ui::AutocapitalizationType::None;
    auto submit =
        ui::StaticTable::actionCell("Send Instructions", submitTag, ui::TableViewCellAccessoryType::None);
    submit->setName("submit");
    table->sections = {
        {"Your Account", {ui::StaticTable::fieldCell("Email", emailAddrTextField)}, {}},
        {{}, {submit}, "We send instructions for a new password to this address."},
    };
    // The table is owned by this controller, so its callback holds it weakly to avoid a cycle.
    std::weak_ptr<ViewController> weak = weak_from_this();
    table->onSelect = [weak](ui::TableViewCell& cell) {
        auto self = std::static_pointer_cast<UserPasswordRecoveryViewController>(weak.lock());
        // Only the submit row, tagged submitTag, triggers the request; a tap on the field row does
        // nothing.
        if (self && cell.tag() == submitTag) {
            self->submitButtonAction();
        }
    };
    const auto root = view();
    tableView = ui::StaticTable::addGroupedTable(table, *root, "recoveryTable");
}

void UserPasswordRecoveryViewController::viewWillDisappear(bool) {
    ui::ProgressOverlay::hideAllOn(*this, HUD);
}

void UserPasswordRecoveryViewController::submitButtonAction() {
    // Ending editing closes the keyboard before an alert or the overlay shows.
    view()->endEditing();
    // An address that fails the local check never reaches the service.
    if (!MorvaneUtilities::validateEmail(emailAddrTextField->text())) {
        AccountAlerts::popUpAlertMessage("Email Address",
                                         "Please check the email address you have entered is correct");
        return;
    }
    requestAccountRecovery();
}

void UserPasswordRecoveryViewController::requestAccountRecovery() {
    ServiceRequest request("accounts", "recover");
    request.add("email", emailAddrTextField->text());
    // A strong capture keeps the screen alive until the request answers; either callback hides the
    // overlay shown below.
    auto self = std::static_pointer_cast<UserPasswordRecoveryViewController>(shared_from_this());
    request.send(
        [self, request](const foundation::Json& answer) {
            self->parseRecoveryResponse(answer, request.succeeded(answer));
        },
        [self](const services::HttpError&) { self->failedToConnectToServer(); });
    ui::ProgressOverlay::showWaitingOn(*view(), HUD, "Sending request to Morvane Admin", "Please wait");
}

void UserPasswordRecoveryViewController::parseRecoveryResponse(const foundation::Json& answer,
                                                               bool succeeded) {
    ui::ProgressOverlay::hideAllOn(*this, HUD);
    if (!succeeded) {
        AccountAlerts::popUpAlertMessage("Registration Failed", "Error: " + ServiceRequest::error(answer));
        return;
    }
    // The wording does not reveal whether the address belongs to an account.
    AccountAlerts::popUpAlertMessage("Request Complete",
                                     "Password recovery instructions will be sent to the email "
                                     "address you have given if it matches an account.");
    // The screen goes back only after a successful request.
    if (auto navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void UserPasswordRecoveryViewController::failedToConnectToServer() {
    ui::ProgressOverlay::hideAllOn(*this, HUD);
    AccountAlerts::popUpAlertMessage("Connection Error", "Please try again later...");
}
