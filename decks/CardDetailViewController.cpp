/*
 * Runs the card viewer screen. buildViews makes the picture, text box, bookmark buttons and bar
 * buttons; viewDidLoad calls it first, then places the views, fills them from the card and a
 * CardSwipeRing, and wires taps and swipes. The ring and viewedIndex are shared state: swipes move
 * viewedIndex, while the tap, segues and showRewrittenGuide read the entry at it. On iPad the
 * viewer asks its host for other screens through notifications; elsewhere it performs segues. The
 * iPad guide editor swaps the bar buttons and registers to write typed text when the app asks for
 * a save.
 */
#include "decks/CardDetailViewController.h"

#include "app/HelpPopUpViewController.h"
#include "app/OpenEditors.h"
#include "app/UserDefaults.h"
#include "decks/CardFullScreenViewController.h"
#include "decks/CardGuideEditing.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotTableCloth.h"
#include "decks/UserDecks.h"
#include "decks/WebTarotCardInterpretationViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"

#include <array>
#include <numbers>

namespace {

// Frames for the five views layoutScreenElements places, and whether the picture takes taps in
// that layout.
struct ViewerLayout {
    ui::Rect picture, text, bookmark1, bookmark2, bookmark3;
    bool pictureTappable;
};

// Frames by screen measure and orientation; other measures keep the views where they are.
std::optional<ViewerLayout> viewerLayout(double measure, bool landscape) {
    // 768 is matched whatever the orientation, so one layout serves both.
    if (measure == 768) {
        return ViewerLayout{{20, 124, 295, 520}, {341, 124, 342, 520}, {20, 712, 165, 36},
                            {269, 712, 165, 36}, {518, 712, 165, 36},  true};
    }
    // The portrait cases are tested before the bare 568 and 480 ones, so those later branches see
    // only landscape.
    if (measure == 568 && !landscape) {
        return ViewerLayout{{20, 5, 137, 230},   {20, 243, 280, 275}, {184, 107, 120, 26},
                            {184, 160, 120, 26}, {184, 210, 120, 26}, true};
    }
    if (measure == 480 && !landscape) {
        return ViewerLayout{{20, 5, 131, 220},   {20, 233, 280, 197}, {184, 87, 120, 26},
                            {184, 140, 120, 26}, {184, 190, 120, 26}, true};
    }
    // Landscape only: here the picture stops taking taps.
    if (measure == 568) {
        return ViewerLayout{{20, 10, 134, 220}, {183, 80, 365, 190}, {305, 45, 120, 26},
                            {384, 10, 120, 26}, {227, 10, 120, 26},  false};
    }
    if (measure == 480) {
        return ViewerLayout{{20, 10, 134, 220}, {183, 80, 277, 190}, {261, 45, 120, 26},
                            {340, 10, 120, 26}, {183, 10, 120, 26},  false};
    }
    // Any other measure, e.g. 667, gives none, and layoutScreenElements keeps each view's current
    // frame.
    return std::nullopt;
}

using ui::isPad;

// Runs the handler only while the viewer still exists; each action below calls the returned
// function at once, so the weak pointer is locked when the event arrives, and a late event after
// the viewer is gone does nothing.
template <typename Handler>
std::function<void()> weakCall(std::weak_ptr<ui::ViewController> weak, Handler handler) {
    return [weak, handler] {
        if (auto self = std::dynamic_pointer_cast<CardDetailViewController>(weak.lock())) {
            handler(*self);
        }
    };
}

} // namespace

std::optional<std::string> CardDetailViewController::bookmarkAddress(const std::string& bookmark,
                                                                     const TarotDeck* deck) {
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix(scheme);
        if (bookmark.size() > prefix.size() && bookmark.compare(0, prefix.size(), prefix) == 0 &&
            bookmark.find_first_of(" \t\r\n\"<>\\") == std::string::npos) {
            return bookmark;
        }
    }
    // A page the deck ships lies beside its pictures, named like them.
    constexpr std::string_view page = ".html";
    // A page name needs a deck and at least one character before ".html"; ".html" alone or a null
    // deck gives none.
    if (!deck || bookmark.size() <= page.size() || !bookmark.ends_with(page)) {
        return std::nullopt;
    }
    // A deck without a directory gives none; otherwise the address comes from WebView::pageFileURL
    // on the deck folder and the bookmark.
    return deck->directory.empty() ? std::nullopt : ui::WebView::pageFileURL(deck->directory, bookmark);
}

