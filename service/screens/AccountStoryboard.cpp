#include "service/screens/AccountStoryboard.h"

#include "readings/DeskStoryboard.h"
#include "readings/ReadingsStoryboard.h"
#include "readings/UserTarotReadingsViewController.h"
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
    home->addSegue(
        UserAccountDefaultScreenViewController::toTarotReadersView, ui::SegueKind::Push,
        [marketplaceScreen] { return MarketplaceStoryboard::instantiateReadersList(marketplaceScreen); });
    home->addSegue(UserAccountDefaultScreenViewController::toTarotClientsView, ui::SegueKind::Push,
                   &DeskStoryboard::instantiateClientsList);
    return home;
}
