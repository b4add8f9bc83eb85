#include "service/AccountStoryboard.h"

#include "readings/ReadingsStoryboard.h"
#include "readings/UserTarotReadingsViewController.h"
#include "readings/DeskStoryboard.h"
#include "service/UserAccountCreationViewController.h"
#include "service/UserAccountDefaultScreenViewController.h"
#include "service/UserPasswordRecoveryViewController.h"

std::shared_ptr<UserAccountDefaultScreenViewController> AccountStoryboard::instantiateAccountHome() {
    auto home = std::make_shared<UserAccountDefaultScreenViewController>();
    home->addSegue(UserAccountDefaultScreenViewController::toRegistrationView, ui::SegueKind::Push,
                   [] { return std::make_shared<UserAccountCreationViewController>(); });
    home->addSegue(UserAccountDefaultScreenViewController::toPasswordRecoveryView, ui::SegueKind::Push,
                   [] { return std::make_shared<UserPasswordRecoveryViewController>(); });
    home->addSegue(UserAccountDefaultScreenViewController::toReadingsTableView, ui::SegueKind::Push,
                   &ReadingsStoryboard::instantiateReadingsList);
    home->addSegue(UserAccountDefaultScreenViewController::toTarotClientsView, ui::SegueKind::Push,
                   &DeskStoryboard::instantiateClientsList);
    return home;
}