// The starting frames match the 568 portrait layout. Only the iPad bar is added to the root here;
// the picture, text box and bookmark buttons join the root in layoutScreenElements.
void CardDetailViewController::buildViews() {
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    cardImageView = std::make_shared<ui::ImageView>(ui::Rect{20, 5, 137, 230});
    cardImageView->setName("cardImageView");
    cardImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    descriptionBox = std::make_shared<ui::TextView>(ui::Rect{20, 243, 280, 275});
    descriptionBox->setName("descriptionBox");
    descriptionBox->setEditable(false);
    descriptionBox->setFont(ui::Font::system(15));
    descriptionBox->setBackgroundColor(ui::Color::white(1, 0.85));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Pointers to the members let the loop store each new button in its own field.
    std::array<std::shared_ptr<ui::Button>*, 3> icons{&bookmarkIcon1, &bookmarkIcon2, &bookmarkIcon3};
    for (int i = 0; i < 3; ++i) {
        auto button = ui::Button::make(ui::ButtonType::System);
        button->setName("bookmarkIcon" + std::to_string(i + 1));
        button->setTitle("Web Guide " + std::to_string(i + 1));
        button->setBackgroundColor(ui::Color::white(1, 0.85));
        button->layer().cornerRadius = 6;
        // Copied per pass, so each button's handler reports its own 1, 2 or 3.
        const int number = i + 1;
        button->addAction(ui::ControlEvent::TouchUpInside, [weak, number](ui::Control&) {
            weakCall(weak, [number](CardDetailViewController& self) { self.cardHelpUrlButton(number); })();
        });
        *icons[i] = button;
    }
    closeButton =
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
            weakCall(weak, [](CardDetailViewController& self) { self.iPadDoneButton(); })();
        });
    // Edit opens the inline editor on iPad and the guide editor segue elsewhere; viewDidLoad
    // places it only for an editable deck.
    editButton =
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Edit, [weak](ui::BarButtonItem&) {
            weakCall(weak, [](CardDetailViewController& self) {
                if (isPad()) {
                    self.iPadEditCardGuide();
                } else {
                    self.performSegue("editCardGuide");
                }
            })();
        });
    saveEditsButton =
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Save, [weak](ui::BarButtonItem&) {
            weakCall(weak, [](CardDetailViewController& self) { self.saveGuideEdits(); })();
        });
    cancelEditsButton =
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel, [weak](ui::BarButtonItem&) {
            weakCall(weak, [](CardDetailViewController& self) { self.cancelGuideEdits(); })();
        });
    // Only on iPad does the viewer draw its own bar; iPadNavBarItem is made here, so viewDidLoad's
    // iPad branch and the editor code need buildViews to have run.
    if (isPad()) {
        iPadNavBar = std::make_shared<ui::NavigationBar>(ui::Rect{0, 0, root.bounds().width(), 44});
        iPadNavBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        iPadNavBar->setName("iPadNavBar");
        iPadNavBarItem = std::make_shared<ui::NavigationItem>();
        iPadNavBarItem->setRightBarButtonItem(closeButton);
        root.addSubview(iPadNavBar);
    }
}

