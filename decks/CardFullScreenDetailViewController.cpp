/*
 * Builds the iPad full-screen card pane: makeImageView adds a bar titled with the card's name and
 * holding Done, then a picture view below it, and returns that view. Done and a tap on the picture
 * both post CardFullScreenClose with the card, so the host brings back the card viewer.
 */
#include "decks/CardFullScreenDetailViewController.h"

#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"

std::shared_ptr<ui::ImageView> CardFullScreenDetailViewController::makeImageView() {
    const ui::Rect bounds = view()->bounds();
    navBar = std::make_shared<ui::NavigationBar>(ui::Rect{0, 0, bounds.width(), 44});
    navBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    navBar->setName("navBar");
    navItem = std::make_shared<ui::NavigationItem>(viewCard->name);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    navItem->setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
            // Holds only a weak reference, so a press after the pane is gone does nothing.
            if (auto self = std::dynamic_pointer_cast<CardFullScreenDetailViewController>(weak.lock())) {
                self->doneButtonSelected();
            }
        }));
    navBar->showItems(navItem, nullptr);
    view()->addSubview(navBar);
    // The picture fills the pane below the bar, whatever the pane's width.
    auto cardImage =
        std::make_shared<ui::ImageView>(ui::Rect{20, 64, bounds.width() - 40, bounds.height() - 84});
    // Insets of 20 at each side and 64 above leave 20 below: a 704x748 pane gives a 664x664
    // picture, which then grows and shrinks with the pane.
    cardImage->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    cardImage->setName("cardImage");
    cardImage->setContentMode(ui::ContentMode::ScaleAspectFit);
    cardImage->layer().cornerRadius = 24;
    cardImage->setClipsToBounds(true);
    view()->addSubview(cardImage);
    return cardImage;
}

void CardFullScreenDetailViewController::handleSingleTap() {
    doneButtonSelected();
}

void CardFullScreenDetailViewController::doneButtonSelected() {
    foundation::NotificationCenter::defaultCenter().post(CardViewerNotifications::CardFullScreenClose,
                                                         viewCard);
}
