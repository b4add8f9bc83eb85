/*
 * Runs the account home screen: viewWillAppear reads the stored credentials, asks the service for
 * the credit balance and rebuilds the table, whose sections depend on whether the user is logged
 * in, in a paid group or a reader. The login button opens either the login dialog or a logout
 * alert, and alertViewClickedButtonAtIndex tells the two apart by address. Credit and sync
 * requests keep the screen alive until they answer, show a progress overlay while they run, and
 * end in parse methods that store the result and call reloadTable. Action rows carry AccountRow
 * tags, which rowSelected turns into segues or the sync request.
 */
#include "service/screens/UserAccountDefaultScreenViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "readings/TarotReadings.h"
#include "service/AccountAlerts.h"
#include "service/DeviceRegistration.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "service/screens/MarketplaceScreens.h"
#include "shop/MorvaneStoreManager.h"
#include "spreads/TarotSpreads.h"

#include <cstdlib>

namespace {

// Tags for the action cells built in reloadTable; rowSelected matches a selected cell's tag
// against them, and any other tag falls to its default case and does nothing.
enum AccountRow {
    CreateAccountRow = 1,
    ForgotPasswordRow,
    TarotReadersRow,
    TarotReadingsRow,
    TarotClientsRow,
    SyncSpreadsRow
};

using Accessory = ui::TableViewCellAccessoryType;

} // namespace

UserAccountDefaultScreenViewController::UserAccountDefaultScreenViewController()
    : table(std::make_shared<ui::StaticTable>()) {
    setTitle("Account");
}

// Works on the absolute quotient and remainder and adds the sign separately, since C++ division
// truncates toward zero. For -1205, credits % 100 is -5 and credits / 100 is -12, giving
// "-$12.05". For -50 the quotient is 0, and the sign still comes from credits < 0, giving
// "-$0.50".
std::string UserAccountDefaultScreenViewController::moneyAmount(long credits) {
    const long cents = std::labs(credits % 100);
    return std::string(credits < 0 ? "-" : "") + "$" + std::to_string(std::labs(credits / 100)) + "." +
           (cents < 10 ? "0" : "") + std::to_string(cents);
}

unsigned UserAccountDefaultScreenViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void UserAccountDefaultScreenViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("User Account Home Page");
    const auto root = view();
    tableView = ui::StaticTable::addGroupedTable(table, *root, "accountTable");

    // The table and the bar button are owned by this controller, so their callbacks hold it
    // weakly; a strong capture would form a cycle and keep the screen alive for ever.
    std::weak_ptr<ViewController> weak = weak_from_this();
    table->onSelect = [weak](ui::TableViewCell& cell) {
        if (auto self = std::static_pointer_cast<UserAccountDefaultScreenViewController>(weak.lock())) {
            self->rowSelected(cell);
        }
    };
    loginButton = std::make_shared<ui::BarButtonItem>(
        "Login", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = std::static_pointer_cast<UserAccountDefaultScreenViewController>(weak.lock())) {
                self->loginButtonAction();
            }
        });
    navigationItem()->setRightBarButtonItem(loginButton);
}

void UserAccountDefaultScreenViewController::viewWillAppear(bool) {
    if (const auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    std::weak_ptr<ViewController> weak = weak_from_this();
    // Assigning a new token each time the screen appears keeps a single observer;
    // viewWillDisappear clears it again.
    balanceObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        UserAccount::creditBalanceChangedNotification, [weak](const foundation::Notification&) {
            if (auto self = std::static_pointer_cast<UserAccountDefaultScreenViewController>(weak.lock())) {
                self->credits = UserAccount::getMorvaneUserCredits();
                self->reloadTable();
            }
        });
    // isUserLoggedIn fills emailaddr and password from storage first, so the request uses the
    // stored credentials; the stored balance is shown at once and parseLoginResponse replaces it
    // when the answer arrives.
    if (isUserLoggedIn()) {
        requestCredits(emailaddr, password);
    }
    credits = UserAccount::getMorvaneUserCredits();
    reloadTable();
}

