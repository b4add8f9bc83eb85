#include "readings/screens/TarotClientsViewController.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "readings/ClientAssignment.h"
#include "readings/ClientAssignments.h"
#include "readings/screens/ClientReadingViewController.h"
#include "service/AccountAlerts.h"
#include "service/ServiceRequest.h"

void TarotClientsViewController::viewDidLoad() {
    foundation::Analytics::shared().screen("Tarot Clients");
    setTitle("My Clients");
    addTable("clientsTable");
    std::weak_ptr<TarotClientsViewController> weak =
        std::static_pointer_cast<TarotClientsViewController>(shared_from_this());
    refreshControl = std::make_shared<ui::RefreshControl>();
    refreshControl->addAction(ui::ControlEvent::ValueChanged, [weak](ui::Control&) {
        if (auto screen = weak.lock()) {
            screen->refreshButtonSelected();
        }
    });
    tableView->setRefreshControl(refreshControl);
}

// The clients act on the website while the reader looks elsewhere: the list shows what the device
// holds at once and asks the service again each time it comes back on view.
void TarotClientsViewController::viewWillAppear(bool) {
    uploadClientAssignments();
    reloadAssignments();
}

void TarotClientsViewController::viewWillDisappear(bool) {
    stopAnimation();
}

void TarotClientsViewController::reloadAssignments() {
    assignments = ClientAssignments::getInProgressAssignments();
    showEmptyHint();
    tableView->reloadData();
}

// While the desk syncs, the list is not known to be empty yet.
void TarotClientsViewController::showEmptyHint() {
    tableView->setEmptyHint(HUD ? "" : "No client is waiting for a reading.\nPull down to check again.");
}

void TarotClientsViewController::uploadClientAssignments() {
    startAnimation("Contacting Server", "Please wait while your device syncs your readings with the website");
    std::weak_ptr<TarotClientsViewController> weak =
        std::static_pointer_cast<TarotClientsViewController>(shared_from_this());
    ServiceRequest("clients", "upload")
        .send(
            [weak](const foundation::Json& answer) {
                if (auto screen = weak.lock()) {
                    screen->parseUploadResponse(answer);
                }
            },
            [weak](const services::HttpError&) {
                if (auto screen = weak.lock()) {
                    screen->failedToConnect();
                }
            },
            [weak] {
                if (auto screen = weak.lock()) {
                    screen->stopAnimation();
                    screen->showEmptyHint();
                }
            });
}

// The rows were read as the screen came on view: only a download that stored something changes them.
void TarotClientsViewController::parseUploadResponse(const foundation::Json& answer) {
    stopAnimation();
    const bool stored =
        ServiceRequest::status(answer) == "ok" &&
        ClientAssignments::saveUploadedReadingAssignments(foundation::jsonMember(answer, "readings")) > 0;
    if (stored) {
        reloadAssignments();
        return;
    }
    showEmptyHint();
}

void TarotClientsViewController::failedToConnect() {
    stopAnimation();
    showEmptyHint();
    AccountAlerts::popUpAlertMessage("Connection Failed", "Please try again later...");
}

void TarotClientsViewController::startAnimation(const std::string& label, const std::string& details) {
    ui::ProgressOverlay::showWaitingOn(*view(), HUD, label, details);
}

// The list comes down from a pull once the download has answered.
void TarotClientsViewController::stopAnimation() {
    ui::ProgressOverlay::hideAllOn(*this, HUD);
    if (refreshControl) {
        refreshControl->endRefreshing();
    }
}

void TarotClientsViewController::describe(ui::TableViewCell& cell, const ClientAssignment& assignment) const {
    cell.textLabel()->setText(assignment.firstname + " (" + assignment.readingStatusString() + ")");
    cell.detailTextLabel()->setText(
        MorvaneUtilities::getPastTimeSinceUTCString(assignment.started.value_or(foundation::Date())) + " - " +
        assignment.package);
    // The package's name ends the line: a long one takes a slightly smaller type rather than lose
    // its end.
    cell.detailTextLabel()->setAdjustsFontSizeToFitWidth(true);
    cell.detailTextLabel()->setMinimumScaleFactor(0.75);
}

void TarotClientsViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto* assignment = std::any_cast<std::shared_ptr<ClientAssignment>>(&sender);
    auto reading = std::dynamic_pointer_cast<ClientReadingViewController>(segue.destinationViewController());
    if (reading && assignment) {
        reading->assignment = *assignment;
    }
}
