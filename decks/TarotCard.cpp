/*
 * Makes TarotCard objects from rows of a deck's `deck` table and picks a card's interpretation
 * text in the user's language. Every factory goes through the deck's `database.read`, which runs a
 * callback on the deck's connection and answers whether it could open. The shared `fill` copies a
 * row by column position, so every query it reads must select all columns in the table's order. An
 * id list is read in one database read, with each card made first from its signed id. A row that
 * is missing therefore leaves a card with only its id and reversal.
 */
#include "decks/TarotCard.h"

#include "app/MorvaneUtilities.h"
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <limits>

using foundation::Log;

namespace {
// Fills a card from a whole `deck` row, read by column position as the deck format lays it out.
void fill(TarotCard& card, DatabaseStatement& row) {
    // The positions must match the table layout, because callers select `*`. A reordered table
    // would put the wrong values into every card.
    card.interp_reversed = row.columnText(0);
    card.bookmark3 = row.columnText(1);
    card.bookmark2 = row.columnText(2);
    card.bookmark1 = row.columnText(3);
    card.cardID = static_cast<std::uint32_t>(row.columnInt(4));
    card.name = row.columnText(5);
    card.image = row.columnText(6);
    card.suite = static_cast<unsigned>(row.columnInt(7));
    card.suite_id = static_cast<unsigned>(row.columnInt(8));
    card.interp_day = row.columnText(9);
    card.interp_general = row.columnText(10);
}

// The cards of `cardIDs`, each the row of its id, read in one read of the deck's database.
std::vector<std::shared_ptr<TarotCard>> readCards(const std::shared_ptr<TarotDeck>& deck,
                                                  const std::vector<long long>& cardIDs,
                                                  DeckDatabase::Statements statements) {
    if (!deck) {
        Log::message("ERROR: init Tarot card sent null deck");
        return {};
    }
    std::vector<std::shared_ptr<TarotCard>> cards;
    cards.reserve(cardIDs.size());
    for (const long long cardID : cardIDs) {
        auto card = std::make_shared<TarotCard>();
        // The sign carries the reversal. Example: -23 gives card 23, reversed.
        card->reversed = cardID < 0;
        // Negated in unsigned arithmetic, which holds the smallest long long too; an id no card can
        // have reads as 0 rather than wrapping onto another card.
        const unsigned long long magnitude = cardID < 0 ? 0ULL - static_cast<unsigned long long>(cardID)
                                                        : static_cast<unsigned long long>(cardID);
        // Example: -5000000000 has a magnitude above 4294967295, so the card gets id 0.
        card->cardID = magnitude <= std::numeric_limits<std::uint32_t>::max()
                           ? static_cast<std::uint32_t>(magnitude)
                           : 0;
        cards.push_back(std::move(card));
    }
    std::string error;
    const bool opened = deck->database.read(
        deck->directory,
        [&](DeckDatabase& db) {
            // The statement is prepared once and bound again for each card in the list. If it is
            // null, every card keeps only its id.
            auto* row = db.prepared("SELECT * FROM deck WHERE id=?");
            for (const auto& card : cards) {
                if (row && row->bind(1, static_cast<long long>(card->cardID)) && row->step()) {
                    // `fill` copies the row over the card, including its id. The reversal taken
                    // from the signed id is then put back.
                    const bool reversed = card->reversed;
                    fill(*card, *row);
                    card->reversed = reversed;
                    card->tarotDeck = deck;
                }
                // Reset runs whether or not a row was found, so the next id can be bound to the
                // same statement.
                if (row) {
                    row->reset();
                }
            }
        },
        &error, statements);
    // When the database cannot be opened, all cards made above are dropped. Callers get an empty
    // list, not id-only cards.
    if (!opened) {
        Log::message(Log::format("TarotDeck: db load error - %s", error.c_str()));
        return {};
    }
    return cards;
}

} // namespace

std::shared_ptr<TarotCard> TarotCard::initFromRow(const std::shared_ptr<TarotDeck>& deck,
                                                  DatabaseStatement& row) {
    auto card = std::make_shared<TarotCard>();
    fill(*card, row);
    card->tarotDeck = deck;
    return card;
}

std::shared_ptr<TarotCard> TarotCard::initWithCardID(const std::shared_ptr<TarotDeck>& deck,
                                                     long long cardID) {
    // One id passes `Statements::One` to the database read; a list passes `Statements::Several`.
    auto cards = readCards(deck, {cardID}, DeckDatabase::Statements::One);
    return cards.empty() ? nullptr : cards.front();
}

std::vector<std::shared_ptr<TarotCard>> TarotCard::initWithCardIDs(const std::shared_ptr<TarotDeck>& deck,
                                                                   const std::vector<long long>& cardIDs) {
    return readCards(deck, cardIDs, DeckDatabase::Statements::Several);
}

std::shared_ptr<TarotCard> TarotCard::initFromSuite(const std::shared_ptr<TarotDeck>& deck, unsigned suite,
                                                    unsigned suiteIndex) {
    if (!deck) {
        return nullptr;
    }
    auto card = std::make_shared<TarotCard>();
    const bool opened = deck->database.read(deck->directory, [&](DeckDatabase& db) {
        auto* row = db.prepared("SELECT * FROM deck WHERE suite=? AND suite_id=?");
        // Binds the suite, then the 1-based position. With no row, the card stays blank but is
        // still returned if the database opened, and the log gives the step result and the
        // database error.
        if (row && row->bind(1, suite) && row->bind(2, suiteIndex) && row->step()) {
            fill(*card, *row);
            card->tarotDeck = deck;
            return;
        }
        Log::message(Log::format("no card found sid=%u sindex=%u result=%d errorMsg=%s", suite, suiteIndex,
                                 row ? row->lastResult() : 0, db.lastError().c_str()));
    });
    return opened ? card : nullptr;
}

// The text is used as stored for a card without a deck or a deck that is not multilingual.
// Otherwise the stored text is parsed as JSON keyed by language name, and text that does not parse
// comes back raw. Example: a Spanish user on a deck listing only English reads the "English"
// entry.
std::optional<std::string> TarotCard::interpretation(const std::string& stored, Fallback fallback) const {
    if (!tarotDeck || !tarotDeck->multilingual) {
        return stored;
    }
    std::string language = UserDefaults::getUserLanguage();
    const auto& languages = tarotDeck->languages;
    if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
        language = "English";
    }
    const std::optional<foundation::Json> texts = MorvaneUtilities::retrieveJSONItems(stored);
    if (!texts) {
        return stored;
    }
    // English is always the second choice. When neither the chosen language nor English is
    // present, `fallback` decides between the raw stored text and nothing.
    for (const std::string& key : {language, std::string("English")}) {
        if (texts->contains(key)) {
            return foundation::jsonText(texts->at(key));
        }
    }
    return fallback == Fallback::RawText ? std::optional<std::string>(stored) : std::nullopt;
}

std::string TarotCard::getGeneralInterpretation() const {
    // The general text falls back to the raw stored text, so `value_or` only matters if that ever
    // yields nothing.
    return interpretation(interp_general, Fallback::RawText).value_or("");
}

std::optional<std::string> TarotCard::getDayInterpretation() const {
    return interpretation(interp_day, Fallback::Nothing);
}

// A card read for an id its deck lacks has no deck, so this gives an empty path.
std::filesystem::path TarotCard::picturePath() const {
    return tarotDeck ? tarotDeck->picturePath(image) : std::filesystem::path();
}
