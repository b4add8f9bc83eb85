/*
 * Turns a table cloth's stored attribute text, either "rgb:r,g,b,a" or "file:<name>", into what
 * screens show. kindAndValue splits off the kind, and colourFromRGBAttributes reads the four
 * parts, answering a fallback when any are missing. layTheTableCloth paints a view's background
 * with the cloth's picture or colour and answers the font colour to use on it; the deck overload
 * first finds the cloth chosen in user defaults by name. Icons for the cloth list are either the
 * cloth's picture scaled to the base icon's width or a disc painted on that base image, and
 * rgbAttributes and colourText write the text the readers parse.
 */
#include "decks/TarotTableCloth.h"

#include "app/UserDefaults.h"
#include "decks/ClothIconPainter.h"
#include "decks/DeckText.h"
#include "decks/TarotDeck.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using foundation::FileManager;

namespace {
// The kind before the first ":" and the value after it (cut at a further ":").
std::pair<std::string, std::optional<std::string>> kindAndValue(const std::string& attributes) {
    const std::vector<std::string> parts = DeckText::components(attributes, ':');
    if (parts.size() < 2) {
        // An attribute text with no ":" gives the whole text as the kind and no value.
        return {parts[0], std::nullopt};
    }
    return {parts[0], parts[1]};
}

unsigned component(double value) {
    const double scaled = value * 255;
    // Zero or negative gives 0, and fractions are cut: 0.5 scales to 127.5 and gives 127.
    return scaled <= 0 ? 0u : static_cast<unsigned>(scaled);
}
} // namespace

ui::Color TarotTableCloth::neutralColour() {
    // The off-white background used whenever no cloth can be laid.
    return ui::Color::rgb(247 / 255.0, 247 / 255.0, 252 / 255.0, 1);
}

ui::Color TarotTableCloth::colourFromRGBAttributes(const std::optional<std::string>& text,
                                                   const ui::Color& fallBack) {
    if (!text) {
        return fallBack;
    }
    const std::vector<std::string> parts = DeckText::components(*text, ',');
    // Only exactly four parts are read, e.g. "10,20,30,1"; three or five give the fallback.
    if (parts.size() != 4) {
        return fallBack;
    }
    // A part that does not start with a number counts 0, as the stored texts were always read.
    const auto integer = [](const std::string& part) {
        // "128" gives 128 / 255, about 0.502.
        return std::strtol(part.c_str(), nullptr, 10) / 255.0;
    };
    return ui::Color::rgb(integer(parts[0]), integer(parts[1]), integer(parts[2]),
                          std::strtod(parts[3].c_str(), nullptr));
}

bool TarotTableCloth::clothIsSolidColour(const TarotTableCloth& cloth) {
    return kindAndValue(cloth.attributes).first == "rgb";
}

std::optional<std::string> TarotTableCloth::getClothImageFilename(const TarotTableCloth& cloth) {
    auto [kind, value] = kindAndValue(cloth.attributes);
    return kind == "file" ? value : std::nullopt;
}

std::optional<ui::Color> TarotTableCloth::colourOfTableCloth(const TarotTableCloth& cloth) {
    auto [kind, value] = kindAndValue(cloth.attributes);
    // Checks the four parts here so that a malformed rgb value answers nothing rather than the
    // fallback colour.
    if (kind != "rgb" || !value || DeckText::components(*value, ',').size() != 4) {
        return std::nullopt;
    }
    return colourFromRGBAttributes(value, ui::Color());
}

std::filesystem::path TarotTableCloth::picturePath() const {
    const std::optional<std::string> file = getClothImageFilename(*this);
    if (!file || directory.empty()) {
        return {};
    }
    // A file name that childPath refuses gives an empty path, which callers treat as no picture.
    return FileManager::childPath(directory, *file).value_or(std::filesystem::path());
}

