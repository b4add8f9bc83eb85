/*
 * Builds the settings screen as a grouped table with a single account row, and fills that row from
 * the account service each time the screen appears. The cell and the table view are only made in
 * viewDidLoad, so viewWillAppear depends on the view having loaded first.
 */
#include "app/UserSettingsViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/ui/NavigationController.h"
#include "service/UserAccount.h"
#include "service/UserAccountDefaultScreenViewController.h"

UserSettingsViewController::UserSettingsViewController() : table(std::make_shared<ui::StaticTable>()) {
    setTitle("Settings");
}

unsigned UserSettingsViewController::supportedInterfaceOrientations() const {
    return MorvaneUtilities::fixedInterfaceOrientations();
}

void UserSettingsViewController::viewDidLoad() {
    userAccountCell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Account");
    userAccountCell->setName("userAccountCell");
    userAccountCell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    table->sections = {{"Account", {userAccountCell}, {}}};
    // The selection handler holds only a weak reference, so the table does not keep the controller
    // alive. Once the controller is gone, a tap does nothing. Any selected row leads to the
    // account segue.
    std::weak_ptr<ViewController> weak = weak_from_this();
    table->onSelect = [weak](ui::TableViewCell&) {
        if (auto self = weak.lock()) {
            self->performSegue(toUserAccount);
        }
    };
    const auto root = view();
    tableView = ui::StaticTable::addGroupedTable(table, *root, "settingsTable");
}

void UserSettingsViewController::viewWillAppear(bool) {
    if (const auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    const long credits = UserAccount::getMorvaneUserCredits();
    if (UserAccount::isUserLoggedIn()) {
        userAccountCell->textLabel()->setText(UserAccount::getMorvaneUserAccountEmailAddr().value_or(""));
        // Paid-group accounts show their credits formatted as money, and other accounts show a
        // plain count.
        userAccountCell->detailTextLabel()->setText(
            UserAccount::isUserInPaidGroup()
                ? "Balance: " + UserAccountDefaultScreenViewController::moneyAmount(credits)
                : "Credits: " + std::to_string(credits));
    } else {
        userAccountCell->textLabel()->setText("Account Settings");
        userAccountCell->detailTextLabel()->setText("Login or Sign-up");
    }
    tableView->reloadData();
}
