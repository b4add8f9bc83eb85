/*
 * Lets the user draw a spread's cards from a shuffled 78-place pile, either as a grid of face-down
 * cards or as a cover-flow carousel, and switch between the two mid-draw. The shared CardPile
 * supplies the card at each position. Grid views carry the card ID in their tag, which becomes
 * zero once the card is turned face up. The carousel maps its items to pile positions through
 * carouselItems. Both paths end in addDrawnCard, whose completion check saves the spread, submits
 * or forecasts it when asked, and segues on. Options come from a shake or, on iPad, from the
 * master's notification.
 */
#include "spreads/screens/ShuffledDeckViewController.h"

#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "decks/CardCarouselLook.h"
#include "decks/TarotCard.h"
#include "decks/TarotTableCloth.h"
#include "numerology/Forecaster.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "spreads/CardPile.h"
#include "spreads/SpreadStoreLinks.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"
#include "spreads/UserSpread.h"
#include "spreads/screens/DrawingScreens.h"
#include "spreads/screens/SpreadLayoutRenderer.h"
#include "spreads/screens/SpreadNavigation.h"
#include "spreads/screens/SpreadRouting.h"
#include "spreads/screens/SpreadViewController.h"

#include <algorithm>
#include <cstdlib>
#include <numbers>

namespace {

// Sizes in points for one device class. The rows add up to 78 on both: 10+10+9+10+10+9+10+10 on
// iPad and 9+8+9+9+8+9+9+8+9 elsewhere.
struct GridGeometry {
    int width, height;         // layout area
    std::vector<int> rows;     // cards per row, top to bottom
    int cardWidth, cardHeight; // one card
    int gap;                   // between rows
};

GridGeometry gridGeometry() {
    if (DrawingScreens::isPad()) {
        return {703, 768, {10, 10, 9, 10, 10, 9, 10, 10}, 51, 90, 6};
    }
    const ui::Rect screen = ui::Screen::main().bounds();
    const int width = static_cast<int>(screen.width());
    const int height = static_cast<int>(screen.height());
    // A screen 480 high gets the smaller cards. The row gap is whatever one ninth of the height
    // leaves beside a card; for example 480/9 = 53, less 46, gives 7.
    const bool small = height == 480;
    const int cardWidth = small ? 26 : 30;
    const int cardHeight = small ? 46 : 53;
    return {width, height, {9, 8, 9, 9, 8, 9, 9, 8, 9}, cardWidth, cardHeight, height / 9 - cardHeight};
}

// The frames of the 78 places, counting rows top to bottom and cards left to right.
std::vector<ui::Rect> gridFrames() {
    const GridGeometry g = gridGeometry();
    const int rows = static_cast<int>(g.rows.size());
    // Centres the block of rows vertically. On iPad, 8 rows of 90 with 7 gaps of 6 take 762
    // points, so y starts at (768-762)/2 = 3.
    int y = (g.height - (rows * g.cardHeight + (rows - 1) * g.gap)) / 2;
    std::vector<ui::Rect> frames;
    for (const int n : g.rows) {
        // Each row spreads its cards over the full width using integer division. A 10-card iPad
        // row gets a gap of 703/10-51 = 19 and starts at x = (703-510-171)/2 = 11; a 9-card row
        // gets a gap of 27 and starts at x = 14.
        const int gap = g.width / n - g.cardWidth;
        int x = (g.width - n * g.cardWidth - (n - 1) * gap) / 2;
        for (int i = 0; i < n; ++i) {
            frames.push_back({double(x), double(y), double(g.cardWidth), double(g.cardHeight)});
            x += g.cardWidth + gap;
        }
        y += g.cardHeight + g.gap;
    }
    return frames;
}

ui::Transform turned(bool reversed) {
    // A reversed card is shown upside down by half a turn; an upright card keeps the identity
    // transform.
    return reversed ? ui::Transform::rotation(std::numbers::pi) : ui::Transform();
}

} // namespace

