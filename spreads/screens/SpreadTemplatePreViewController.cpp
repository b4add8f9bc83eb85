/*
 * Draws a spread template before any cards are drawn. The layout text is parsed, the template's
 * deck lays its table cloth and gives the label colour, and one face-down card back is placed at
 * each card coordinate for this device and orientation. A position name is added where the label
 * block allows it. Cards are then restacked by their Z values, and the layout's background is
 * added. The drawing happens only in viewDidLoad, so the template must be set before the view
 * loads, and a later change or rotation is not drawn again.
 */
#include "spreads/screens/SpreadTemplatePreViewController.h"

#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotTableCloth.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "spreads/SpreadLayout.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/screens/SpreadLayoutHelper.h"
#include "spreads/screens/SpreadLayoutRenderer.h"

void SpreadTemplatePreViewController::viewDidLoad() {
    displaySpread(interfaceOrientation());
}

void SpreadTemplatePreViewController::displaySpread(ui::InterfaceOrientation orientation) {
    if (!template_) {
        return;
    }
    // Layout text that does not parse leaves the view empty.
    const std::optional<SpreadLayout> layout = SpreadLayout::parse(template_->layout);
    if (!layout) {
        return;
    }
    ui::View& screen = *view();
    // The card, label and background blocks are chosen by device key and orientation key.
    const std::string device = SpreadLayoutHelper::getDeviceTypeKey();
    const std::string key = SpreadLayout::orientationKey(orientation);
    const bool shadow = UserDefaults::getTarotCardShadowEffect();
    // With no deck, no cloth is laid and the labels are black.
    const ui::Color textColour = template_->deck ? TarotTableCloth::layTheTableCloth(screen, *template_->deck)
                                                 : ui::Color::blackColor();

    const SpreadLayout::Block cards = layout->cards(device, key);
    const SpreadLayout::Block labels = layout->labels(device, key);
    const std::vector<std::string> names = layout->positionNames();
    const std::shared_ptr<ui::Image> back = SpreadLayoutRenderer::cardBackPicture(template_->deck.get());
    SpreadLayoutRenderer::ZStack stack;
    for (std::size_t index = 0; index < cards.coordinates.size(); ++index) {
        const SpreadLayout::Coordinate& place = cards.coordinates[index];
        // Every place gets the same back picture, turned by the place's R value, face down, with
        // the shadow taken from the setting.
        auto card = SpreadLayoutRenderer::makeCardView(*cards.frameAt(index), back, place.R, false, shadow);
        SpreadLayoutRenderer::putAtBack(screen, card);
        // Cards with a Z value are collected by that value for restack after the loop; a repeated
        // Z keeps the later card.
        if (place.Z) {
            stack[*place.Z] = card;
        }
        const std::optional<ui::Rect> labelFrame = labels.frameAt(index);
        // A label needs a label block of nonzero width, a frame at this index, and a position
        // name.
        if (labels.width == 0 || !labelFrame || index >= names.size()) {
            continue;
        }
        SpreadLayoutRenderer::putAtBack(
            screen, SpreadLayoutRenderer::makePositionLabel(*labelFrame, names[index], labels.fontsize,
                                                            textColour, labels.coordinates[index].R));
    }
    SpreadLayoutRenderer::restack(screen, stack);
    // The background is optional; a layout without one simply has none.
    if (const auto background = layout->background(device, key)) {
        SpreadLayoutRenderer::addBackground(screen, *background);
    }
}
