/*
 * Builds the account home screen and registers its segues: registration, password recovery, the
 * readings list and the clients list are pushed, while the readers list is presented modally on
 * iPad and pushed on iPhone. Each destination is made only when its segue fires, and the readers
 * list gets `marketplaceScreen` so its spreads can be drawn.
 */
#include "service/screens/AccountStoryboard.h"

#include "readings/screens/DeskStoryboard.h"
#include "readings/screens/ReadingsStoryboard.h"
#include "readings/screens/UserTarotReadingsViewController.h"
#include "service/screens/MarketplaceScreens.h"
#include "service/screens/MarketplaceStoryboard.h"
#include "service/screens/UserAccountCreationViewController.h"
#include "service/screens/UserAccountDefaultScreenViewController.h"
#include "service/screens/UserPasswordRecoveryViewController.h"

std::shared_ptr<UserAccountDefaultScreenViewController>
AccountStoryboard::instantiateAccountHome(const MarketplaceStoryboard::StandIn& marketplaceScreen) {
    auto home = std::make_shared<UserAccountDefaultScreenViewController>();
    home->addSegue(UserAccountDefaultScreenViewController::toRegistrationView, ui::SegueKind::Push,
                   [] { return std::make_shared<UserAccountCreationViewController>(); });
    home->addSegue(UserAccountDefaultScreenViewController::toPasswordRecoveryView, ui::SegueKind::Push,
                   [] { return std::make_shared<UserPasswordRecoveryViewController>(); });
    home->addSegue(UserAccountDefaultScreenViewController::toReadingsTableView, ui::SegueKind::Push,
                   [] { return ReadingsStoryboard::instantiateReadingsList(); });
    // On iPad the readers and the drawing of their spreads take the whole screen, as from the tarot
    // menu, and their Account button leads back here.
    home->addSegue(UserAccountDefaultScreenViewController::toTarotReadersView,
                   MarketplaceScreens::isPad() ? ui::SegueKind::Modal : ui::SegueKind::Push,
                   [marketplaceScreen] {
                       return MarketplaceStoryboard::instantiateReadersHome(marketplaceScreen, "Account");
                   });
    // A plain function serves as the factory, with no state to capture.
    home->addSegue(UserAccountDefaultScreenViewController::toTarotClientsView, ui::SegueKind::Push,
                   &DeskStoryboard::instantiateClientsList);
    return home;
}
