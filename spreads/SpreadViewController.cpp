/*
 * Draws a user spread's cards, position labels and numerology buttons where its template's layout
 * places them for the device and orientation. displaySpread prepares one Pass (layout blocks,
 * preferences, table cloth, title). It then places or hides the card, label and button for each
 * position, restacks the card views by their layout Z, and adds the background once. Views from
 * earlier drawings stay in per-position vectors and are moved, shown or hidden. The exception is
 * card views the layout turns, which are made anew. The template is loaded lazily by
 * getSpreadLayoutDictionary.
 */
#include "spreads/SpreadViewController.h"

#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotTableCloth.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "spreads/SpreadLayoutHelper.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/UserSpread.h"

namespace {

// Puts `item` at `position` of a list that grows one position at a time.
template <typename View>
int store(std::vector<std::shared_ptr<View>>& list, std::size_t position, std::shared_ptr<View> item) {
    // An index inside the list replaces that slot; otherwise the item is appended, e.g. a list of
    // 2 gives index 2. The returned index is used as the view's tag.
    if (position < list.size()) {
        list[position] = std::move(item);
        return static_cast<int>(position);
    }
    list.push_back(std::move(item));
    return static_cast<int>(list.size() - 1);
}

template <typename View> void hideAt(const std::vector<std::shared_ptr<View>>& list, std::size_t position) {
    // A position never drawn has no view here, so there is nothing to hide.
    if (position < list.size()) {
        list[position]->setHidden(true);
    }
}

// Moves a view kept from an earlier drawing to `frame` and shows it.
void moveTo(ui::View& view, const ui::Rect& frame) {
    view.setFrame(frame);
    view.setHidden(false);
}

} // namespace

std::optional<SpreadLayout> SpreadViewController::getSpreadLayoutDictionary() const {
    // The template is cached in the mutable member, so a const query such as
    // supportedInterfaceOrientations may be the first to load it. A failed load leaves it null and
    // is tried again at the next call.
    if (!spreadTemplate && userSpread) {
        spreadTemplate = SpreadTemplate::initWithDeck(userSpread->type, userSpread->deck);
    }
    if (!spreadTemplate) {
        return std::nullopt;
    }
    return SpreadLayout::parse(spreadTemplate->layout);
}

bool SpreadViewController::spreadSupportsView(const std::string& orientationKey) const {
    const std::optional<SpreadLayout> layout = getSpreadLayoutDictionary();
    return layout && layout->supportsView(SpreadLayoutHelper::getDeviceTypeKey(), orientationKey);
}

void SpreadViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    displaySpread(interfaceOrientation());
}

unsigned SpreadViewController::supportedInterfaceOrientations() const {
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad) {
        return ui::OrientationMaskLandscape;
    }
    return spreadSupportsView("Landscape") ? ui::OrientationMaskAllButUpsideDown
                                           : ui::OrientationMaskPortrait;
}

void SpreadViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double duration) {
    ui::ViewController::willRotateToInterfaceOrientation(to, duration);
    displaySpread(to);
}

void SpreadViewController::displaySpread(ui::InterfaceOrientation orientation) {
    // Read before anything is drawn: views left by an earlier drawing mean this pass moves them
    // rather than making new ones.
    const bool reuse = !cardImageViews.empty();
    const std::optional<SpreadLayout> layout = getSpreadLayoutDictionary();
    // Without a parsable layout or a spread, nothing is drawn and earlier views stay as they were.
    if (!layout || !userSpread) {
        return;
    }
    const std::string device = SpreadLayoutHelper::getDeviceTypeKey();
    const std::string key = orientationKey(*layout, device, orientation);
    const Pass pass = prepareDrawing(*layout, device, key, reuse);

    SpreadLayoutRenderer::ZStack stack;
    for (std::size_t position = 0; position < userSpread->cards.size(); ++position) {
        // A position without a frame in this orientation's card block hides its card, label and
        // button and gets no Z entry.
        if (!pass.cards.frameAt(position)) {
            hidePosition(position);
            continue;
        }
        placeCard(pass, position, stack);
        placeLabel(pass, position);
        placeNumerologyButton(pass, position);
    }
    ui::View& screen = *view();
    SpreadLayoutRenderer::restack(screen, stack);
    // The background is made once, for the orientation of the first drawing.
    if (backgroundImageView) {
        // Later drawings only push the kept background behind every view added since.
        screen.sendSubviewToBack(*backgroundImageView);
    } else if (const auto background = layout->background(device, key)) {
        backgroundImageView = SpreadLayoutRenderer::addBackground(screen, *background);
    }
}

