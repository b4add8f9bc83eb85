#pragma once

#include <string>
#include <vector>

// One card of the built-in deck as both generators see it.
struct CatalogueCard {
    unsigned id;      // card id in every deck database
    unsigned suite;   // 1 Wands, 2 Pentacles, 3 Swords, 4 Cups, 5 Major Arcana
    unsigned suiteID; // 1-based position in its suite
    std::string name;
    std::string picture; // file name of the card's picture at the top of the bundle
};

// The fixed card ids of the built-in deck, which the pile, the spreads, the statistics and the
// numerology texts all key on: the major arcana are ids 1-22 in order (The Fool = 1); each minor
// suite holds 14 cards, Ace to Ten then Page, Knight, Queen, King, with
//     id = 45 + (suite - 1) * 14 + (suite_id - 1)
// so Wands are 45-58, Pentacles 59-72, Swords 73-86 and Cups 87-100. Ids 23-44 name no card.
class CardCatalogue final {
  public:
    static const std::vector<CatalogueCard>& cards();
    static unsigned minorCardID(unsigned suite, unsigned suiteID) {
        return 45 + (suite - 1) * 14 + (suiteID - 1);
    }
    static std::string suiteName(unsigned suite);
    // The file name stem of a suite's texts and pictures: "major", "wands", "pentacles", "swords", "cups".
    static std::string suiteKey(unsigned suite);
    // "0", "I" ... "XXI" for the major arcana (The Fool is 0).
    static std::string romanNumeral(unsigned number);
};
