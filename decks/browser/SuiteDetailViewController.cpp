/*
 * Shows one suite on the iPad pane, either as a carousel or as a grid of card buttons, chosen by
 * the stored carousel setting each time the view appears. viewDidLoad lays the cloth and the bar
 * and makes both bar buttons. viewWillAppear then calls displaySuiteCards, which rereads the
 * suite's cards, shows one mode and puts the button for the other mode on the right of the bar.
 * Switching saves the setting, removes the current mode's views and redisplays. `deck` and `suite`
 * must be set before the view loads.
 */
#include "decks/browser/SuiteDetailViewController.h"

#include "app/UserDefaults.h"
#include "decks/CardViewerNotifications.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotTableCloth.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "decks/browser/SuiteCarousel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"

#include <algorithm>

namespace {

// Where grid button i goes: the major suite's 22 cards in rows of 6, 6, 6 and 4, a minor suite's
// 14 in rows of 4, 5 and 5. A longer suite goes on along its last row.
struct GridLayout {
    double width;
    double height;
    double step;

    // Minor index 6 gives row 1, rowStart 4, x = 20 + 2 × 134 = 288, y = 297. Major index 19 gives
    // row 3, rowStart 18, x = 136 + 111 = 247, y = 60 + 3 × 179 = 597. Major index 23 also stays
    // on row 3, at x = 136 + 5 × 111 = 691.
    ui::Rect frameOf(std::size_t index, bool major) const {
        const auto row = major ? std::min<std::size_t>(index / 6, 3)
                               : (index < 4 ? 0 : std::min<std::size_t>((index - 4) / 5 + 1, 2));
        const auto rowStart = major ? row * 6 : (row == 0 ? 0 : 4 + (row - 1) * 5);
        const double firstX = major ? (row == 3 ? 136 : 25) : (row == 0 ? 88 : 20);
        const double y = major ? 60 + 179.0 * static_cast<double>(row)
                               : (row == 0   ? 69
                                  : row == 1 ? 297
                                             : 527);
        return {firstX + step * static_cast<double>(index - rowStart), y, width, height};
    }
};

// Fields are the button width, the button height and the horizontal step; the gaps between buttons
// are 20 for the major grid and 17 for the minor grid.
constexpr GridLayout majorGrid{91, 159, 111};
constexpr GridLayout minorGrid{117, 206, 134};

} // namespace

void SuiteDetailViewController::viewDidLoad() {
    TarotTableCloth::layTheTableCloth(*view(), *deck);
    navigationBar = std::make_shared<ui::NavigationBar>(ui::Rect{0, 0, view()->bounds().width(), 44});
    navigationBar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    navigationBar->setName("suiteNavigationBar");
    navBar = std::make_shared<ui::NavigationItem>(suite.name);
    navigationBar->showItems(navBar, nullptr);
    view()->addSubview(navigationBar);
    std::weak_ptr<SuiteDetailViewController> weak =
        std::dynamic_pointer_cast<SuiteDetailViewController>(shared_from_this());
    // The bar buttons hold only a weak pointer, so they run nothing once the pane is gone.
    coverflowButton =
        DeckBrowserScreens::barButton("Carousel", weak, &SuiteDetailViewController::coverFlowSelected);
    gridButton = DeckBrowserScreens::barButton("Grid", weak, &SuiteDetailViewController::gridViewSelected);
}

void SuiteDetailViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    navBar->setTitle(suite.name);
    displaySuiteCards();
}

unsigned SuiteDetailViewController::supportedInterfaceOrientations() const {
    return DeckBrowserScreens::fixedOrientations();
}

void SuiteDetailViewController::readCards(bool reversed) {
    cards = DeckBrowserScreens::suiteCards(suite.suiteID, deck);
    // The grid reads the suite in reverse and the carousel reads it forward; button tags index the
    // reversed order, which each grid display rereads the same way.
    if (reversed) {
        std::ranges::reverse(cards);
    }
}

void SuiteDetailViewController::displaySuiteCards() {
    if (UserDefaults::getCarouselDeckView()) {
        readCards(false);
        setUpCarousel();
        navBar->setRightBarButtonItem(gridButton);
        return;
    }
    navBar->setRightBarButtonItem(coverflowButton);
    readCards(true);
    // Buttons are made once, from the first read; later displays add the same buttons back with
    // their original pictures.
    if (buttons.empty()) {
        makeButtons();
    }
    for (const auto& button : buttons) {
        view()->addSubview(button);
    }
}

void SuiteDetailViewController::makeButtons() {
    const bool major = suite.major != 0;
    const GridLayout& grid = major ? majorGrid : minorGrid;
    std::weak_ptr<SuiteDetailViewController> weak =
        std::dynamic_pointer_cast<SuiteDetailViewController>(shared_from_this());
    for (std::size_t index = 0; index < cards.size(); ++index) {
        auto button = std::make_shared<ui::Button>(grid.frameOf(index, major));
        button->setBackgroundImage(
            DeckBrowserScreens::pictureAt(cards[index]->picturePath(), "cardplaceholder.png"));
        button->setTag(static_cast<int>(index));
        button->setName(cards[index]->name);
        DeckBrowserScreens::giveCardLook(*button, 7);
        button->addAction(ui::ControlEvent::TouchUpInside, [weak](ui::Control& control) {
            if (auto pane = weak.lock()) {
                pane->cardSelected(static_cast<ui::Button&>(control));
            }
        });
        buttons.push_back(button);
    }
}

void SuiteDetailViewController::coverFlowSelected() {
    // The buttons are taken off the view but kept in `buttons` for a later return to the grid.
    for (const auto& button : buttons) {
        button->removeFromSuperview();
    }
    UserDefaults::saveCarouselDeckView(true);
    displaySuiteCards();
}

void SuiteDetailViewController::gridViewSelected() {
    if (carousel) {
        carousel->removeFromSuperview();
    }
    UserDefaults::saveCarouselDeckView(false);
    displaySuiteCards();
}

void SuiteDetailViewController::setUpCarousel() {
    if (!suiteCarousel) {
        // The carousel's selection goes straight to postCard, just as a grid tap does.
        suiteCarousel = std::make_shared<SuiteCarousel>(ui::Size{itemWidth, itemHeight}, &postCard);
    }
    // The current cards are copied each time, but the carousel view is made only once, at 44 below
    // the top, just under the bar.
    suiteCarousel->cards = cards;
    if (!carousel) {
        carousel = suiteCarousel->makeView({0, 44, 703, 680});
    }
    view()->addSubview(carousel);
}

void SuiteDetailViewController::cardSelected(const ui::Button& button) {
    // The tag is the card's index in `cards`; an index past the end is ignored.
    const auto index = static_cast<std::size_t>(button.tag());
    if (index < cards.size()) {
        postCard(cards[index]);
    }
}

void SuiteDetailViewController::postCard(const std::shared_ptr<TarotCard>& card) {
    foundation::NotificationCenter::defaultCenter().post(CardViewerNotifications::CardDetailRequested, card);
}
