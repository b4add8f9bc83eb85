/*
 * Builds the client's readings controllers in code. Each transition is registered as a segue with
 * a factory that creates its destination only when the segue fires. The list's factory builds a
 * fresh conversation controller each time, passing the card picker along. The conversation's own
 * segues depend on that picker and on the device idiom.
 */
#include "readings/ReadingsStoryboard.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "readings/ReadingImageViewController.h"
#include "readings/TarotReadingResponseViewController.h"
#include "readings/TarotReadingViewController.h"
#include "readings/TarotReadingWebViewController.h"
#include "readings/UserTarotReadingsViewController.h"

std::shared_ptr<UserTarotReadingsViewController>
ReadingsStoryboard::instantiateReadingsList(ui::ViewController::DestinationFactory cardPicker) {
    auto list = std::make_shared<UserTarotReadingsViewController>();
    // The picker is moved into the closure, so every push to a conversation gets a new controller
    // with the same picker.
    list->addSegue(
        UserTarotReadingsViewController::toReadingConversationView, ui::SegueKind::Push,
        [cardPicker = std::move(cardPicker)] { return instantiateReadingConversation(cardPicker); });
    return list;
}

std::shared_ptr<TarotReadingViewController>
ReadingsStoryboard::instantiateReadingConversation(const ui::ViewController::DestinationFactory& cardPicker) {
    auto conversation = std::make_shared<TarotReadingViewController>();
    // An empty factory registers no shuffled-deck segue at all.
    if (cardPicker) {
        conversation->addSegue(TarotReadingViewController::toShuffledDeckFromReading, ui::SegueKind::Push,
                               cardPicker);
    }
    // On iPad, the reading's page replaces the detail pane and needs its own navigation
    // controller. On other devices, it is pushed bare onto the current stack.
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad) {
        conversation->addSegue(TarotReadingViewController::toReadingWebView, ui::SegueKind::ReplaceDetail,
                               [] {
                                   return std::make_shared<ui::NavigationController>(
                                       std::make_shared<TarotReadingWebViewController>());
                               });
    } else {
        conversation->addSegue(TarotReadingViewController::toReadingWebView, ui::SegueKind::Push,
                               [] { return std::make_shared<TarotReadingWebViewController>(); });
    }
    // The reply editor and the picture viewer are pushed as new controllers on every device.
    conversation->addSegue(TarotReadingViewController::toClientResponseView, ui::SegueKind::Push,
                           [] { return std::make_shared<TarotReadingResponseViewController>(); });
    conversation->addSegue(TarotReadingViewController::toReadingImageView, ui::SegueKind::Push,
                           [] { return std::make_shared<ReadingImageViewController>(); });
    return conversation;
}
