#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class ClientAssignment;
namespace ui {
class ProgressOverlay;
class RefreshControl;
class TableView;
} // namespace ui

// The entry of the reader's desk: the client readings in progress on this device, downloaded from
// the service when the screen loads and again when the list is pulled down. A row opens the
// client's reading. Main thread only.
class TarotClientsViewController final : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
  public:
    static constexpr char toTarotClientReading[] = "toTarotClientReading";
    static constexpr char TarotClientsDefaultDetail[] = "TarotClientsDefaultDetail";

    std::shared_ptr<ui::ProgressOverlay> HUD;
    std::vector<std::shared_ptr<ClientAssignment>> assignments;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::RefreshControl> refreshControl;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;

    void uploadClientAssignments();
    void refreshButtonSelected() { uploadClientAssignments(); }
    void startAnimation(const std::string& label, const std::string& details);
    void stopAnimation();

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return assignments.size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    void parseUploadResponse(const foundation::Json& answer);
    void failedToConnect();
    void reloadAssignments();
};
