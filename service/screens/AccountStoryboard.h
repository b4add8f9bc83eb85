#pragma once

#include "service/screens/MarketplaceStoryboard.h"

#include <memory>

class UserAccountDefaultScreenViewController;

// The account's scenes in code: the account home with its segues to registration, password
// recovery, the readings, the clients and the readers list (on iPad presented in a split view),
// whose spreads are drawn on the screens `marketplaceScreen` makes (as from the tarot menu). Main
// thread only.
class AccountStoryboard final {
  public:
    AccountStoryboard() = delete;

    static std::shared_ptr<UserAccountDefaultScreenViewController>
    instantiateAccountHome(const MarketplaceStoryboard::StandIn& marketplaceScreen);
};