void ShuffledDeckViewController::viewDidLoad() {
    // The carousel setting is read once here. Later switches save it back and set carouselMode
    // directly.
    carouselMode = UserDefaults::getCarouselCardPicking();
    foundation::Analytics::shared().screen(carouselMode ? "Digital Deck - Carousel Picker"
                                                        : "Digital Deck - Grid Picker");
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
    }
    // Starting from empty state, and clearing the spread's own cards, means a freshly loaded
    // screen deals a new draw.
    cardsSelected.clear();
    cardImgViews.clear();
    if (userSpread) {
        spreadTemplate = SpreadTemplate::initWithDeck(userSpread->type, userSpread->deck);
    }
    animatedDeck = UserDefaults::getTarotDeckAnimation();
    complete = false;
    // The back is chosen before either picker is built, because both show it on every face-down
    // card.
    chooseCardBack();
    if (userSpread) {
        userSpread->cards.clear();
    }
    if (carouselMode) {
        setUpCarousel();
    } else {
        createDeckSpreadView(interfaceOrientation());
    }
}

void ShuffledDeckViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
    }
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The token is held only while the screen is shown, since viewWillDisappear drops it. So the
    // master's Shuffle button reaches this picker only while it is on screen.
    optionsObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        optionsNotification, [weak](const foundation::Notification&) {
            if (auto self = std::dynamic_pointer_cast<ShuffledDeckViewController>(weak.lock())) {
                self->showOptions(false);
            }
        });
}

void ShuffledDeckViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    HelpPopUpViewController::presentPageHelper("CardPicker", false, *this);
}

void ShuffledDeckViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    optionsObserver = {};
    // carouselCreated stays true once a carousel has been made on this screen, so the label
    // follows that flag rather than carouselMode.
    foundation::Analytics::shared().event("Tarot Spread", "Spread Picker",
                                          carouselCreated ? "Carousel" : "Grid");
}

unsigned ShuffledDeckViewController::supportedInterfaceOrientations() const {
    return DrawingScreens::fixedOrientations();
}

ui::InterfaceOrientation ShuffledDeckViewController::preferredInterfaceOrientationForPresentation() const {
    return DrawingScreens::preferredOrientation();
}

void ShuffledDeckViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation to,
                                                                  double duration) {
    ui::ViewController::willRotateToInterfaceOrientation(to, duration);
    // Only the iPad grid lays its cards out again for the new orientation.
    if (DrawingScreens::isPad() && !carouselMode) {
        createDeckSpreadView(to);
    }
}

void ShuffledDeckViewController::shuffle() {
    cardDeck = &CardPile::getInstance();
    // With no template, reversals are allowed; otherwise the template's spread ID decides.
    cardDeck->shuffledeck(spreadTemplate ? CardPile::shuffleAllowsReversals(spreadTemplate->spreadID) : true);
}

void ShuffledDeckViewController::chooseCardBack() {
    cardBack = SpreadLayoutRenderer::cardBackPicture(userSpread ? userSpread->deck.get() : nullptr);
}

bool ShuffledDeckViewController::drawnAlready(int signedID) const {
    // The sign is dropped, so a tag or pile ID matches the drawn card whichever sign it carries.
    const auto id = static_cast<std::uint32_t>(std::abs(signedID));
    for (const auto& card : cardsSelected) {
        if (card && card->cardID == id) {
            return true;
        }
    }
    return false;
}

void ShuffledDeckViewController::createDeckSpreadView(ui::InterfaceOrientation) {
    if (userSpread && userSpread->deck) {
        TarotTableCloth::layTheTableCloth(*view(), *userSpread->deck);
    }
    shuffle();
    const std::vector<ui::Rect> frames = gridFrames();
    // The views are made, and take their tags from the pile, only on the first call. Later calls
    // reuse them and refit frames, faces and the deal, although the pile is still shuffled on
    // every call.
    if (cardImgViews.empty()) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        for (std::size_t k = 0; k < CardPile::pileSize; ++k) {
            auto cardView = std::make_shared<ui::ImageView>(cardBack);
            cardView->setName("gridCard" + std::to_string(k));
            // Tag 0 marks a place with no card; cardSelected ignores it.
            cardView->setTag(cardDeck->getCardIDatIndex(k).value_or(0));
            cardView->setUserInteractionEnabled(true);
            cardView->addGestureRecognizer(
                ui::GestureRecognizer::make(ui::GestureKind::Tap, [weak](ui::GestureRecognizer& tap) {
                    auto self = std::dynamic_pointer_cast<ShuffledDeckViewController>(weak.lock());
                    auto tapped = std::dynamic_pointer_cast<ui::ImageView>(tap.view());
                    if (self && tapped) {
                        self->cardSelected(*tapped);
                    }
                }));
            cardImgViews.push_back(cardView);
        }
    }
    // Cards drawn meanwhile in the carousel lie face up in the grid, wherever the grid has them.
    for (const auto& card : cardsSelected) {
        for (const auto& cardView : cardImgViews) {
            // Views with tag 0 are already face up and are skipped.
            if (cardView->tag() != 0 &&
                static_cast<std::uint32_t>(std::abs(cardView->tag())) == card->cardID) {
                showFace(*cardView, *card);
            }
        }
    }
    for (std::size_t k = 0; k < cardImgViews.size() && k < frames.size(); ++k) {
        ui::ImageView& cardView = *cardImgViews[k];
        // A face drawn reversed keeps its turn: the frame is set on the unturned view.
        const ui::Transform turn = cardView.transform();
        cardView.setTransform({});
        cardView.setFrame(frames[k]);
        cardView.setTransform(turn);
        // A view with a non-identity transform holds a reversed face, whose shadow is flipped to
        // match.
        styleGridCard(cardView, !(turn == ui::Transform()));
        // Views already in the hierarchy, for example after a rotation, are only moved and never
        // added twice.
        if (!cardView.superview()) {
            view()->addSubview(cardImgViews[k]);
        }
        // Every card is hidden again and shown on its turn, so a rotation or a switch back from
        // the carousel deals the grid in afresh.
        dealIn(k, cardView);
    }
}