ui::Color TarotTableCloth::layTheTableCloth(ui::View& view, const TarotTableCloth& cloth) {
    const std::filesystem::path picture = cloth.picturePath();
    // A picture that cannot be loaded falls through to the rgb check and then to the neutral
    // colour.
    if (!picture.empty()) {
        if (auto image = ui::Image::fromFile(picture)) {
            view.setBackgroundColor(ui::Color::pattern(image));
            // The font colour falls back to black when the cloth has none or it is malformed.
            return colourFromRGBAttributes(cloth.fontColour, ui::Color::blackColor());
        }
    }
    auto [kind, value] = kindAndValue(cloth.attributes);
    if (kind == "rgb") {
        view.setBackgroundColor(colourFromRGBAttributes(value, neutralColour()));
        return colourFromRGBAttributes(cloth.fontColour, ui::Color::blackColor());
    }
    view.setBackgroundColor(neutralColour());
    // A cloth that is neither a picture nor a colour gets the neutral background with black text.
    return ui::Color::blackColor();
}

ui::Color TarotTableCloth::layTheTableCloth(ui::View& view, const TarotDeck& deck) {
    // The choice is stored per deck under its choices product id; the first cloth with that name
    // wins.
    const std::optional<std::string> chosen = UserDefaults::getTableCloth(deck.choicesProductID());
    if (chosen) {
        for (const TarotTableCloth& cloth : deck.tablecloths) {
            if (cloth.name == *chosen) {
                return layTheTableCloth(view, cloth);
            }
        }
    }
    view.setBackgroundColor(neutralColour());
    return ui::Color::blackColor();
}

std::shared_ptr<ui::Image> TarotTableCloth::createTableCellIconForCloth(const TarotTableCloth& cloth) {
    const std::shared_ptr<ui::Image> base = ui::Image::named("TabelCellImage.png");
    if (getClothImageFilename(cloth)) {
        // Picture cloths use the base image only for its width; without a base the width is 0 and
        // the picture keeps scale 1.
        return pictureIcon(cloth.picturePath(), base ? base->size().width : 0);
    }
    if (!base) {
        return nullptr;
    }
    const std::optional<ui::Color> colour = colourOfTableCloth(cloth);
    return imageByDrawingCircleOnImage(*base, colour.value_or(neutralColour()));
}

// A cloth's own picture drawn as an icon `width` points wide, the size of the painted ones, so that
// every row of the list shows its icon alike; a picture that is not square keeps its proportions.
std::shared_ptr<ui::Image> TarotTableCloth::pictureIcon(const std::filesystem::path& picture, double width) {
    std::optional<std::string> bytes =
        picture.empty() ? std::nullopt : foundation::FileManager::readFile(picture);
    const auto header = bytes ? ui::Image::readHeader(*bytes) : std::nullopt;
    if (!header || header->width <= 0) {
        return nullptr;
    }
    // The scale is the picture's width over the target width: a 600-pixel picture for a 40-point
    // icon gets scale 15.
    return ui::Image::fromData(std::move(*bytes), width > 0 ? header->width / width : 1.0);
}

std::shared_ptr<ui::Image> TarotTableCloth::imageByDrawingCircleOnImage(const ui::Image& image,
                                                                        const ui::Color& colour) {
    const std::optional<std::string> bytes = image.data();
    if (!bytes) {
        return nullptr;
    }
    const std::optional<std::string> drawn = ClothIconPainter::drawDisc(*bytes, colour);
    return drawn ? ui::Image::fromData(*drawn) : nullptr;
}

std::string TarotTableCloth::rgbAttributes(const ui::Color& colour) {
    return "rgb:" + colourText(colour);
}

std::string TarotTableCloth::colourText(const ui::Color& colour) {
    char text[64];
    // The colour (1, 0.5, 0, 1) is written as "255,127,0,255".
    std::snprintf(text, sizeof text, "%u,%u,%u,%u", component(colour.red()), component(colour.green()),
                  component(colour.blue()), component(colour.alpha()));
    return text;
}
