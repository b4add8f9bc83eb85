#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DatabaseStatement;
class TarotDeck;

// One card, read from its deck's `tarotdeck.sqlite` when it is made; never cached, so every card
// made is one row read on the deck's open connection. A card keeps its deck alive. Made on any
// thread (the deck's connection serialises the reads); used on the thread that made it.
class TarotCard {
  public:
    std::uint32_t cardID = 0; // always the positive id; `reversed` carries the reversal
    std::string name;
    std::string image; // picture file name, relative to the deck directory
    unsigned suite = 0;
    unsigned suite_id = 0; // 1-based position in the suite
    std::string interp_day;
    std::string interp_general;
    std::string interp_reversed;
    std::string bookmark1;
    std::string bookmark2;
    std::string bookmark3;
    bool reversed = false;
    std::shared_ptr<TarotDeck> tarotDeck; // empty when the deck has no row for the id

    // The card with `cardID` (negative: the same card reversed); nullptr without a deck or when the
    // deck database cannot be opened. An id the deck lacks gives a card with only its id and reversal.
    static std::shared_ptr<TarotCard> initWithCardID(const std::shared_ptr<TarotDeck>& deck,
                                                     long long cardID);
    // The cards of `cardIDs` in their order, as initWithCardID makes each, their rows read in one
    // read of the database: a list of many cards takes the deck's lock and looks for changes once.
    // Empty without a deck or when the deck database cannot be opened.
    static std::vector<std::shared_ptr<TarotCard>> initWithCardIDs(const std::shared_ptr<TarotDeck>& deck,
                                                                   const std::vector<long long>& cardIDs);
    // The upright card at a 1-based position of a suite; nullptr without a deck or database, and a
    // card with nothing filled in when the deck has no such card.
    static std::shared_ptr<TarotCard> initFromSuite(const std::shared_ptr<TarotDeck>& deck, unsigned suite,
                                                    unsigned suiteIndex);
    // The upright card of a whole `deck` row that a statement of the deck's database stands on.
    static std::shared_ptr<TarotCard> initFromRow(const std::shared_ptr<TarotDeck>& deck,
                                                  DatabaseStatement& row);

    // The general text in the user's interpretation language.
    std::string getGeneralInterpretation() const;
    // The card-of-the-day text in the user's language; nothing when a multilingual text has neither
    // that language nor English.
    std::optional<std::string> getDayInterpretation() const;

    // The picture file inside the deck directory; empty without a deck or for an unsafe name.
    std::filesystem::path picturePath() const;
    // The signed id as card lists carry it: negative when reversed.
    long long signedCardID() const { return reversed ? -static_cast<long long>(cardID) : cardID; }

  private:
    enum class Fallback { RawText, Nothing };
    std::optional<std::string> interpretation(const std::string& stored, Fallback fallback) const;
};
