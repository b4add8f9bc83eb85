#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/StaticTable.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// The home of the user's account on the service: logs the device in and out, shows the e-mail,
// the credit balance (refreshed from the service on every appearance) and the group memberships,
// leads to registration, password recovery and the readings screens, and synchronises the saved
// spreads and readings with the account. Main thread only.
class UserAccountDefaultScreenViewController final : public ui::ViewController, public ui::AlertViewDelegate {
  public:
    static constexpr char toRegistrationView[] = "toRegistrationView";
    static constexpr char toPasswordRecoveryView[] = "toPasswordRecoveryView";
    static constexpr char toTarotReadersView[] = "toTarotReadersView";
    static constexpr char toReadingsTableView[] = "toReadingsTableView";
    static constexpr char toTarotClientsView[] = "toTarotClientsView";
    // The name of the service's website, over the sync row.
    static constexpr char websiteHeader[] = "Morvane Online";

    std::string emailaddr;
    std::string password;
    long credits = 0;
    // A role that shows the clients row (10, on iPad); 0 unless set by whoever shows the screen.
    unsigned group = 0;
    std::vector<std::string> groups;
    std::string balanceDisplay;
    std::shared_ptr<ui::ProgressOverlay> HUD;
    std::shared_ptr<ui::BarButtonItem> loginButton;
    std::shared_ptr<ui::TableView> tableView;

    UserAccountDefaultScreenViewController();

    void viewDidLoad() override;
    // Portrait on iPhone, landscape on iPad, like the app's other screens.
    unsigned supportedInterfaceOrientations() const override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

    // Reloads the credentials from the keychain, sets the login button and answers whether both are
    // non-empty.
    bool isUserLoggedIn();
    void loginButtonAction();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;
    void reloadTable();
    void syncSpreadReadingsWithWebsite();

    // "$12.34" for 1234 credits.
    static std::string moneyAmount(long credits);

  private:
    void requestCredits(const std::string& email, const std::string& typedPassword);
    void parseLoginResponse(const foundation::Json& answer, bool succeeded);
    void failedToConnectForLogin();
    void parseSyncResponse(const foundation::Json& answer, bool succeeded);
    void rowSelected(ui::TableViewCell& cell);
    void startAnimation(const std::string& label, const std::string& detail);
    void stopAnimation();

    std::shared_ptr<ui::StaticTable> table;
    // While shown: a balance refreshed elsewhere (an app URL, a push, an order) shows at once.
    foundation::ObserverToken balanceObserver;
    std::shared_ptr<ui::AlertView> loginAlert;
    std::shared_ptr<ui::AlertView> logoutAlert;
};
