/*
 * Builds the account home screen in code and registers a push segue for each of its five
 * destinations, each given as a factory that makes that destination's screen.
 */
#include "service/AccountStoryboard.h"

#include "readings/DeskStoryboard.h"
#include "readings/ReadingsStoryboard.h"
#include "readings/UserTarotReadingsViewController.h"
#include "service/MarketplaceStoryboard.h"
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
                   [] { return ReadingsStoryboard::instantiateReadingsList(); });
    home->addSegue(UserAccountDefaultScreenViewController::toTarotReadersView, ui::SegueKind::Push, [] {
        return MarketplaceStoryboard::instantiateReadersList([](const std::string& title) {
            auto screen = std::make_shared<ui::ViewController>();
            screen->setTitle(title);
            return screen;
        });
    });
    // Here the desk storyboard's own function is the factory, not a lambda wrapping it.
    home->addSegue(UserAccountDefaultScreenViewController::toTarotClientsView, ui::SegueKind::Push,
                   &DeskStoryboard::instantiateClientsList);
    return home;
}
