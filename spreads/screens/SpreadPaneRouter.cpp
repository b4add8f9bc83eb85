/*
 * Routes the iPad detail pane from notifications: each observer asks the master to perform one of
 * the segues named in Segues, and prepareForSegue fills the card, page or picture screen that
 * results. start begins the observations and stop ends them. The card last requested is kept in
 * selectedCard, so that closing its bookmark page or full-screen picture returns to it. Handlers
 * reach the master through a weak pointer and ignore notifications whose object has the wrong
 * type.
 */
#include "spreads/screens/SpreadPaneRouter.h"

#include "decks/CardDetailViewController.h"
#include "decks/CardFullScreenViewController.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/WebTarotCardInterpretationViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/ViewController.h"
#include "spreads/screens/NumerologyEntryReceiver.h"

void SpreadPaneRouter::start(ui::ViewController& master, Segues paneSegues) {
    using namespace CardViewerNotifications;
    segues = std::move(paneSegues);
    // Old observers are dropped first, so calling start again does not deliver each notification
    // twice.
    observers.clear();
    const std::weak_ptr<ui::ViewController> weak = master.weak_from_this();
    observe(CardDetailRequested, weak,
            [](SpreadPaneRouter& router, ui::ViewController& screen, const std::any& card) {
                // any_cast on a pointer gives null for another type, so a notification without a
                // card is ignored.
                if (const auto* tapped = std::any_cast<std::shared_ptr<TarotCard>>(&card)) {
                    router.selectedCard = *tapped;
                    screen.performSegue(router.segues.card, *tapped);
                }
            });
    observe(CardDetailClose, weak, [](SpreadPaneRouter& router, ui::ViewController& screen, const std::any&) {
        // Closing the card clears the selection before the spread comes back.
        router.selectedCard.reset();
        screen.performSegue(router.segues.spread);
    });
    observe(CardBookmarkRequested, weak,
            [](SpreadPaneRouter& router, ui::ViewController& screen, const std::any& address) {
                if (std::any_cast<std::string>(&address)) {
                    // The whole any is passed on, so prepareForSegue can read the address back out
                    // of it.
                    screen.performSegue(router.segues.bookmark, address);
                }
            });
    observe(CardFullScreenRequested, weak,
            [](SpreadPaneRouter& router, ui::ViewController& screen, const std::any& card) {
                if (std::any_cast<std::shared_ptr<TarotCard>>(&card)) {
                    screen.performSegue(router.segues.fullScreen, card);
                }
            });
    const auto backToCard = [](SpreadPaneRouter& router, ui::ViewController& screen, const std::any&) {
        // The sender is the remembered card, which is null if no card has been requested.
        screen.performSegue(router.segues.card, router.selectedCard);
    };
    observe(CardBookmarkClose, weak, backToCard);
    observe(CardFullScreenClose, weak, backToCard);
    observe(numerologyRequested, weak,
            [](SpreadPaneRouter& router, ui::ViewController& screen, const std::any& entry) {
                if (std::any_cast<std::string>(&entry)) {
                    screen.performSegue(router.segues.numerology, entry);
                }
            });
    observe(numerologyClose, weak, [](SpreadPaneRouter& router, ui::ViewController& screen, const std::any&) {
        screen.performSegue(router.segues.spread);
    });
}

void SpreadPaneRouter::stop() {
    observers.clear();
}

void SpreadPaneRouter::observe(const char* name, std::weak_ptr<ui::ViewController> master,
                               void (*handler)(SpreadPaneRouter&, ui::ViewController&, const std::any&)) {
    // The router lives in its master, so the master being alive keeps `this` valid.
    observers.push_back(foundation::NotificationCenter::defaultCenter().addObserver(
        name, [this, master = std::move(master), handler](const foundation::Notification& notification) {
            // A master that is gone drops the notification.
            if (auto screen = master.lock()) {
                handler(*this, *screen, notification.object);
            }
        }));
}

bool SpreadPaneRouter::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) const {
    const auto& destination = segue.destinationViewController();
    // Every segue is first offered to the numerology receiver, whatever its destination.
    NumerologyEntryReceiver::handOver(segue, sender);
    const auto* card = std::any_cast<std::shared_ptr<TarotCard>>(&sender);
    if (auto viewer = std::dynamic_pointer_cast<CardDetailViewController>(destination)) {
        if (card) {
            viewer->viewCard = *card;
            // A null card in the sender leaves both viewCard and deck null.
            viewer->deck = *card ? (*card)->tarotDeck : nullptr;
        }
        viewer->returnButton = true;
        return true;
    }
    if (auto page = std::dynamic_pointer_cast<WebTarotCardInterpretationViewController>(destination)) {
        if (const auto* address = std::any_cast<std::string>(&sender)) {
            page->setUrl(*address);
        }
        // The page shows the remembered card, not the sender, which carries only the address.
        page->setViewCard(selectedCard);
        return true;
    }
    if (auto full = std::dynamic_pointer_cast<CardFullScreenViewController>(destination)) {
        if (card) {
            full->setViewCard(*card);
        }
        return true;
    }
    // False leaves the segue for the master to prepare.
    return false;
}