void CardDetailViewController::viewDidLoad() {
    buildViews();
    // Layout comes before the early return, so a viewer without a card or deck still has its views
    // placed.
    layoutScreenElements(interfaceOrientation());
    descriptionBox->layer().borderWidth = 1;
    descriptionBox->layer().borderColor = ui::Color::grayColor();
    descriptionBox->layer().cornerRadius = 10;
    // Without a card and deck no ring is made and no swipe is wired, so the ring checks in the tap
    // and guide code keep them inert.
    if (!viewCard || !deck) {
        return;
    }
    foundation::Analytics::shared().screen("Card Help(" + std::string(day ? "Day" : "General") + "," +
                                           deck->productID + "): " + viewCard->name);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
    }
    const auto path = viewCard->picturePath();
    // An empty picture path gives no image, with no file lookup.
    auto picture = path.empty() ? nullptr : ui::Image::fromFile(path);
    cardImageView->setImage(picture);
    imageInverted = viewCard->reversed;
    // A reversed card is turned by pi radians; imageInverted records this for the shadow, the
    // swipes and showRingEntry.
    cardImageView->setTransform(imageInverted ? ui::Transform::rotation(std::numbers::pi) : ui::Transform());
    cardImageView->setUserInteractionEnabled(true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    cardImageView->addGestureRecognizer(
        ui::GestureRecognizer::make(ui::GestureKind::Tap, [weak](ui::GestureRecognizer&) {
            weakCall(weak, [](CardDetailViewController& self) { self.handleSingleTap(); })();
        }));

    ring = std::make_unique<CardSwipeRing>(viewCard, picture,
                                           day ? CardSwipeRing::Text::Day : CardSwipeRing::Text::General);
    // Every later entries() lookup uses viewedIndex, so it must stay in step with the ring.
    viewedIndex = ring->viewedIndex();
    if (ring->size() > 0) {
        // Deck texts are shown as plain text, never as markup.
        descriptionBox->setText(ring->entries()[viewedIndex].text);
    }
    // The swipes find the other decks once they are read; until then a swipe stays on the card.
    leftSwipeGestureRecognizer =
        ui::GestureRecognizer::make(ui::GestureKind::Swipe, [weak](ui::GestureRecognizer&) {
            weakCall(weak, [](CardDetailViewController& self) { self.leftSwipeScreen(); })();
        });
    leftSwipeGestureRecognizer->setDirection(ui::SwipeLeft);
    rightSwipeGestureRecognizer =
        ui::GestureRecognizer::make(ui::GestureKind::Swipe, [weak](ui::GestureRecognizer&) {
            weakCall(weak, [](CardDetailViewController& self) { self.rightSwipeScreen(); })();
        });
    rightSwipeGestureRecognizer->setDirection(ui::SwipeRight);
    cardImageView->addGestureRecognizer(leftSwipeGestureRecognizer);
    cardImageView->addGestureRecognizer(rightSwipeGestureRecognizer);
    // After the add, viewedIndex is read again from the ring rather than kept. others is captured
    // by reference because the wrapped call runs at once, inside this callback.
    ring->readOtherDecks([weak](CardSwipeRing::OtherDecks others) {
        weakCall(weak, [&others](CardDetailViewController& self) {
            self.ring->add(std::move(others));
            self.viewedIndex = self.ring->viewedIndex();
        })();
    });
    cardImageView->layer().cornerRadius = 12;
    cardImageView->setClipsToBounds(true);
    applyPictureShadow();

    if (isPad()) {
        iPadNavBarItem->setTitle(viewCard->name);
        // Without returnButton the iPad bar drops the Done button buildViews put there.
        if (!returnButton) {
            iPadNavBarItem->setRightBarButtonItem(nullptr);
        }
        if (deck->editable) {
            iPadNavBarItem->setLeftBarButtonItem(editButton);
        }
        iPadNavBar->showItems(iPadNavBarItem, nullptr);
    } else {
        navigationItem()->setTitle(viewCard->name);
        if (deck->editable) {
            navigationItem()->setRightBarButtonItem(editButton);
        }
    }
    // A bookmark that cannot be opened (a page its deck does not hold) offers no button.
    const TarotDeck* bookmarksDeck = viewCard->tarotDeck.get();
    bookmarkIcon1->setHidden(!bookmarkAddress(viewCard->bookmark1, bookmarksDeck));
    bookmarkIcon2->setHidden(!bookmarkAddress(viewCard->bookmark2, bookmarksDeck));
    bookmarkIcon3->setHidden(!bookmarkAddress(viewCard->bookmark3, bookmarksDeck));
    // The cloth is laid for the host-given deck, not the deck of a swiped picture.
    TarotTableCloth::layTheTableCloth(*view(), *deck);
}

void CardDetailViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The guide is presented once the viewer is on screen: a screen still loading presents nothing.
    HelpPopUpViewController::presentPageHelper("CardGuide", false, *this);
}

// Does nothing unless the shadow setting is on. The offset flips with the picture because the
// layer turns with its view, so the shadow falls the same way on screen.
void CardDetailViewController::applyPictureShadow() {
    if (!UserDefaults::getTarotCardShadowEffect()) {
        return;
    }
    ui::Layer& layer = cardImageView->layer();
    layer.shadowColor = ui::Color::blackColor();
    layer.shadowOffset = imageInverted ? ui::Size{-3, -2} : ui::Size{3, 2};
    layer.shadowOpacity = 0.8;
    layer.shadowRadius = 3;
    layer.masksToBounds = false;
}

void CardDetailViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Paired with landscape.off() in viewWillDisappear, so the permission is held only while the
    // viewer is on screen.
    landscape.on(*this);
    // Back from the iPhone guide editor, the viewed card shows the guide just written.
    showRewrittenGuide();
}

