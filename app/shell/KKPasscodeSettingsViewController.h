#pragma once

#include "app/shell/KKPasscodeSettingsViewControllerDelegate.h"
#include "app/shell/KKPasscodeViewControllerDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/StaticTable.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The passcode lock's settings, pushed from the app's settings: turn the passcode on or off,
// change it, and the erase switch (after a confirmation). Turning off and changing go through the
// entry screen with the old passcode; the lock's state is read from the keychain at each
// appearance and after the entry screen stored something. Main thread only.
class KKPasscodeSettingsViewController final : public ui::ViewController,
                                               public KKPasscodeViewControllerDelegate,
                                               public ui::AlertViewDelegate {
  public:
    static constexpr char cellIdentifier[] = "KKPasscodeSettingsCell";

    KKPasscodeSettingsViewController();

    std::weak_ptr<KKPasscodeSettingsViewControllerDelegate> delegate;
    bool passcodeLockOn = false;
    bool eraseDataOn = false;
    std::shared_ptr<ui::Switch> eraseDataSwitch;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    void didSettingsChanged(KKPasscodeViewController& controller) override;
    // The erase confirmation: "Enable" (index 0) turns erase on, anything else leaves it off.
    void alertViewClickedButtonAtIndex(ui::AlertView& sheet, long buttonIndex) override;

  private:
    enum Tag { turnPasscodeTag = 1, changePasscodeTag = 2 };

    void readLockState();
    void updateCells();
    void eraseDataSwitchChanged();
    void showEntryScreen(unsigned mode);
    void rowSelected(const ui::TableViewCell& cell);

    std::shared_ptr<ui::StaticTable> table;
    std::shared_ptr<ui::TableViewCell> turnPasscodeCell;
    std::shared_ptr<ui::TableViewCell> changePasscodeCell;
    std::shared_ptr<ui::TableViewCell> eraseDataCell;
};
