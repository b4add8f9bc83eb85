#pragma once

#include "tools/deckart/CardCatalogue.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The built-in deck's web guides: one page per card, one per suite and one for the whole deck,
// written from the cards' texts beside the deck's pictures, where the cards' bookmarks name them.
// Each page stands alone (its style inline, no links or pictures), so a web view shows it from the
// page's text. Every page appears whole or not at all. Build-time only.
class CardGuidePages final {
  public:
    CardGuidePages() = delete;

    // The file names the bookmarks hold, relative to the deck's folder.
    static std::string cardPage(const CatalogueCard& card);
    static std::string suitePage(unsigned suite);
    static std::string deckPage();

    // Writes every page into `folder` from the deck's meta row and the texts keyed by card id;
    // answers an error message, or nothing when all were written.
    static std::optional<std::string> write(const std::filesystem::path& folder, const nlohmann::json& meta,
                                            const nlohmann::json& textsByID);
};
