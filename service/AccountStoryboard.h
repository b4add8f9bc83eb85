#pragma once

#include <memory>

class UserAccountDefaultScreenViewController;

// The account's scenes in code: the account home with its segues to registration and password
// recovery. The readers, readings and clients screens it also leads to come with their own
// subsystems; until then those rows do nothing. Main thread only.
class AccountStoryboard final {
  public:
    AccountStoryboard() = delete;

    static std::shared_ptr<UserAccountDefaultScreenViewController> instantiateAccountHome();
};