void UserAccountDefaultScreenViewController::viewWillDisappear(bool) {
    balanceObserver = {};
    stopAnimation();
}

bool UserAccountDefaultScreenViewController::isUserLoggedIn() {
    // A missing stored value counts as empty, so an absent e-mail or an absent password both mean
    // logged out.
    emailaddr = UserAccount::getMorvaneUserAccountEmailAddr().value_or("");
    password = UserAccount::getMorvaneUserAccountPassword().value_or("");
    const bool loggedIn = !emailaddr.empty() && !password.empty();
    if (loginButton) {
        loginButton->setTitle(loggedIn ? "Logout" : "Login");
        if (auto button = std::dynamic_pointer_cast<ui::Button>(loginButton->view())) {
            button->setTintColor(loggedIn ? ui::Color::redColor() : ui::Color::systemTint());
        }
        // Set again so that the bar makes room for the new title.
        navigationItem()->setRightBarButtonItem(loginButton);
    }
    return loggedIn;
}

void UserAccountDefaultScreenViewController::reloadTable() {
    const bool loggedIn = isUserLoggedIn();
    const bool paid = UserAccount::isUserInPaidGroup();
    // The money form of the balance is computed only for paid groups; other users see the raw
    // credit count in the account section.
    balanceDisplay = paid ? moneyAmount(credits) : std::string();
    groups.clear();
    // The memberships list is rebuilt from the stored groups on every reload, leaving out the id
    // "2".
    for (const std::string& id : UserAccount::getMorvaneUserGroups().value_or(std::set<std::string>{})) {
        if (id != "2") {
            groups.push_back(id);
        }
    }

    // The sections are rebuilt from scratch, so rows of a signed-out user disappear as soon as the
    // stored credentials are gone.
    table->sections.clear();
    ui::StaticTableSection account{"Your Account", {}, {}};
    if (loggedIn) {
        auto email = ui::StaticTable::valueCell("Email:", emailaddr);
        // An address is long beside its caption: a smaller type keeps most of them whole.
        email->detailTextLabel()->setFont(ui::Font::system(15));
        account.rows.push_back(email);
        account.rows.push_back(paid ? ui::StaticTable::valueCell("Balance:", balanceDisplay)
                                    : ui::StaticTable::valueCell("Credits:", std::to_string(credits)));
    } else {
        account.rows.push_back(
            ui::StaticTable::actionCell("Create Account", CreateAccountRow, Accessory::DisclosureIndicator));
        account.rows.push_back(ui::StaticTable::actionCell("Forgot Password", ForgotPasswordRow,
                                                           Accessory::DisclosureIndicator));
    }
    table->sections.push_back(std::move(account));

    ui::StaticTableSection readings{"Tarot Readings", {}, {}};
    readings.rows.push_back(
        ui::StaticTable::actionCell("Tarot Readers", TarotReadersRow, Accessory::DisclosureIndicator));
    readings.rows.push_back(
        ui::StaticTable::actionCell("Tarot Readings", TarotReadingsRow, Accessory::DisclosureIndicator));
    // A reader signed in on this iPad reaches the clients here too.
    const bool reader = group == 10 || UserAccount::isUserInGroup("10");
    if (reader && ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad) {
        readings.rows.push_back(
            ui::StaticTable::actionCell("Tarot Clients", TarotClientsRow, Accessory::DisclosureIndicator));
    }
    table->sections.push_back(std::move(readings));

    // Only a logged-in user gets the sync row and the memberships section, since both need the
    // account.
    if (loggedIn) {
        ui::StaticTableSection sync{websiteHeader, {}, {}};
        sync.rows.push_back(
            ui::StaticTable::actionCell("Sync Spreads & Readings", SyncSpreadsRow, Accessory::None));
        table->sections.push_back(std::move(sync));
        if (!groups.empty()) {
            ui::StaticTableSection memberships{"Group Memberships", {}, {}};
            for (const std::string& id : groups) {
                char* end = nullptr;
                // An id counts as a number only if strtoul consumed all of it: "12" goes through
                // groupToString(12), while "12x" or "abc" stop early and show as "Group 12x" or
                // "Group abc". An empty id is excluded by the empty check.
                const unsigned long number = std::strtoul(id.c_str(), &end, 10);
                const bool numeric = !id.empty() && *end == '\0';
                memberships.rows.push_back(ui::StaticTable::valueCell(
                    numeric ? UserAccount::groupToString(static_cast<unsigned>(number)) : "Group " + id, ""));
            }
            table->sections.push_back(std::move(memberships));
        }
    }
    // Before viewDidLoad there is no table view; the sections are still built and show when the
    // table is added.
    if (tableView) {
        tableView->reloadData();
    }
}

