/*
 * Builds the views of a drawn spread: card views whose corner radius, shadow offset and rotation
 * are derived from the card's height, its layout turn R and its reversal; word-wrapped position
 * labels; and the card-back picture chosen for a deck. Callers create the elements, then move them
 * beneath the screen's existing subviews. restack orders the cards by stacking number, and
 * addBackground sends the layout picture to the very back. Each of these calls moves a view to the
 * back, so the last one called ends lowest.
 */
#include "spreads/screens/SpreadLayoutRenderer.h"

#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <numbers>

namespace {
constexpr double shadowOpacity = 0.8;
constexpr double shadowRadius = 3;

// Empty when no back is stored for the deck's choices product, when no back of the deck carries
// that name, or when its path comes back empty; the caller then falls back to the default back.
std::shared_ptr<ui::Image> chosenCardBack(const TarotDeck& deck) {
    const std::optional<std::string> chosen = UserDefaults::getCardBack(deck.choicesProductID());
    if (!chosen) {
        return nullptr;
    }
    const auto back = std::ranges::find(deck.cardBacks, *chosen, &TarotCardBack::name);
    if (back == deck.cardBacks.end()) {
        return nullptr;
    }
    // The file name comes from the deck's database: only a file inside the deck directory.
    const std::filesystem::path path = deck.existingPicturePath(back->filename);
    return path.empty() ? nullptr : ui::Image::fromFile(path);
}
} // namespace

double SpreadLayoutRenderer::cornerRadius(unsigned cardHeight) {
    // Integer division drops the remainder: a 250-point card gets 2 + 2·2 = 6, and a 99-point card
    // gets 2.
    return 2 + 2 * (cardHeight / 100);
}

unsigned SpreadLayoutRenderer::effectiveAngle(unsigned R, bool reversed) {
    // Half a turn is added modulo 360: R 270 reversed gives 450 % 360 = 90, and R 0 reversed gives
    // 180.
    return reversed ? (R + 180) % 360 : R;
}

ui::Size SpreadLayoutRenderer::shadowOffset(unsigned effectiveAngle) {
    // Only exact quarter turns get their own offset; 0 and every other angle take {3, 2}. Each
    // pair is the lower-right offset as seen from inside the turned card: a card shown at 180 uses
    // {-3, -2}, which half a turn brings back to the lower right.
    switch (effectiveAngle) {
    case 90:
        return {3, -2};
    case 180:
        return {-3, -2};
    case 270:
        return {-3, 2};
    default:
        return {3, 2};
    }
}

ui::Transform SpreadLayoutRenderer::rotation(unsigned degrees) {
    // Whole turns return the exact identity rather than a rotation by a multiple of 2π, whose sine
    // and cosine would carry rounding residue.
    if (degrees % 360 == 0) {
        return ui::Transform::identity();
    }
    // Degrees to radians: 90 becomes π/2.
    return ui::Transform::rotation(degrees / 180.0 * std::numbers::pi);
}

std::shared_ptr<ui::ImageView> SpreadLayoutRenderer::makeCardView(const ui::Rect& frame,
                                                                  std::shared_ptr<ui::Image> picture,
                                                                  unsigned R, bool reversed, bool shadow) {
    // The frame is given before any turn, so it describes the unturned card and the later rotation
    // happens about its centre.
    auto card = std::make_shared<ui::ImageView>(frame);
    card->setImage(std::move(picture));
    card->setAutoresizingMask(ui::AutoresizingNone);
    ui::Layer& layer = card->layer();
    // The height is truncated to whole points before the radius is derived from it.
    layer.cornerRadius = cornerRadius(static_cast<unsigned>(frame.height()));
    layer.masksToBounds = true;
    if (shadow) {
        layer.shadowColor = ui::Color::blackColor();
        layer.shadowOpacity = shadowOpacity;
        layer.shadowRadius = shadowRadius;
        // A clipped layer would cut its own shadow away.
        layer.masksToBounds = false;
    }
    // Turning last sets the transform and the shadow offset together, through the same path used
    // to re-turn an existing card.
    turnCardView(*card, R, reversed);
    return card;
}

void SpreadLayoutRenderer::turnCardView(ui::View& card, unsigned R, bool reversed) {
    card.setTransform(cardRotation(R, reversed));
    card.layer().shadowOffset = shadowOffset(effectiveAngle(R, reversed));
}

std::shared_ptr<ui::Label> SpreadLayoutRenderer::makePositionLabel(const ui::Rect& frame, std::string text,
                                                                   unsigned fontsize, const ui::Color& colour,
                                                                   unsigned R) {
    auto label = std::make_shared<ui::Label>(frame, std::move(text));
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::system(fontsize));
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    // Zero lines lets the label use as many lines as the text needs.
    label->setNumberOfLines(0);
    // A layout scaled down to leave room for the bars rounds its sizes down: the name shrinks a
    // little rather than lose a line.
    label->setAdjustsFontSizeToFitWidth(true);
    // The font may shrink to three quarters of fontsize, for example from 16 points down to 12.
    label->setMinimumScaleFactor(0.75);
    label->setTransform(rotation(R));
    return label;
}

std::shared_ptr<ui::Image> SpreadLayoutRenderer::cardBackPicture(const TarotDeck* deck) {
    // A null deck, or no usable chosen back, falls through to the bundled default picture.
    std::shared_ptr<ui::Image> back = deck ? chosenCardBack(*deck) : nullptr;
    return back ? back : ui::Image::named("verso.png");
}

void SpreadLayoutRenderer::putAtBack(ui::View& screen, const std::shared_ptr<ui::View>& view) {
    // The view is first added on top, then moved under every sibling.
    screen.addSubview(view);
    screen.sendSubviewToBack(*view);
}

void SpreadLayoutRenderer::restack(ui::View& screen, const ZStack& stack) {
    const ui::View* below = nullptr;
    // The map iterates in ascending stacking number: the lowest goes to the very back, and each
    // next card is inserted directly above the one before. For numbers 1, 3 and 7, the order from
    // the back is 1, 3, 7, all still beneath the other subviews.
    for (const auto& [z, view] : stack) {
        if (below) {
            screen.insertSubviewAbove(view, *below);
        } else {
            screen.sendSubviewToBack(*view);
        }
        below = view.get();
    }
}

std::shared_ptr<ui::ImageView>
SpreadLayoutRenderer::addBackground(ui::View& screen, const SpreadLayout::Background& background) {
    // Running restack after this would send its lowest card beneath the background, since restack
    // also starts at the very back.
    auto view = std::make_shared<ui::ImageView>(ui::Image::named(background.image));
    view->setFrame(background.frame);
    putAtBack(screen, view);
    return view;
}