void ShuffledDeckViewController::styleGridCard(ui::ImageView& cardView, bool reversedFace) {
    // Every grid card gets rounded corners; the shadow below is added only when the shadow setting
    // is on.
    cardView.layer().cornerRadius = 4;
    cardView.setClipsToBounds(true);
    if (!UserDefaults::getTarotCardShadowEffect()) {
        return;
    }
    const bool pad = DrawingScreens::isPad();
    ui::Layer& layer = cardView.layer();
    layer.shadowColor = ui::Color::blackColor();
    layer.shadowOffset = pad ? ui::Size{3, 1.5} : ui::Size{2, 1};
    if (reversedFace) {
        // Under half a turn the offset would throw the shadow up and to the left. Negating it, for
        // example (3, 1.5) becoming (-3, -1.5) on iPad, keeps the shadow falling down and to the
        // right on screen.
        layer.shadowOffset = {-layer.shadowOffset.width, -layer.shadowOffset.height};
    }
    layer.shadowOpacity = pad ? 0.5 : 0.4;
    layer.shadowRadius = pad ? 1.5 : 1;
    layer.masksToBounds = false;
}

void ShuffledDeckViewController::dealIn(std::size_t index, ui::View& cardView) {
    if (!animatedDeck) {
        cardView.setHidden(false);
        return;
    }
    cardView.setHidden(true);
    std::weak_ptr<ui::View> weakCard = cardView.weak_from_this();
    // Card k appears k * dealStep seconds later, with card 0 shown at once. The timer holds the
    // card weakly, so a view removed in the meantime is left alone.
    foundation::Timer::scheduledTimer(static_cast<double>(index) * dealStep, foundation::TimerRepeats::No,
                                      [weakCard] {
                                          if (auto card = weakCard.lock()) {
                                              card->setHidden(false);
                                          }
                                      });
}

void ShuffledDeckViewController::showFace(ui::ImageView& cardView, const TarotCard& card) {
    const auto path = card.picturePath();
    cardView.setImage(path.empty() ? nullptr : ui::Image::fromFile(path));
    cardView.setTransform(turned(card.reversed));
    // Tag 0 marks the view as face up, so later taps, redeals and the catch-up loop in
    // createDeckSpreadView all skip it.
    cardView.setTag(0);
}

void ShuffledDeckViewController::cardSelected(ui::ImageView& cardView) {
    // Taps before a template exists, or after the spread is full, do nothing.
    if (complete || !spreadTemplate || cardsSelected.size() >= spreadTemplate->numcards) {
        return;
    }
    const int value = cardView.tag();
    if (value == 0 || drawnAlready(value)) {
        return;
    }
    // The signed tag goes to the card factory unchanged. If no card can be made, the place stays
    // face down and nothing is drawn.
    auto card = TarotCard::initWithCardID(userSpread->deck, value);
    if (!card) {
        return;
    }
    showFace(cardView, *card);
    if (UserDefaults::getTarotCardShadowEffect()) {
        styleGridCard(cardView, false);
    }
    addDrawnCard(std::move(card));
}