void UserAccountDefaultScreenViewController::rowSelected(ui::TableViewCell& cell) {
    switch (cell.tag()) {
    case CreateAccountRow:
        performSegue(toRegistrationView);
        break;
    case ForgotPasswordRow:
        performSegue(toPasswordRecoveryView);
        break;
    case TarotReadersRow:
        performSegue(toTarotReadersView);
        break;
    case TarotReadingsRow:
        performSegue(toReadingsTableView);
        break;
    case TarotClientsRow:
        performSegue(toTarotClientsView);
        break;
    case SyncSpreadsRow:
        syncSpreadReadingsWithWebsite();
        break;
    default:
        break;
    }
}

void UserAccountDefaultScreenViewController::loginButtonAction() {
    // The same controller is the delegate of both alerts, so the choice between them comes back
    // through alertViewClickedButtonAtIndex.
    const auto delegate = std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this());
    if (isUserLoggedIn()) {
        logoutAlert =
            std::make_shared<ui::AlertView>("Logout", "Unlink this device from your Morvane account?",
                                            delegate, "Cancel", std::vector<std::string>{"Logout"});
        logoutAlert->show();
        return;
    }
    loginAlert = MarketplaceScreens::showLoginDialog(delegate);
}

void UserAccountDefaultScreenViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert,
                                                                           long buttonIndex) {
    // Button 0 is the cancel button of the logout alert; index 0 from either alert returns without
    // any action.
    if (buttonIndex == 0) {
        return;
    }
    if (&alert == loginAlert.get()) {
        // Field 0 of the login dialog holds the e-mail and field 1 the password; nothing is sent
        // if either is empty.
        emailaddr = alert.textFieldAtIndex(0)->text();
        password = alert.textFieldAtIndex(1)->text();
        if (emailaddr.empty() || password.empty()) {
            return;
        }
        requestCredits(emailaddr, password);
        startAnimation("Verifying your account", "Please wait");
    } else if (&alert == logoutAlert.get()) {
        // The in-memory copies and the balance are cleared before the stored account is deleted,
        // so the reloadTable below finds no credentials and shows the signed-out rows.
        emailaddr.clear();
        password.clear();
        credits = 0;
        UserAccount::deleteMorvaneUserAccount();
        // Registered with no credentials, the device is linked to nobody: the signed-out account's
        // reading notifications stop reaching it. Should this fail, the next launch's registration,
        // which carries none either, unlinks it.
        DeviceRegistration::registerWithService();
        reloadTable();
    }
}

void UserAccountDefaultScreenViewController::requestCredits(const std::string& email,
                                                            const std::string& typedPassword) {
    ServiceRequest request("private", "credits");
    request.setCredentials(email, typedPassword);
    // A strong capture keeps the screen alive until the request answers, so the parse methods
    // always have a controller to update; the request is captured by copy for its succeeded check.
    auto self = std::static_pointer_cast<UserAccountDefaultScreenViewController>(shared_from_this());
    request.send(
        [self, request](const foundation::Json& answer) {
            self->parseLoginResponse(answer, request.succeeded(answer));
        },
        [self](const services::HttpError&) { self->failedToConnectForLogin(); },
        [self] { self->stopAnimation(); });
}