SpreadViewController::Pass SpreadViewController::prepareDrawing(const SpreadLayout& layout,
                                                                const std::string& device,
                                                                const std::string& key, bool reuse) {
    const bool labelsOn = UserDefaults::getTarotSpreadPositionLabel();
    Pass pass{layout.cards(device, key),
              layout.labels(device, key),
              layout.positionNames(),
              std::nullopt,
              ui::Color::blackColor(),
              false,
              UserDefaults::getTarotCardShadowEffect(),
              reuse};
    // Labels need the preference on and a label block of non-zero width: with the preference on
    // and width 0, every label is hidden.
    pass.labelsDrawn = labelsOn && pass.labels.width != 0;
    // Numerology buttons follow the label switch alone: the label width plays no part.
    if (labelsOn && spreadTemplate->numerType != 0) {
        pass.numerology = layout.numerology(device, key);
    }
    if (auto navigation = navigationController()) {
        navigation->setTitle(spreadTemplate->title);
    }
    if (userSpread->deck) {
        // The colour the cloth returns becomes the label text colour; without a deck, labels stay
        // black.
        pass.textColour = TarotTableCloth::layTheTableCloth(*view(), *userSpread->deck);
    }
    return pass;
}

std::string SpreadViewController::orientationKey(const SpreadLayout& layout, const std::string& device,
                                                 ui::InterfaceOrientation orientation) const {
    const std::string key = SpreadLayout::orientationKey(orientation);
    // Only phones fall back: a phone turned to landscape, with a layout listing only Portrait,
    // draws the portrait entries. Other devices use the key as it is.
    if (ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Phone && !layout.supportsView(device, key)) {
        return "Portrait";
    }
    return key;
}

void SpreadViewController::placeCard(const Pass& pass, std::size_t position,
                                     SpreadLayoutRenderer::ZStack& stack) {
    const SpreadLayout::Coordinate& place = pass.cards.coordinates[position];
    const ui::Rect frame = *pass.cards.frameAt(position);
    const std::shared_ptr<TarotCard>& card = userSpread->cards[position];
    const bool reversed = card && card->reversed;
    ui::View& screen = *view();
    std::shared_ptr<ui::ImageView> cardView;
    // Unturned cards keep their views; turned ones are made anew.
    if (pass.reuse && place.R == 0 && position < cardImageViews.size()) {
        cardView = cardImageViews[position];
        const bool unchanged = cardView->center() == frame.center() &&
                               cardView->bounds().size == frame.size &&
                               cardView->transform() == SpreadLayoutRenderer::cardRotation(0, reversed) &&
                               !cardView->isHidden() && cardView->superview().get() == &screen;
        // A view that differs is taken off the screen and added back through putAtBack, as a new
        // view would be.
        if (!unchanged) {
            cardView->removeFromSuperview();
            moveTo(*cardView, frame);
            // A view last drawn turned for another orientation must not keep that turn.
            SpreadLayoutRenderer::turnCardView(*cardView, 0, reversed);
            SpreadLayoutRenderer::putAtBack(screen, cardView);
        }
    } else {
        cardView = makeCard(pass, position);
    }
    // Only cards whose place has a Z take part in the restack; the others stay where putAtBack put
    // them.
    if (place.Z) {
        stack[*place.Z] = cardView;
    }
}

