#include "service/AccountAlerts.h"

#include "platform/ui/AlertView.h"

void AccountAlerts::popUpAlertMessage(const std::string& title, const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), "OK",
                                                 std::vector<std::string>{});
    alert->show();
}

void AccountAlerts::startAnimation(std::shared_ptr<ui::ProgressOverlay>& current, ui::View& view,
                                   const std::string& label, const std::string& detail) {
    if (current) {
        return;
    }
    current = ui::ProgressOverlay::showOn(view, true);
    current->setSquare(true);
    current->setLabelText(label);
    current->setDetailsLabelText(detail);
}

void AccountAlerts::stopAnimation(std::shared_ptr<ui::ProgressOverlay>& current, ui::View& view) {
    ui::ProgressOverlay::hideAllOn(view, true);
    current.reset();
}