void UserAccountDefaultScreenViewController::parseLoginResponse(const foundation::Json& answer,
                                                                bool succeeded) {
    // The overlay is hidden before either outcome is shown.
    stopAnimation();
    if (!succeeded) {
        // Only the in-memory password is cleared; whatever was stored before this login stays
        // untouched.
        password.clear();
        AccountAlerts::popUpAlertMessage("Login Failed", ServiceRequest::error(answer));
        return;
    }
    const std::string email = foundation::jsonText(foundation::jsonMember(answer, "email"));
    // An answer without an e-mail keeps the address that was typed or stored.
    emailaddr = email.empty() ? emailaddr : email;
    credits = static_cast<long>(foundation::jsonInteger(foundation::jsonMember(answer, "credits")));
    // The login is stored only after a successful answer, so a wrong password never reaches
    // storage.
    UserAccount::setMorvaneUserAccountLogin(emailaddr, password, credits,
                                            foundation::jsonText(foundation::jsonMember(answer, "groups")));
    // The device's reading notifications are for the user who signed in on it from now on.
    DeviceRegistration::registerWithService();
    reloadTable();
}

void UserAccountDefaultScreenViewController::failedToConnectForLogin() {
    stopAnimation();
    password.clear();
    // A text-only notice that hides itself after 2 seconds; the sync request uses this handler for
    // its connection failures too.
    auto notice = ui::ProgressOverlay::showOn(*view(), true);
    notice->setMode(ui::ProgressOverlayMode::Text);
    notice->setLabelText("Connection Failed");
    notice->setDetailsLabelText("Please try again later...");
    notice->hide(true, 2.0);
}

void UserAccountDefaultScreenViewController::syncSpreadReadingsWithWebsite() {
    // Each saved spread is turned into its dictionary, and the whole array is sent as one part, a
    // JSON text, named "spreads".
    foundation::Json dictionaries = foundation::Json::array();
    for (const auto& spread : TarotSpreads::getInstance().spreads()) {
        dictionaries.push_back(spread->dictionary());
    }
    // The stored credentials, not the screen's copy: a failed refresh may have cleared that.
    ServiceRequest request("private", "sync");
    request.addPart({"spreads", foundation::dumpJson(dictionaries), "", ""});
    auto self = std::static_pointer_cast<UserAccountDefaultScreenViewController>(shared_from_this());
    request.send(
        [self, request](const foundation::Json& answer) {
            self->parseSyncResponse(answer, request.succeeded(answer));
        },
        [self](const services::HttpError&) { self->failedToConnectForLogin(); },
        [self] { self->stopAnimation(); });
    // The overlay reports how many spreads were sent, for example "Saving 3 spreads".
    startAnimation("Syncing", "Saving " + std::to_string(dictionaries.size()) +
                                  " spreads to your\naccount on the website");
}

void UserAccountDefaultScreenViewController::parseSyncResponse(const foundation::Json& answer,
                                                               bool succeeded) {
    stopAnimation();
    if (!succeeded) {
        AccountAlerts::popUpAlertMessage(ServiceRequest::status(answer), ServiceRequest::error(answer));
        return;
    }
    auto& spreads = TarotSpreads::getInstance();
    // While the device holds more spreads than it may keep, the spreads from the website are not
    // saved; the readings below are saved in either case.
    if (!spreads.excess().empty()) {
        AccountAlerts::popUpAlertMessage(
            "Spread Limit", "You have too many saved spreads on this device to be able to load more "
                            "from the website. Please delete all old spreads and try again.");
    } else if (const auto& uploaded = foundation::jsonMember(answer, "spreads");
               uploaded.is_array() || uploaded.is_object()) {
        // Only an array or an object is passed on; any other value in "spreads" is skipped.
        spreads.saveUploadedSpreads(uploaded);
    }
    TarotReadings::getInstance().saveUploadedReadings(foundation::jsonMember(answer, "readings"));
}

void UserAccountDefaultScreenViewController::startAnimation(const std::string& label,
                                                            const std::string& detail) {
    // The overlay is kept in HUD so that stopAnimation and viewWillDisappear can hide it.
    ui::ProgressOverlay::showWaitingOn(*view(), HUD, label, detail);
}

void UserAccountDefaultScreenViewController::stopAnimation() {
    ui::ProgressOverlay::hideAllOn(*this, HUD);
}
