/*
 * Builds the readings screens in code and wires each screen's named segues to factories for the
 * screens they lead to. The conversation gets different page segues by device idiom. The
 * conversation and the pop-up both get the new-spread segue from ReadingNewSpread. The segues are
 * registered at creation, so each screen returned here is ready to perform them.
 */
#include "readings/screens/ReadingsStoryboard.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "readings/screens/ReadingImageViewController.h"
#include "readings/screens/ReadingNewSpread.h"
#include "readings/screens/ReadingPopUpViewController.h"
#include "readings/screens/TarotReadingResponseViewController.h"
#include "readings/screens/TarotReadingViewController.h"
#include "readings/screens/TarotReadingWebViewController.h"
#include "readings/screens/UserTarotReadingsViewController.h"

std::shared_ptr<UserTarotReadingsViewController> ReadingsStoryboard::instantiateReadingsList() {
    auto list = std::make_shared<UserTarotReadingsViewController>();
    list->addSegue(UserTarotReadingsViewController::toReadingConversationView, ui::SegueKind::Push,
                   &ReadingsStoryboard::instantiateReadingConversation);
    return list;
}

// Segues are added when the conversation is created, so they exist before its viewDidLoad or any
// button can call performSegue.
std::shared_ptr<TarotReadingViewController> ReadingsStoryboard::instantiateReadingConversation() {
    auto conversation = std::make_shared<TarotReadingViewController>();
    ReadingNewSpread::addSegue(*conversation);
    // On iPad the page replaces the split view's detail inside its own navigation controller. The
    // conversation's prepareForSegue unwraps that controller to reach the page.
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
    conversation->addSegue(TarotReadingViewController::toClientResponseView, ui::SegueKind::Push,
                           [] { return std::make_shared<TarotReadingResponseViewController>(); });
    ReadingImageViewController::addSegue(*conversation, TarotReadingViewController::toReadingImageView);
    return conversation;
}

std::shared_ptr<ReadingPopUpViewController> ReadingsStoryboard::instantiateReadingPopUp() {
    auto popUp = std::make_shared<ReadingPopUpViewController>();
    ReadingNewSpread::addSegue(*popUp);
    return popUp;
}
