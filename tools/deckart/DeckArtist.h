#pragma once

#include "tools/deckart/Canvas.h"
#include "tools/deckart/CardCatalogue.h"

#include <filesystem>
#include <string>
#include <vector>

// Paints every picture of the built-in deck and the app's picture resources: the 78 card faces,
// the cover, the card backs, the picture cloth's tile, and the placeholders and list-icon base the
// screens fall back to. Runs once per build in the art generator; single-threaded.
class DeckArtist final {
  public:
    static constexpr int cardWidth = 370;
    static constexpr int cardHeight = 600;

    static Canvas cardFace(const CatalogueCard& card);
    static Canvas cover();
    // The back called `style`: "midnight", "crimson" or "verso" (the neutral default back).
    static Canvas back(const std::string& style);
    static Canvas clothTile();
    static Canvas cardPlaceholder(int width, int height);
    static Canvas coverPlaceholder();
    static Canvas tableCellImage();

    // Writes every picture into `folder`; answers the names that could not be written.
    static std::vector<std::string> writeAll(const std::filesystem::path& folder);

  private:
    static void frame(Canvas& canvas, Colour line);
    static void titleBand(Canvas& canvas, const std::string& title);
};
