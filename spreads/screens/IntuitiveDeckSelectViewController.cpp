/*
 * Lays every installed deck face down in a shuffled grid. The touched card's deck becomes the user
 * spread's deck, and after `handOverDelay` the spread is handed on: on iPad by notification,
 * elsewhere by segue. Each button's tag is its index into `installedDecks`, so the button layout
 * stays fixed while a reshuffle changes which deck each card stands for. Cards appear one by one
 * when deck animation is on. A shake offers to cancel or reshuffle.
 */
#include "spreads/screens/IntuitiveDeckSelectViewController.h"

#include "app/Collections.h"
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/SpreadNavigation.h"
#include "spreads/screens/SpreadRouting.h"

#include <cmath>

// Rows are the floor of the square root of `count`, and columns are whatever those rows need.
// Cards take `widthShare` of the width and are `heightRatio` times as tall as they are wide. For
// example, 7 cards in 320 × 480 give 2 rows and 4 columns. Each card is about 72 × 122.4, with a
// gap of 6.4 and a top of 114.4. The three cards of the second row start at x = 42.4.
std::vector<ui::Rect> IntuitiveDeckSelectViewController::gridFrames(std::size_t count, double W, double H) {
    if (count == 0) {
        return {};
    }
    const std::size_t r = static_cast<std::size_t>(std::sqrt(static_cast<double>(count)));
    const std::size_t c = count / r + (count % r ? 1 : 0);
    const double widthShare = static_cast<double>(0.9f);
    const double heightRatio = static_cast<double>(1.7f);
    double cw = widthShare * W / c;
    double ch = heightRatio * cw;
    double g = (W - c * cw) / (c + 1);
    double left = g;
    double top = (H - (r * ch + (r - 1) * g)) / 2;
    // If the grid is too tall, the layout is sized from the height instead. The grid is then
    // placed at the top with one gap above it and centred across the width.
    if (r * ch + (r + 1) * g > H) {
        ch = widthShare * H / r;
        cw = ch / heightRatio;
        g = (H - r * ch) / (r + 1);
        top = g;
        left = (W - (c * cw + (c - 1) * g)) / 2;
    }
    std::vector<ui::Rect> frames;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t row = k / c;
        const std::size_t column = k % c;
        double x = left + column * (cw + g);
        // A last row that is not full is centred.
        const std::size_t inLastRow = count - row * c;
        if (inLastRow < c) {
            x = (W - inLastRow * (cw + g)) / 2 + column * (cw + g);
        }
        frames.push_back({x, top + row * (ch + g), cw, ch});
    }
    return frames;
}

void IntuitiveDeckSelectViewController::viewDidLoad() {
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
    }
    // Every installed deck exactly once, the deck in use included.
    installedDecks = TarotDecks::getInstance().installed();
    animatedDeck = UserDefaults::getTarotDeckAnimation();
    deckSelected = false;
    cardButtons.clear();
    view()->setBackgroundColor(ui::Color::rgb(0.16, 0.1, 0.24));
    createDeckSelectView();
    foundation::Analytics::shared().screen("Intuitive Deck Select");
}

void IntuitiveDeckSelectViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
    }
}

unsigned IntuitiveDeckSelectViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

void IntuitiveDeckSelectViewController::createDeckSelectView() {
    // The deck list is reshuffled on every load, so the position of a deck in the grid cannot be
    // predicted.
    for (int i = 0; i < 3; ++i) {
        Collections::shuffle(installedDecks);
    }
    const ui::Rect screen = ui::Screen::main().bounds();
    const bool pad = DrawingScreens::isPad();
    const auto frames =
        gridFrames(installedDecks.size(), pad ? 703 : screen.width(), pad ? 768 : screen.height());
    const auto back = ui::Image::named("verso.png");
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    for (std::size_t k = 0; k < frames.size(); ++k) {
        auto button = ui::Button::make(ui::ButtonType::Custom, frames[k]);
        button->setName("deckCard" + std::to_string(k));
        button->setBackgroundImage(back);
        // The tag, the button's index and the `k` captured below all equal the index of the deck
        // in `installedDecks`.
        button->setTag(static_cast<int>(k));
        button->layer().cornerRadius = 6;
        button->setClipsToBounds(true);
        button->setHidden(animatedDeck);
        button->addAction(ui::ControlEvent::TouchUpInside, [weak, k](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<IntuitiveDeckSelectViewController>(weak.lock())) {
                self->deckSelectedAction(k);
            }
        });
        view()->addSubview(button);
        cardButtons.push_back(button);
    }
    revealCards();
}

