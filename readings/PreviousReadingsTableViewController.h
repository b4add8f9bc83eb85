/*
 * Declares the controller listing a client's earlier readings, acting as its own table's data
 * source and delegate. previousReadings should be set before the view loads, since viewDidLoad
 * takes the title from it.
 */
#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class ClientAssignment;
namespace ui {
class TableView;
} // namespace ui

// A client's other readings on this device, by package and completion date; a row opens one
// read-only. Main thread only.
class PreviousReadingsTableViewController final : public ui::ViewController,
                                                  public ui::TableViewDataSource,
                                                  public ui::TableViewDelegate {
  public:
    // Segue identifier whose sender is the chosen reading, a std::shared_ptr<ClientAssignment>.
    static constexpr char toPreviousClientReading[] = "toPreviousClientReading";
    // Run on iPad inside a split view each time the list appears, and only when the storyboard has
    // it.
    static constexpr char PreviousReadingsDefaultDetail[] = "PreviousReadingsDefaultDetail";

    // Row n of the table shows element n.
    std::vector<std::shared_ptr<ClientAssignment>> previousReadings;
    std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override {
        return previousReadings.size();
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
};
