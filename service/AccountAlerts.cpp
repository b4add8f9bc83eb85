/*
 * Shows a titled alert whose only button is "OK", with no delegate and no other buttons.
 */
#include "service/AccountAlerts.h"

#include "platform/ui/AlertView.h"

void AccountAlerts::popUpAlertMessage(const std::string& title, const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), "OK",
                                                 std::vector<std::string>{});
    alert->show();
}