std::shared_ptr<ui::ImageView> SpreadViewController::makeCard(const Pass& pass, std::size_t position) {
    const SpreadLayout::Coordinate& place = pass.cards.coordinates[position];
    const std::shared_ptr<TarotCard>& card = userSpread->cards[position];
    // The picture's name comes from the deck's database: only a file inside the deck directory.
    const std::filesystem::path picture = card ? card->picturePath() : std::filesystem::path();
    // A null card or a card without a picture path gets a view with no image.
    auto cardView = SpreadLayoutRenderer::makeCardView(
        *pass.cards.frameAt(position), picture.empty() ? nullptr : ui::Image::fromFile(picture), place.R,
        card && card->reversed, pass.shadow);
    cardView->setUserInteractionEnabled(true);
    // The tap holds the controller weakly, so a card view does not keep the screen alive, and a
    // tap after it is gone does nothing.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    cardView->addGestureRecognizer(
        ui::GestureRecognizer::make(ui::GestureKind::Tap, [weakSelf](ui::GestureRecognizer& tap) {
            if (auto self = weakSelf.lock()) {
                static_cast<SpreadViewController&>(*self).cardSelected(tap);
            }
        }));
    // A view already in this slot, such as a turned card being redrawn, is taken off the screen
    // before its slot is replaced.
    if (position < cardImageViews.size()) {
        cardImageViews[position]->removeFromSuperview();
    }
    cardView->setTag(store(cardImageViews, position, cardView));
    SpreadLayoutRenderer::putAtBack(*view(), cardView);
    return cardView;
}

void SpreadViewController::placeLabel(const Pass& pass, std::size_t position) {
    const std::optional<ui::Rect> frame = pass.labels.frameAt(position);
    // A label needs labels drawn, a frame and a name for the position; otherwise an earlier label
    // there is hidden.
    if (!pass.labelsDrawn || !frame || position >= pass.names.size()) {
        hideAt(cardLabels, position);
        return;
    }
    const unsigned R = pass.labels.coordinates[position].R;
    // A kept label keeps the text, font and colour it was made with; only its frame, visibility
    // and turn change.
    if (position < cardLabels.size()) {
        moveTo(*cardLabels[position], *frame);
        // Each orientation's entry carries its own turn.
        cardLabels[position]->setTransform(SpreadLayoutRenderer::rotation(R));
        return;
    }
    auto label = SpreadLayoutRenderer::makePositionLabel(*frame, pass.names[position], pass.labels.fontsize,
                                                         pass.textColour, R);
    store(cardLabels, position, label);
    SpreadLayoutRenderer::putAtBack(*view(), label);
}

void SpreadViewController::placeNumerologyButton(const Pass& pass, std::size_t position) {
    const std::optional<std::vector<std::string>>& entries = userSpread->numerology;
    const std::optional<ui::Rect> frame = pass.numerology ? pass.numerology->frameAt(position) : std::nullopt;
    // A button needs a numerology block, a frame for the position and an entry of the spread's
    // numerology for it.
    if (!frame || !entries || position >= entries->size()) {
        hideAt(numerologyButtons, position);
        return;
    }
    // A kept button keeps its title and font; only its frame and visibility change.
    if (position < numerologyButtons.size()) {
        moveTo(*numerologyButtons[position], *frame);
        return;
    }
    auto button = makeNumerologyButton(pass, *frame, (*entries)[position]);
    button->setTag(store(numerologyButtons, position, button));
    SpreadLayoutRenderer::putAtBack(*view(), button);
}

std::shared_ptr<ui::Button>
SpreadViewController::makeNumerologyButton(const Pass& pass, const ui::Rect& frame, std::string title) {
    auto button = ui::Button::make(ui::ButtonType::System, frame);
    button->setTitleColor(ui::Color::blackColor());
    // pass.numerology is set here, since placeNumerologyButton only calls this with a frame taken
    // from it.
    button->setFont(ui::Font::system(pass.numerology->fontsize));
    button->setTitle(std::move(title));
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // Held weakly, as the card taps are.
    button->addAction(ui::ControlEvent::TouchUpInside, [weakSelf](ui::Control& sender) {
        if (auto self = weakSelf.lock()) {
            static_cast<SpreadViewController&>(*self).numerologySelected(sender);
        }
    });
    return button;
}

void SpreadViewController::hidePosition(std::size_t position) {
    hideAt(cardImageViews, position);
    hideAt(cardLabels, position);
    hideAt(numerologyButtons, position);
}
