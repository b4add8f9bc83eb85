/*
 * Shows one card's statistics as a card page: viewDidLoad looks up the deck and card by the stats'
 * IDs, builds every view in code through layOut, then fills the picture, last-seen date,
 * appearance count, title, bookmark buttons and interpretation. Picture taps and bookmark presses
 * reach the page through weak references, so a handler that outlives the page does nothing. On
 * iPad the page draws its own bar and posts taps and bookmarks as notifications. Elsewhere it
 * performs segues, and prepareForSegue hands the card, and a bookmark's address, to the
 * destination.
 */
#include "spreads/screens/TrendsTarotCardViewController.h"

#include "app/UserDefaults.h"
#include "decks/CardDetailViewController.h"
#include "decks/CardFullScreenViewController.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/WebTarotCardInterpretationViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "spreads/screens/DrawingScreens.h"

namespace {

// Any number other than 1 or 2 yields the third bookmark, so 0 or 4 also give bookmark3.
const std::string& bookmarkOf(const TarotCard& card, int number) {
    return number == 1 ? card.bookmark1 : number == 2 ? card.bookmark2 : card.bookmark3;
}

} // namespace

unsigned TrendsTarotCardViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

void TrendsTarotCardViewController::viewDidLoad() {
    const auto deck = TarotDecks::getInstance().getDeckWithID(cardStats.deckID);
    // The card is checked for null below, so a card that is not found leaves the picture, text and
    // title empty and hides every bookmark button.
    card = TarotCard::initWithCardID(deck, cardStats.cardID);
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::whiteColor());
    // layOut creates every view that the following lines set, so it has to run before them.
    layOut(root);
    if (card) {
        tarotCardImage->setImage(ui::Image::fromFile(card->picturePath()));
        cardDescriptionLabel->setText(card->getGeneralInterpretation());
    }
    const auto day =
        foundation::DateFormatter::withStyles(foundation::DateStyle::Medium, foundation::DateStyle::None);
    // The date is shown in medium style with no time of day.
    dateLastSeenLabel->setText(day.stringFromDate(foundation::Date(cardStats.lastSeen)));
    appearancesCountLabel->setText(std::to_string(cardStats.appearances));
    const std::string cardName = card ? card->name : std::string();
    if (DrawingScreens::isPad()) {
        // The deck name is put before the card name only when the per-deck setting is on and the
        // deck was found, as in "deck name - card name".
        const bool perDeck = UserDefaults::getTarotTrendsPerDeck() && deck;
        iPadNavBar->setTitle(perDeck ? deck->name + " - " + cardName : cardName);
    } else {
        navigationItem()->setTitle(cardName);
    }
    // A bookmark button is hidden when its bookmark is empty, so only bookmarks that exist can be
    // pressed.
    for (auto [number, button] : {std::pair{1, bookmarkIcon1}, {2, bookmarkIcon2}, {3, bookmarkIcon3}}) {
        button->setHidden(!card || bookmarkOf(*card, number).empty());
    }
    foundation::Analytics::shared().screen("Trending Tarot Card Detail");
}

