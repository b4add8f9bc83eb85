#pragma once

#include "platform/ui/StaticTable.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// Stand-in for the settings screen until the settings arrive: its account line, which shows the
// account's e-mail and balance (or "Account Settings" / "Login or Sign-up" without an account) and
// leads to the account home. Refreshed on every appearance. Main thread only.
class UserSettingsViewController final : public ui::ViewController {
  public:
    static constexpr char toUserAccount[] = "toUserAccount";

    std::shared_ptr<ui::TableViewCell> userAccountCell;

    UserSettingsViewController();

    void viewDidLoad() override;
    // Portrait on iPhone, landscape on iPad, like the app's other screens.
    unsigned supportedInterfaceOrientations() const override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }

  private:
    std::shared_ptr<ui::StaticTable> table;
    std::shared_ptr<ui::TableView> tableView;
};