void ShuffledDeckViewController::redealGrid() {
    for (std::size_t k = 0; k < cardImgViews.size(); ++k) {
        ui::ImageView& cardView = *cardImgViews[k];
        // Face-up cards keep their place and face. Every other view takes the card now at its own
        // pile position and is dealt in again; for example, after a reshuffle, place 5 shows
        // whatever the pile holds at index 5.
        if (cardView.tag() == 0) {
            continue;
        }
        cardView.setTag(cardDeck->getCardIDatIndex(k).value_or(0));
        dealIn(k, cardView);
    }
}

void ShuffledDeckViewController::setUpCarousel() {
    carouselMode = true;
    // The carousel, its shuffle and the table cloth are made once per screen. Later calls, such as
    // a switch back from the grid, reuse the carousel with the pile as it stands then.
    if (!carouselCreated) {
        shuffle();
        chooseCardBack();
        if (userSpread && userSpread->deck) {
            TarotTableCloth::layTheTableCloth(*view(), *userSpread->deck);
        }
        // On iPad the carousel takes a fixed frame below the bar; elsewhere it fills the view's
        // frame.
        const ui::Rect frame = DrawingScreens::isPad() ? ui::Rect{0, 44, 703, 680} : view()->frame();
        carousel = std::make_shared<ui::CarouselView>(ui::Rect{0, frame.y(), frame.width(), frame.height()});
        carousel->setName("carousel");
        carousel->setType(ui::CarouselType::CoverFlow2);
        carousel->setDecelerationRate(0.99);
        cardViews.clear();
        auto self = std::dynamic_pointer_cast<ShuffledDeckViewController>(shared_from_this());
        carousel->setDataSource(self);
        carousel->setDelegate(self);
        carouselCreated = true;
    }
    cardDeck = &CardPile::getInstance();
    refreshCarouselItems();
    // Added on every call because switchToGrid removes it from the view.
    view()->addSubview(carousel);
    carousel->reloadData();
}

void ShuffledDeckViewController::refreshCarouselItems() {
    // Carousel index i stands for pile position carouselItems[i]. Positions with no card, or with
    // a card already drawn, are left out, so with 2 of 78 drawn the carousel holds 76 items.
    carouselItems.clear();
    for (std::size_t position = 0; position < CardPile::pileSize; ++position) {
        const auto id = cardDeck->getCardIDatIndex(position);
        if (id && !drawnAlready(*id)) {
            carouselItems.push_back(position);
        }
    }
}

std::shared_ptr<ui::View> ShuffledDeckViewController::viewForItemAtIndex(ui::CarouselView&, std::size_t index,
                                                                         std::shared_ptr<ui::View> reusing) {
    auto item = std::dynamic_pointer_cast<ui::ImageView>(reusing);
    if (!item) {
        const ui::Size size = DrawingScreens::isPad() ? ui::Size{278, 450} : ui::Size{154.5, 250};
        item = std::make_shared<ui::ImageView>(ui::Rect{0, 0, size.width, size.height});
        item->setContentMode(ui::ContentMode::ScaleAspectFit);
        item->layer().cornerRadius = 8;
        item->setClipsToBounds(true);
    }
    // Every item shows the card back; a drawn card's face appears only among the small cards.
    item->setImage(cardBack);
    item->setName("carouselCard" + std::to_string(index));
    return item;
}

double ShuffledDeckViewController::carouselValueForOption(ui::CarouselView&, ui::CarouselOption option,
                                                          double value) {
    // Styling comes from the shared carousel look, with wrapping ends.
    return CardCarouselLook::valueForOption(option, value, CardCarouselLook::Ends::Wrap);
}

void ShuffledDeckViewController::carouselDidSelectItemAtIndex(ui::CarouselView&, std::size_t index) {
    // The carousel centres the item after telling us; drawing reloads it, so draw once it settles.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The weak pointer lets the screen go away before the posted draw runs.
    foundation::RunLoop::main().post([weak, index] {
        if (auto self = std::dynamic_pointer_cast<ShuffledDeckViewController>(weak.lock())) {
            self->drawFromCarousel(index);
        }
    });
}

