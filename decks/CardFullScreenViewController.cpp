/*
 * Shows one card's picture full screen and lets swipes page through the same card in other decks.
 * viewDidLoad builds the image view through the overridable makeImageView and attaches a tap and
 * two swipe recognisers. It then starts a CardSwipeRing holding only the viewed card, and the
 * ring's read of the other decks comes back through a weak pointer to widen it. viewedIndex is the
 * position that both the swipes and that read update.
 */
#include "decks/CardFullScreenViewController.h"

#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotTableCloth.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Wraps a handler so the recogniser holds only a weak pointer to the controller. Once the
// controller is gone, or is not a CardFullScreenViewController, a gesture does nothing instead of
// keeping the screen alive.
template <typename Handler>
std::shared_ptr<ui::GestureRecognizer> recognizer(ui::GestureKind kind,
                                                  std::weak_ptr<ui::ViewController> weak, Handler handler) {
    return ui::GestureRecognizer::make(kind, [weak, handler](ui::GestureRecognizer&) {
        if (auto self = std::dynamic_pointer_cast<CardFullScreenViewController>(weak.lock())) {
            handler(*self);
        }
    });
}

} // namespace

unsigned CardFullScreenViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMaskPortrait;
}

void CardFullScreenViewController::viewDidLoad() {
    // Without a card the view stays empty, with no picture, gestures or ring, so the swipe methods
    // are never reached.
    if (!viewCard) {
        return;
    }
    foundation::Analytics::shared().screen(analyticsName() + viewCard->name);
    const auto path = viewCard->picturePath();
    // An empty path or an unreadable file leaves the picture null. The ring is given that null,
    // which later puts the viewed card first among the decks.
    auto picture = path.empty() ? nullptr : ui::Image::fromFile(path);
    fullScreenImgView = makeImageView();
    fullScreenImgView->setImage(picture);
    fullScreenImgView->setUserInteractionEnabled(true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    fullScreenImgView->addGestureRecognizer(recognizer(
        ui::GestureKind::Tap, weak, [](CardFullScreenViewController& self) { self.handleSingleTap(); }));
    cardCollection = std::make_unique<CardSwipeRing>(viewCard, picture, CardSwipeRing::Text::General);
    // The ring holds only the viewed card here, so this is 0 until the other decks arrive.
    viewedIndex = cardCollection->viewedIndex();
    // The swipes find the other decks once they are read; until then a swipe stays on the card.
    leftSwipeGestureRecognizer = recognizer(
        ui::GestureKind::Swipe, weak, [](CardFullScreenViewController& self) { self.leftSwipeScreen(); });
    leftSwipeGestureRecognizer->setDirection(ui::SwipeLeft);
    rightSwipeGestureRecognizer = recognizer(
        ui::GestureKind::Swipe, weak, [](CardFullScreenViewController& self) { self.rightSwipeScreen(); });
    rightSwipeGestureRecognizer->setDirection(ui::SwipeRight);
    fullScreenImgView->addGestureRecognizer(leftSwipeGestureRecognizer);
    fullScreenImgView->addGestureRecognizer(rightSwipeGestureRecognizer);
    // Runs once per showing, because the ring reads only while it holds one entry. On arrival
    // viewedIndex moves to the viewed card's place in the widened ring, for example 2 when two
    // other decks sort ahead of its own.
    cardCollection->readOtherDecks([weak](CardSwipeRing::OtherDecks others) {
        if (auto self = std::dynamic_pointer_cast<CardFullScreenViewController>(weak.lock())) {
            self->cardCollection->add(std::move(others));
            self->viewedIndex = self->cardCollection->viewedIndex();
        }
    });
    // The cloth is laid only for a card that has a deck.
    if (viewCard->tarotDeck) {
        TarotTableCloth::layTheTableCloth(*view(), *viewCard->tarotDeck);
    }
}

std::shared_ptr<ui::ImageView> CardFullScreenViewController::makeImageView() {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
    }
    // A screen exactly 568 points tall gets the full-width frame; every other height gets the 275
    // by 480 frame.
    const bool fourInch = ui::Screen::main().bounds().height() == 568;
    auto picture =
        std::make_shared<ui::ImageView>(fourInch ? ui::Rect{0, 6, 320, 557} : ui::Rect{23, 0, 275, 480});
    picture->setName("fullScreenImgView");
    picture->setContentMode(ui::ContentMode::ScaleAspectFit);
    picture->layer().cornerRadius = 10;
    // Clipping is what lets the 10-point corner radius cut the picture's corners.
    picture->setClipsToBounds(true);
    view()->addSubview(picture);
    return picture;
}

void CardFullScreenViewController::handleSingleTap() {
    // Shows the bar that makeImageView hid before popping, so the screen below keeps its bar.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, true);
        navigation->popViewController(true);
    }
}

// A left swipe steps forward (+1) and a right swipe steps back (-1), both wrapping. In a ring of 3
// at index 2, a left swipe shows index 0.
void CardFullScreenViewController::leftSwipeScreen() {
    slideInNextCardImage(cardCollection->step(viewedIndex, 1));
}

void CardFullScreenViewController::rightSwipeScreen() {
    slideInNextCardImage(cardCollection->step(viewedIndex, -1));
}

void CardFullScreenViewController::slideInNextCardImage(std::size_t index) {
    // Until the other decks are read the ring has one entry, so a swipe leaves both viewedIndex
    // and the picture unchanged.
    if (!cardCollection || cardCollection->size() < 2) {
        return;
    }
    viewedIndex = index;
    fullScreenImgView->setImage(cardCollection->entries()[index].picture);
}
