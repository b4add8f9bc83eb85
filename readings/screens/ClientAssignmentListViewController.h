#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class ClientAssignment;
namespace ui {
class TableView;
} // namespace ui

// What the reader's desk lists of client readings share: a plain table over the screen with a
// subtitle row and a disclosure per reading, a row opening its reading, and on iPad the detail
// pane's default page once the list shows. Main thread only.
class ClientAssignmentListViewController : public ui::ViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
  public:
    std::shared_ptr<ui::TableView> tableView;

    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return listed().size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  protected:
    // Puts the table, named `name`, over the screen's view.
    void addTable(const std::string& name);
    virtual const std::vector<std::shared_ptr<ClientAssignment>>& listed() const = 0;
    // The row's title and subtitle for the reading.
    virtual void describe(ui::TableViewCell& cell, const ClientAssignment& reading) const = 0;
    // The segue a row takes, with its reading; the one that fills the iPad's detail pane.
    virtual const char* openingSegue() const = 0;
    virtual const char* defaultDetailSegue() const = 0;
};