// The text box is updated only when viewedIndex still equals the ring's viewed index, that is,
// when the picture in view is the viewed card's and not one swiped to from another deck.
void CardDetailViewController::showRewrittenGuide() {
    if (!ring || ring->size() == 0) {
        return;
    }
    ring->rereadViewedText();
    if (viewedIndex == ring->viewedIndex()) {
        descriptionBox->setText(ring->entries()[viewedIndex].text);
    }
}

void CardDetailViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    landscape.off();
}

unsigned CardDetailViewController::supportedInterfaceOrientations() const {
    // iPad keeps to landscape; other devices take any orientation but upside down.
    return isPad() ? ui::OrientationMaskLandscape : ui::OrientationMaskAllButUpsideDown;
}

void CardDetailViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation to,
                                                                double duration) {
    ui::ViewController::willRotateToInterfaceOrientation(to, duration);
    layoutScreenElements(to);
}

void CardDetailViewController::layoutScreenElements(ui::InterfaceOrientation orientation) {
    const ui::Rect screen = ui::Screen::main().bounds();
    // The height stands as the measure unless it is below 480: a landscape 480x320 screen has
    // height 320, so its width 480 is used; a portrait 320x568 screen gives 568.
    const double measure = screen.height() < 480 ? screen.width() : screen.height();
    const auto layout = viewerLayout(measure, ui::isLandscape(orientation));
    ui::View& root = *view();
    const std::array<std::pair<std::shared_ptr<ui::View>, ui::Rect>, 5> placed{
        std::pair<std::shared_ptr<ui::View>, ui::Rect>{cardImageView,
                                                       layout ? layout->picture : cardImageView->frame()},
        {descriptionBox, layout ? layout->text : descriptionBox->frame()},
        {bookmarkIcon1, layout ? layout->bookmark1 : bookmarkIcon1->frame()},
        {bookmarkIcon2, layout ? layout->bookmark2 : bookmarkIcon2->frame()},
        {bookmarkIcon3, layout ? layout->bookmark3 : bookmarkIcon3->frame()}};
    for (const auto& [item, frame] : placed) {
        // Removing and re-adding puts all five on top of the root in the same order each time, and
        // is what first adds them, from viewDidLoad.
        item->removeFromSuperview();
        // The picture keeps its turn: the frame is set on the unturned view.
        const ui::Transform turn = item->transform();
        item->setTransform({});
        item->setFrame(frame);
        item->setTransform(turn);
        root.addSubview(item);
    }
    // With no layout the picture keeps its current tap setting.
    if (layout) {
        cardImageView->setUserInteractionEnabled(layout->pictureTappable);
    }
}

void CardDetailViewController::handleSingleTap() {
    // The card sent or pushed is the ring entry at viewedIndex, so a picture swiped to from
    // another deck is what goes full screen; prepareForSegue picks the same entry.
    if (!ring || ring->size() == 0) {
        return;
    }
    if (isPad()) {
        foundation::NotificationCenter::defaultCenter().post(CardViewerNotifications::CardFullScreenRequested,
                                                             ring->entries()[viewedIndex].card);
        return;
    }
    performSegue("toFullScreenCardView");
}

void CardDetailViewController::leftSwipeScreen() {
    // The recogniser sits on the picture: while it is still turned the swipe reads the other way.
    showRingEntry(ring->step(viewedIndex, imageInverted ? -1 : 1), imageInverted ? -1 : 1);
}

void CardDetailViewController::rightSwipeScreen() {
    // Mirror of leftSwipeScreen: one step back, or forward while the picture is turned.
    showRingEntry(ring->step(viewedIndex, imageInverted ? 1 : -1), imageInverted ? 1 : -1);
}

void CardDetailViewController::showRingEntry(std::size_t index, int /*direction*/) {
    // With fewer than two entries there is nothing to swipe to. Showing another entry always drops
    // the turn, so after any swipe imageInverted is false and swipes read plainly.
    if (!ring || ring->size() < 2) {
        return;
    }
    if (imageInverted) {
        cardImageView->setTransform({});
        imageInverted = false;
    }
    viewedIndex = index;
    const CardSwipeRing::Entry& entry = ring->entries()[index];
    cardImageView->setImage(entry.picture);
    descriptionBox->setText(entry.text);
}

const std::string& CardDetailViewController::bookmark(int number) const {
    // Any number but 1 or 2 gives bookmark3.
    return number == 1 ? viewCard->bookmark1 : number == 2 ? viewCard->bookmark2 : viewCard->bookmark3;
}