// Without animation all cards show at once. With animation, card `k` appears after `k *
// revealStep` seconds; for example, card 4 appears after 0.6 s. Each timer holds its card weakly,
// so a card that is gone is simply not shown.
void IntuitiveDeckSelectViewController::revealCards() {
    for (std::size_t k = 0; k < cardButtons.size(); ++k) {
        if (!animatedDeck) {
            cardButtons[k]->setHidden(false);
            continue;
        }
        cardButtons[k]->setHidden(true);
        std::weak_ptr<ui::View> card = cardButtons[k];
        foundation::Timer::scheduledTimer(static_cast<double>(k) * revealStep, foundation::TimerRepeats::No,
                                          [card] {
                                              if (auto shown = card.lock()) {
                                                  shown->setHidden(false);
                                              }
                                          });
    }
}

void IntuitiveDeckSelectViewController::deckSelectedAction(std::size_t tag) {
    // Only the first touch counts, and only when a spread was handed in. Later touches and
    // out-of-range tags are ignored.
    if (deckSelected || tag >= installedDecks.size() || !userSpread) {
        return;
    }
    deckSelected = true;
    const auto& deck = installedDecks[tag];
    // A deck without a cover picture keeps its card face down rather than leaving a gap.
    const auto cover = deck->existingPicturePath(deck->cover);
    if (auto picture = cover.empty() ? nullptr : ui::Image::fromFile(cover)) {
        cardButtons[tag]->setBackgroundImage(picture);
    }
    userSpread->deck = deck;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The delay keeps the chosen cover visible for a moment before moving on. The weak capture
    // means nothing happens if the screen has already gone.
    foundation::Timer::scheduledTimer(handOverDelay, foundation::TimerRepeats::No, [weak] {
        if (auto self = std::dynamic_pointer_cast<IntuitiveDeckSelectViewController>(weak.lock())) {
            self->showDeckSelectedDelay();
        }
    });
}

void IntuitiveDeckSelectViewController::showDeckSelectedDelay() {
    if (DrawingScreens::isPad()) {
        foundation::NotificationCenter::defaultCenter().post(deckSelectedNotification, userSpread);
        return;
    }
    performSegue("fromIntuitiveDeckSelect", userSpread);
}

void IntuitiveDeckSelectViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    SpreadRouting::handOver(segue, sender);
}

void IntuitiveDeckSelectViewController::motionShakeEnded() {
    std::make_shared<ui::AlertView>(
        "Cancel spread", "Do you want to cancel this spread, re-shuffle or continue?",
        std::dynamic_pointer_cast<IntuitiveDeckSelectViewController>(shared_from_this()), "Continue",
        std::vector<std::string>{"Cancel", "ReShuffle Decks"})
        ->show();
}

// The tapped button is identified by its title rather than its index. "Continue" matches neither
// branch and just closes the alert.
void IntuitiveDeckSelectViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert,
                                                                      long buttonIndex) {
    const std::string title = alert.buttonTitleAtIndex(buttonIndex);
    if (title == "Cancel") {
        if (auto navigation = navigationController()) {
            navigation->setNavigationBarHidden(false, true);
        }
        SpreadNavigation::returnToTarotMenu(*this, 0);
    } else if (title == "ReShuffle Decks") {
        reshuffle();
    }
}

void IntuitiveDeckSelectViewController::reshuffle() {
    // Only the deck list is shuffled, and each button keeps its frame and index. The same card
    // therefore now picks another deck, and all cards are revealed again.
    Collections::shuffle(installedDecks);
    revealCards();
}