void ShuffledDeckViewController::drawFromCarousel(std::size_t index) {
    if (complete || !spreadTemplate || cardsSelected.size() >= spreadTemplate->numcards ||
        index >= carouselItems.size()) {
        return;
    }
    const auto id = cardDeck->getCardIDatIndex(carouselItems[index]);
    if (!id || drawnAlready(*id)) {
        return;
    }
    auto card = TarotCard::initWithCardID(userSpread->deck, *id);
    if (!card) {
        return;
    }
    // The drawn item leaves the carousel at once, so on reload the indexes after it move down by
    // one.
    carouselItems.erase(carouselItems.begin() + static_cast<long>(index));
    carousel->reloadData();
    showSmallCard(*card);
    addDrawnCard(std::move(card));
}

ui::Rect ShuffledDeckViewController::smallCardFrame(std::size_t k) {
    // Rows of six, filling from the top edge and the bottom edge inwards, so every card stays on
    // screen whatever the template's size.
    const bool pad = DrawingScreens::isPad();
    const ui::Size size = pad ? ui::Size{100, 161.8} : ui::Size{53, 85};
    const double height = view()->bounds().height();
    const std::size_t column = k % 6;
    const std::size_t row = k / 6;
    // On iPad, six cards 100 wide and seven gaps of 14.714286 fill 703 points. The phone packs six
    // cards 53 wide starting from x 0.
    const double x = pad ? column * 100 + (column + 1) * 14.714286 : column * 53.0;
    const double inwards = static_cast<double>(row / 2) * size.height;
    // Even rows fill down from the top and odd rows fill up from the bottom. For example, card 7
    // sits in row 1 on the bottom edge, and card 12 sits in row 2, one card height below the top.
    const double y = row % 2 == 0 ? inwards : height - size.height - inwards;
    return {x, y, size.width, size.height};
}

void ShuffledDeckViewController::showSmallCard(const TarotCard& card) {
    // The place is the count before this card is added, so the first drawn card gets place 0.
    auto small = std::make_shared<ui::ImageView>(smallCardFrame(cardViews.size()));
    small->setName("drawnCard" + std::to_string(cardViews.size()));
    const auto path = card.picturePath();
    small->setImage(path.empty() ? nullptr : ui::Image::fromFile(path));
    small->setContentMode(ui::ContentMode::ScaleAspectFit);
    small->setTransform(turned(card.reversed));
    view()->addSubview(small);
    cardViews.push_back(small);
}

void ShuffledDeckViewController::addDrawnCard(std::shared_ptr<TarotCard> card) {
    // Every draw, from the grid or the carousel, comes through here, so completion is checked
    // after each card.
    cardsSelected.push_back(std::move(card));
    checkCompletion();
}

void ShuffledDeckViewController::checkCompletion() {
    if (complete || !spreadTemplate || cardsSelected.size() < spreadTemplate->numcards) {
        return;
    }
    // Set first, so taps and carousel draws after the last card find the spread complete.
    complete = true;
    TarotUserStats::logCards(cardsSelected);
    // The spread takes the cards in the order they were drawn and is saved before its saved object
    // is read below.
    userSpread->cards = cardsSelected;
    userSpread->saveTofile();
    // A spread drawn for a reading is submitted through the store link when a submitter is set;
    // otherwise this step is skipped.
    if (forReading && userSpread->savedObject) {
        if (const auto submit = SpreadStoreLinks::current().submitSpread) {
            submit(userSpread->savedObject, forReading);
        }
    }
    // Templates with numerType 1 or 4 also make forecasts from the saved spread.
    if ((spreadTemplate->numerType == 1 || spreadTemplate->numerType == 4) && userSpread->savedObject) {
        Forecaster::createForecastsFromSpread(TarotSpreads::forecastSpread(*userSpread->savedObject));
    }
    auto spread = userSpread;
    performSegue("toSpreadView", spread);
    // The iPad master listens for this, drops its observers and moves on to the spread master.
    if (DrawingScreens::isPad()) {
        foundation::NotificationCenter::defaultCenter().post(cardsSelectedNotification, spread);
    }
}

void ShuffledDeckViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) {
    SpreadRouting::handOver(segue, sender);
    const auto screen = std::dynamic_pointer_cast<SpreadViewController>(segue.destinationViewController());
    const auto navigation = navigationController();
    if (!forReading || !screen || !navigation) {
        return;
    }
    // The reading's conversation, below the picker, is where the client goes back to.
    const auto& stack = navigation->viewControllers();
    // If the picker is at the root of the stack, or not in it, no return screen is set.
    const auto self = std::ranges::find(stack, shared_from_this());
    if (self != stack.begin() && self != stack.end()) {
        screen->returnScreen = *(self - 1);
    }
}

