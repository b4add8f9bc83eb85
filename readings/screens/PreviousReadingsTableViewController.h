#pragma once

#include "readings/screens/ClientAssignmentListViewController.h"

#include <memory>
#include <vector>

// A client's other readings on this device, by package and completion date; a row opens one
// read-only. Main thread only.
class PreviousReadingsTableViewController final : public ClientAssignmentListViewController {
  public:
    static constexpr char toPreviousClientReading[] = "toPreviousClientReading";
    static constexpr char PreviousReadingsDefaultDetail[] = "PreviousReadingsDefaultDetail";

    std::vector<std::shared_ptr<ClientAssignment>> previousReadings;

    void viewDidLoad() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

  protected:
    const std::vector<std::shared_ptr<ClientAssignment>>& listed() const override { return previousReadings; }
    void describe(ui::TableViewCell& cell, const ClientAssignment& reading) const override;
    const char* openingSegue() const override { return toPreviousClientReading; }
    const char* defaultDetailSegue() const override { return PreviousReadingsDefaultDetail; }
};
