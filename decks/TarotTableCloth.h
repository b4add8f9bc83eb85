#pragma once

#include "platform/ui/Color.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class TarotDeck;
namespace ui {
class Image;
class View;
} // namespace ui

// A table cloth: the background a deck's cards are laid on (a solid colour, "rgb:R,G,B,A", or a
// tiled picture, "file:<name>") and the colour of text over it ("R,G,B,A"). The record is a row of
// a deck's `tablecloths` table; the class functions parse cloth texts and lay cloths behind views.
// Records are plain values; the functions that touch views run on the main thread.
class TarotTableCloth {
  public:
    unsigned clothID = 0; // 0 for a cloth made in this run
    std::string name;
    std::string attributes;
    std::string fontColour;
    std::string directory; // folder of the cloth's picture; empty for a solid cloth made in the editor

    // Red 247, green 247, blue 252: wherever a cloth gives no colour.
    static ui::Color neutralColour();

    // "R,G,B,A" with R, G and B out of 255 and A taken as it stands; the fallback unless there are
    // exactly four parts.
    static ui::Color colourFromRGBAttributes(const std::optional<std::string>& text,
                                             const ui::Color& fallBack);
    static bool clothIsSolidColour(const TarotTableCloth& cloth);
    static std::optional<std::string> getClothImageFilename(const TarotTableCloth& cloth);
    static std::optional<ui::Color> colourOfTableCloth(const TarotTableCloth& cloth);

    // Sets the view's background to the cloth and answers the colour of text over it.
    static ui::Color layTheTableCloth(ui::View& view, const TarotTableCloth& cloth);
    // The same with the deck's chosen cloth (the name stored for its product id).
    static ui::Color layTheTableCloth(ui::View& view, const TarotDeck& deck);

    // A small picture for a list row: the picture of a picture cloth, else the resource
    // "TabelCellImage.png" with a disc of the cloth's colour.
    static std::shared_ptr<ui::Image> createTableCellIconForCloth(const TarotTableCloth& cloth);
    static std::shared_ptr<ui::Image> imageByDrawingCircleOnImage(const ui::Image& image,
                                                                  const ui::Color& colour);
    static std::shared_ptr<ui::Image> pictureIcon(const std::filesystem::path& picture, double width);

    // The texts the savers write: "rgb:R,G,B,A" and "R,G,B,A", each component times 255, truncated.
    static std::string rgbAttributes(const ui::Color& colour);
    static std::string colourText(const ui::Color& colour);

    // The picture of a picture cloth inside its directory; empty when unsafe or not a picture cloth.
    std::filesystem::path picturePath() const;
};