void ShuffledDeckViewController::motionShakeEnded() {
    showOptions(true);
}

void ShuffledDeckViewController::showOptions(bool fromShake) {
    // Only one options alert at a time: a second shake, or a Shuffle press while the alert shows,
    // is ignored.
    if (optionsAlert && optionsAlert->isVisible()) {
        return;
    }
    std::vector<std::string> buttons;
    if (fromShake) {
        buttons.push_back("Cancel Reading");
    }
    // The deck is shuffled only before the first card is drawn: offered then only.
    if (cardsSelected.empty()) {
        buttons.push_back("Shuffle Deck");
    }
    buttons.push_back("User Guide");
    // Only the picker not currently in use is offered.
    buttons.push_back(carouselMode ? "Grid Picker" : "Carousel Picker");
    // Like shuffling, the reversal switch is offered only before the first draw, because saving it
    // resets the pile.
    if (cardsSelected.empty()) {
        buttons.push_back(UserDefaults::getTarotReversedCards() ? "Reversed Cards (Switch OFF)"
                                                                : "Reversed Cards (Switch ON)");
    }
    // Continue matches no branch in optionChosen, so choosing it only closes the alert.
    optionsAlert = std::make_shared<ui::AlertView>(
        "Card Picker Options",
        "Changing the Card Picker method, or re-shuffling, will not lose any cards already drawn",
        std::dynamic_pointer_cast<ShuffledDeckViewController>(shared_from_this()), "Continue", buttons);
    optionsAlert->show();
}

void ShuffledDeckViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) {
    // The choice is dispatched by title, so the titles here must match those in showOptions
    // exactly.
    optionChosen(alert.buttonTitleAtIndex(buttonIndex));
}

void ShuffledDeckViewController::optionChosen(const std::string& title) {
    // Each branch re-checks the state the button was offered under, because the alert may be
    // answered after that state has changed.
    if (title == "Cancel Reading") {
        if (auto navigation = navigationController()) {
            // The bar is shown again before leaving, because this screen hid it.
            navigation->setNavigationBarHidden(false, true);
        }
        SpreadNavigation::returnToTarotMenu(*this, 0);
    } else if (title == "Shuffle Deck" && cardsSelected.empty()) {
        shuffle();
        // Shuffling is only allowed with no card drawn, so every place in the grid is redealt.
        redealGrid();
        if (carouselMode) {
            refreshCarouselItems();
            carousel->reloadData();
        }
    } else if (title == "Grid Picker" && carouselMode) {
        switchToGrid();
    } else if (title == "Carousel Picker" && !carouselMode) {
        switchToCarousel();
    } else if (title == "Reversed Cards (Switch ON)" && cardsSelected.empty()) {
        setReversedCards(true);
    } else if (title == "Reversed Cards (Switch OFF)" && cardsSelected.empty()) {
        setReversedCards(false);
    } else if (title == "User Guide") {
        HelpPopUpViewController::presentPageHelper("CardPicker", true, *this);
    }
}

void ShuffledDeckViewController::switchToGrid() {
    // The small drawn cards belong to the carousel view. In the grid, createDeckSpreadView shows
    // drawn cards face up in their places instead.
    carousel->removeFromSuperview();
    for (const auto& small : cardViews) {
        small->removeFromSuperview();
    }
    cardViews.clear();
    carouselMode = false;
    UserDefaults::saveCarouselCardPicking(false);
    createDeckSpreadView(interfaceOrientation());
}

void ShuffledDeckViewController::switchToCarousel() {
    for (const auto& cardView : cardImgViews) {
        cardView->removeFromSuperview();
    }
    UserDefaults::saveCarouselCardPicking(true);
    setUpCarousel();
    // cardViews holds no small cards at this point, so every drawn card is laid again from place 0
    // onwards.
    for (const auto& card : cardsSelected) {
        showSmallCard(*card);
    }
}

void ShuffledDeckViewController::setReversedCards(bool on) {
    // Saving the setting resets the shared pile; the face-down cards follow the new pile.
    UserDefaults::saveTarotReversedCards(on);
    // Fetched again so that cardDeck refers to the pile as it stands after the save.
    cardDeck = &CardPile::getInstance();
    if (carouselMode) {
        // In carousel mode only the carousel's list is rebuilt; the grid views keep their tags
        // until the next redeal.
        refreshCarouselItems();
        view()->addSubview(carousel);
        carousel->reloadData();
        return;
    }
    redealGrid();
}