void CardDetailViewController::cardHelpUrlButton(int number) {
    if (!viewCard) {
        return;
    }
    // Always the viewed card's bookmark and deck, whatever deck the picture shows; this repeats
    // the check that hid the button.
    const auto address = bookmarkAddress(bookmark(number), viewCard->tarotDeck.get());
    if (!address) {
        return;
    }
    if (isPad()) {
        // On iPad the host opens the page, given the checked address.
        foundation::NotificationCenter::defaultCenter().post(CardViewerNotifications::CardBookmarkRequested,
                                                             *address);
        return;
    }
    performSegue("toCardInterpWebView", *address);
}

void CardDetailViewController::iPadDoneButton() {
    // Closing on iPad is left to the host observing CardDetailClose.
    foundation::NotificationCenter::defaultCenter().post(CardViewerNotifications::CardDetailClose);
}

void CardDetailViewController::iPadEditCardGuide() {
    // An open editor makes a second Edit tap do nothing; the deck check repeats the one made
    // before Edit was shown.
    if (!deck || !deck->editable || editTextBox) {
        return;
    }
    iPadNavBarItem->setRightBarButtonItem(saveEditsButton);
    iPadNavBarItem->setLeftBarButtonItem(cancelEditsButton);
    editTextBox = std::make_shared<ui::TextView>(ui::Rect{0, 44, 704, 333});
    editTextBox->setName("editTextBox");
    editTextBox->setFont(ui::Font::system(17));
    // Starts from the card's general interpretation, whether the viewer shows day or general text.
    editTextBox->setText(viewCard->getGeneralInterpretation());
    view()->addSubview(editTextBox);
    editTextBox->becomeFirstResponder();
    // endGuideEditing resets this token, so the save-on-leave hook lasts only as long as the
    // editor.
    appLeaving = OpenEditors::onSaveRequest(*this, &CardDetailViewController::writeTypedGuide);
}

// The app may be ended in the background without another word: what is typed so far is written,
// and the editor stays open for the user's return.
void CardDetailViewController::writeTypedGuide() {
    // Writes only while the editor exists; the rewritten guide is shown only after a successful
    // write.
    if (editTextBox && UserDecks::updateCardGuideText(editTextBox->text(), *viewCard, *deck)) {
        showRewrittenGuide();
    }
}

void CardDetailViewController::endGuideEditing() {
    // Drops the save-on-leave hook before the editor goes, then gives the bar back Done and Edit.
    appLeaving.reset();
    if (editTextBox) {
        editTextBox->resignFirstResponder();
        editTextBox->removeFromSuperview();
        editTextBox.reset();
    }
    iPadNavBarItem->setRightBarButtonItem(closeButton);
    iPadNavBarItem->setLeftBarButtonItem(editButton);
}

void CardDetailViewController::saveGuideEdits() {
    if (!editTextBox) {
        return;
    }
    // Read before endGuideEditing removes the editor.
    const std::string text = editTextBox->text();
    endGuideEditing();
    // The typed text shows at once, whether or not the write below succeeds; a successful write
    // then shows the reread guide if the viewed card's picture is in view.
    descriptionBox->setText(text);
    if (UserDecks::updateCardGuideText(text, *viewCard, *deck)) {
        showRewrittenGuide();
    }
}

void CardDetailViewController::cancelGuideEdits() {
    // The typed text is dropped without being written.
    endGuideEditing();
}

void CardDetailViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto& destination = segue.destinationViewController();
    // Before a ring exists, or with an empty ring, viewCard stands in for the entry in view.
    const auto shownCard = ring && ring->size() > 0 ? ring->entries()[viewedIndex].card : viewCard;
    if (auto screen = std::dynamic_pointer_cast<CardFullScreenViewController>(destination)) {
        screen->setViewCard(shownCard);
    } else if (auto guide = std::dynamic_pointer_cast<CardGuideEditing>(destination)) {
        // The guide written is the viewed card's in the deck being viewed, whichever deck the
        // picture was swiped to: only that deck's editability was checked.
        guide->setEditCard(viewCard);
        guide->setDeck(deck);
    } else if (auto page = std::dynamic_pointer_cast<WebTarotCardInterpretationViewController>(destination)) {
        // The address comes as the sender from cardHelpUrlButton; any other sender leaves the
        // page's address unset.
        if (const auto* address = std::any_cast<std::string>(&sender)) {
            page->setUrl(*address);
        }
        page->setViewCard(viewCard);
    }
}

void CardDetailViewController::motionShakeEnded() {
    // Shaking presents the CardGuide help with the flag true, where viewDidAppear passes false.
    HelpPopUpViewController::presentPageHelper("CardGuide", true, *this);
}
