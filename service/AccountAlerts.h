#pragma once

#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// What the account screens show while they talk to the service: a plain alert with "OK", and a
// square progress overlay over a screen's view while none is shown. Main thread only.
class AccountAlerts final {
  public:
    AccountAlerts() = delete;

    static void popUpAlertMessage(const std::string& title, const std::string& message);
    // Puts a square overlay with the label and detail over `view`, unless `current` is one already.
    static void startAnimation(std::shared_ptr<ui::ProgressOverlay>& current, ui::View& view,
                               const std::string& label, const std::string& detail);
    // Hides every overlay of `view` and forgets the current one.
    static void stopAnimation(std::shared_ptr<ui::ProgressOverlay>& current, ui::View& view);
};
