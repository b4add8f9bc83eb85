#pragma once

#include "platform/foundation/Json.h"
#include "readings/screens/ClientAssignmentListViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ProgressOverlay;
class View;
class RefreshControl;
} // namespace ui

// The entry of the reader's desk: the client readings in progress on this device, downloaded from
// the service each time the screen comes on view and again when the list is pulled down. A row opens the
// client's reading. Main thread only.
class TarotClientsViewController final : public ClientAssignmentListViewController {
  public:
    static constexpr char toTarotClientReading[] = "toTarotClientReading";
    static constexpr char TarotClientsDefaultDetail[] = "TarotClientsDefaultDetail";

    std::shared_ptr<ui::ProgressOverlay> HUD;
    std::vector<std::shared_ptr<ClientAssignment>> assignments;
    std::shared_ptr<ui::RefreshControl> refreshControl;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    void uploadClientAssignments();
    void refreshButtonSelected() { uploadClientAssignments(); }
    void startAnimation(const std::string& label, const std::string& details);
    void stopAnimation();

  protected:
    const std::vector<std::shared_ptr<ClientAssignment>>& listed() const override { return assignments; }
    void describe(ui::TableViewCell& cell, const ClientAssignment& assignment) const override;
    const char* openingSegue() const override { return toTarotClientReading; }
    const char* defaultDetailSegue() const override { return TarotClientsDefaultDetail; }

  private:
    void parseUploadResponse(const foundation::Json& answer);
    void failedToConnect();
    void reloadAssignments();
    void showEmptyHint();
};
