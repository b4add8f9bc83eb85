#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Writes a deck database (`tarotdeck.sqlite` of the built-in deck, or `decktemplate.sqlite`) from
// readable sources: the schema's SQL, the deck's description (meta row, card backs, table cloths)
// and the cards' texts, one JSON file per suite. Every text is bound, never formatted into SQL.
// The file appears whole or not at all (written beside the target, then renamed). Build-time only.
class DeckDatabaseWriter final {
  public:
    struct Sources {
        std::string schemaSQL;
        nlohmann::json description; // {"meta": {...}, "cardBacks": [...], "tablecloths": [...]}
        std::filesystem::path textsFolder;
    };

    // Answers an error message, or nothing when the database was written.
    static std::optional<std::string> write(const Sources& sources, const std::filesystem::path& target);

    // The five suites' texts keyed by card id, checked against the card catalogue; an error text
    // when a file is missing, malformed, lacks a card, names it otherwise or leaves a text empty.
    static std::optional<std::string> readTexts(const std::filesystem::path& folder,
                                                nlohmann::json& textsByID);
};
