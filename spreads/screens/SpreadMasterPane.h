#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/StaticTable.h"
#include "platform/ui/ViewController.h"
#include "spreads/screens/UserSpreadReceiver.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class TableView;
} // namespace ui

// What the iPad's spread masters share: the master pane beside a drawing or spread detail pane, in
// landscape with the navigation bar shown, holding the spread handed on by segue and a grouped
// table of its rows. The notifications a master observes are dropped when it disappears. Main
// thread only.
class SpreadMasterPane : public ui::ViewController, public UserSpreadReceiver {
  public:
    void setUserSpread(std::shared_ptr<UserSpread> spread) override { userSpread = std::move(spread); }

    std::shared_ptr<UserSpread> userSpread;
    std::shared_ptr<ui::TableView> tableView;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    unsigned supportedInterfaceOrientations() const override { return ui::OrientationMaskLandscape; }

  protected:
    // Lays the table named `name`, served by `rows`, over the whole pane.
    void addTable(const std::string& name);

    std::shared_ptr<ui::StaticTable> rows = std::make_shared<ui::StaticTable>();
    std::vector<foundation::ObserverToken> observers;
};
