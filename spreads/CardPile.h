#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The one shuffled pile of the 78 card ids every spread is dealt from: ids only, so it serves every
// deck; a reversed card is its negative id. Dealing takes positions and never removes cards. Made
// on first use and rebuilt whenever the reversed-cards setting changes; main thread only.
class CardPile final {
  public:
    static constexpr std::size_t pileSize = 78;

    // The shared pile; making it also lets the reversed-cards setting reset it from now on.
    static CardPile& getInstance();
    // A pile of its own, already reset (the app uses getInstance()).
    CardPile();

    // The ids 1-22 and 45-100 in order, `reversed` from the setting, then three shuffles that
    // allow reversals.
    void reset();
    // Shuffles, then (only while `reversed` is on) gives every card a fresh even chance of lying
    // reversed, or turns every card upright when reversals are not allowed.
    void shuffledeck(bool allowReversals);
    // The signed id at a position of the pile; none beyond its end.
    std::optional<int> getCardIDatIndex(std::size_t index) const;
    // The first `count` ids in pile order as decimal text ("-17" for card 17 reversed); a count
    // beyond the pile gives the whole pile.
    std::vector<std::string> autoSelectCardsFromDeck(std::size_t count) const;

    // Whether drawing a template may deal reversed cards: the day and week-ahead forecasts are
    // always read upright.
    static bool shuffleAllowsReversals(unsigned spreadID);

    std::vector<int> cards; // top of the pile first
    bool reversed = false;
};
