#pragma once

#include <string>

// The plain alert the account screens show when they hear from the service: a title, a message
// and "OK". Their waiting overlays are the app's own (PopUps). Main thread only.
class AccountAlerts final {
  public:
    AccountAlerts() = delete;

    static void popUpAlertMessage(const std::string& title, const std::string& message);
};
