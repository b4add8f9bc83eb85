#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Transform.h"
#include "spreads/SpreadLayout.h"

#include <map>
#include <memory>
#include <string>

class TarotDeck;
namespace ui {
class Image;
class ImageView;
class Label;
class View;
} // namespace ui

// The drawing steps the spread screen and the template preview share: card views with their
// rounded corners, shadow and turn, position labels, restacking by "Z" and the custom background.
// Every element is put beneath what is already on the screen's view, so the screen's own controls
// stay on top. Stateless; main thread only.
class SpreadLayoutRenderer final {
  public:
    SpreadLayoutRenderer() = delete;

    // Card views by stacking number; of two with the same number, only the last one remembered
    // is restacked.
    using ZStack = std::map<unsigned, std::shared_ptr<ui::View>>;

    // 2 points, plus 2 per whole hundred points of card height.
    static double cornerRadius(unsigned cardHeight);
    // The angle a card shows: its layout turn, half a turn more when it is reversed.
    static unsigned effectiveAngle(unsigned R, bool reversed);
    // The shadow offset for the angle a card shows, so that the shadow always falls to the lower
    // right of the screen.
    static ui::Size shadowOffset(unsigned effectiveAngle);
    static ui::Transform rotation(unsigned degrees);
    static ui::Transform cardRotation(unsigned R, bool reversed) {
        return rotation(effectiveAngle(R, reversed));
    }

    // A card view at `frame` showing `picture` (none: an empty card), with rounded corners and,
    // when `shadow` is on, the shadow of the angle it shows; turned by R and, reversed, by half a
    // turn more.
    static std::shared_ptr<ui::ImageView> makeCardView(const ui::Rect& frame,
                                                       std::shared_ptr<ui::Image> picture, unsigned R,
                                                       bool reversed, bool shadow);
    // Turns an existing card view to R (and half a turn when reversed), its shadow following.
    static void turnCardView(ui::View& card, unsigned R, bool reversed);

    // A position name at `frame`: centred, wrapped over as many lines as it needs, in the regular
    // system font of `fontsize` and `colour` on a clear background, turned by R.
    static std::shared_ptr<ui::Label> makePositionLabel(const ui::Rect& frame, std::string text,
                                                        unsigned fontsize, const ui::Color& colour,
                                                        unsigned R);

    // The picture of the card back chosen for the deck (the first back of the stored name, when
    // its file lies in the deck), else the app's own "verso.png".
    static std::shared_ptr<ui::Image> cardBackPicture(const TarotDeck* deck);

    // Adds `view` to the screen's view beneath everything on it.
    static void putAtBack(ui::View& screen, const std::shared_ptr<ui::View>& view);
    // Moves the cards that carry a stacking number beneath everything else drawn, lowest number
    // at the very back.
    static void restack(ui::View& screen, const ZStack& stack);
    // The layout's own background picture at its frame (an empty view when the resource is
    // missing), put at the back of the screen's view.
    static std::shared_ptr<ui::ImageView> addBackground(ui::View& screen,
                                                        const SpreadLayout::Background& background);
};