void TrendsTarotCardViewController::layOut(ui::View& root) {
    const ui::Rect bounds = root.bounds();
    // The views start 8 points from the top, or at 64 on iPad, below the 44-point bar added there.
    double top = 8;
    if (DrawingScreens::isPad()) {
        iPadNavBar = std::make_shared<ui::NavigationItem>();
        iPadBar = std::make_shared<ui::NavigationBar>(ui::Rect{0, 0, bounds.width(), 44});
        iPadBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        iPadBar->showItems(iPadNavBar, nullptr);
        root.addSubview(iPadBar);
        top = 64;
    }
    const double pictureWidth = DrawingScreens::isPad() ? 240 : 120;
    // The picture is 120 by 210 points, or 240 by 420 on iPad.
    const double pictureHeight = pictureWidth * 1.75;
    tarotCardImage = std::make_shared<ui::ImageView>(ui::Rect{10, top, pictureWidth, pictureHeight});
    tarotCardImage->setName("tarotCardImage");
    tarotCardImage->setUserInteractionEnabled(true);
    // Held weakly so the recognizer, kept by a view the page owns, does not keep the page alive.
    // The cast is needed because weak_from_this gives the base view controller.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    tarotCardImage->addGestureRecognizer(
        ui::GestureRecognizer::make(ui::GestureKind::Tap, [weak](ui::GestureRecognizer&) {
            if (auto page = std::dynamic_pointer_cast<TrendsTarotCardViewController>(weak.lock())) {
                page->handleSingleTap();
            }
        }));
    root.addSubview(tarotCardImage);

    // The column beside the picture starts at 140 points (260 on iPad) and leaves a 10-point
    // margin on the right.
    const double x = 20 + pictureWidth;
    const double width = bounds.width() - x - 10;
    auto caption = [&](const std::string& text, double y) {
        auto label = std::make_shared<ui::Label>(ui::Rect{x, y, width, 20}, text);
        label->setFont(ui::Font::boldSystem(14));
        label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        root.addSubview(label);
    };
    auto value = [&](const char* name, double y) {
        auto label = std::make_shared<ui::Label>(ui::Rect{x, y, width, 22});
        label->setName(name);
        label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        root.addSubview(label);
        return label;
    };
    caption("Last Seen", top);
    dateLastSeenLabel = value("dateLastSeenLabel", top + 20);
    caption("Appearances", top + 50);
    appearancesCountLabel = value("appearancesCountLabel", top + 70);
    // The captions sit at top and top + 50, their values 20 points below each, and the three
    // buttons from top + 104, 36 points apart.
    const double buttonTop = top + 104;
    bookmarkIcon1 = makeBookmarkButton(root, 1, {x, buttonTop, width, 30});
    bookmarkIcon2 = makeBookmarkButton(root, 2, {x, buttonTop + 36, width, 30});
    bookmarkIcon3 = makeBookmarkButton(root, 3, {x, buttonTop + 72, width, 30});

    // The text fills what is left below the picture, less 10-point margins. On iPhone it starts at
    // 8 + 210 + 10 = 228.
    const double textTop = top + pictureHeight + 10;
    cardDescriptionLabel = std::make_shared<ui::TextView>(
        ui::Rect{10, textTop, bounds.width() - 20, bounds.height() - textTop - 10});
    cardDescriptionLabel->setName("cardDescriptionLabel");
    cardDescriptionLabel->setEditable(false);
    cardDescriptionLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    cardDescriptionLabel->setBackgroundColor(ui::Color::white(0.94));
    cardDescriptionLabel->layer().cornerRadius = 8;
    root.addSubview(cardDescriptionLabel);
}

std::shared_ptr<ui::Button> TrendsTarotCardViewController::makeBookmarkButton(ui::View& root, int number,
                                                                              const ui::Rect& frame) {
    auto button = ui::Button::make(ui::ButtonType::System, frame);
    button->setName("bookmarkIcon" + std::to_string(number));
    button->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    button->setTitle("Web Guide " + std::to_string(number));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The number is captured by value, so each button reports its own bookmark.
    button->addAction(ui::ControlEvent::TouchUpInside, [weak, number](ui::Control&) {
        if (auto page = std::dynamic_pointer_cast<TrendsTarotCardViewController>(weak.lock())) {
            page->bookmarkButton(number);
        }
    });
    root.addSubview(button);
    return button;
}

void TrendsTarotCardViewController::handleSingleTap() {
    foundation::Log::message("Card was tapped. Full screen view called.");
    if (!DrawingScreens::isPad()) {
        // The page is the sender here; prepareForSegue gives the full-screen page the card in
        // either case.
        performSegue(fullScreenSegue, shared_from_this());
        return;
    }
    // On iPad the card, which may be null, is posted for the hosting screen to show.
    foundation::NotificationCenter::defaultCenter().post(CardViewerNotifications::CardFullScreenRequested,
                                                         card);
}

void TrendsTarotCardViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    const auto& destination = segue.destinationViewController();
    if (auto fullScreen = std::dynamic_pointer_cast<CardFullScreenViewController>(destination)) {
        fullScreen->setViewCard(card);
    } else if (auto page = std::dynamic_pointer_cast<WebTarotCardInterpretationViewController>(destination)) {
        // The address is taken only when the sender holds a std::string, as the bookmark segue's
        // does; with any other sender no URL is set, though the card still is.
        if (const auto* address = std::any_cast<std::string>(&sender)) {
            page->setUrl(*address);
        }
        page->setViewCard(card);
    }
}

void TrendsTarotCardViewController::bookmarkButton(int number) {
    if (!card) {
        return;
    }
    // When no address can be made for this bookmark and deck, the press does nothing.
    const auto address =
        CardDetailViewController::bookmarkAddress(bookmarkOf(*card, number), card->tarotDeck.get());
    if (!address) {
        return;
    }
    if (!DrawingScreens::isPad()) {
        performSegue(bookmarkSegue, *address);
        return;
    }
    foundation::NotificationCenter::defaultCenter().post(CardViewerNotifications::CardBookmarkRequested,
                                                         *address);
}
