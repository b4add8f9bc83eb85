/*
 * Builds the catalogue's card list once and answers suite names, file stems and numerals. The
 * suite lookups give an empty string outside 1-5.
 */
#include "tools/deckart/CardCatalogue.h"

#include <array>
#include <cstdio>

namespace {
const std::array<const char*, 22> majorNames = {
    "The Fool",         "The Magician", "The High Priestess", "The Empress", "The Emperor",
    "The Hierophant",   "The Lovers",   "The Chariot",        "Strength",    "The Hermit",
    "Wheel of Fortune", "Justice",      "The Hanged Man",     "Death",       "Temperance",
    "The Devil",        "The Tower",    "The Star",           "The Moon",    "The Sun",
    "Judgement",        "The World"};

const std::array<const char*, 14> ranks = {"Ace",   "Two",  "Three", "Four", "Five",   "Six",   "Seven",
                                           "Eight", "Nine", "Ten",   "Page", "Knight", "Queen", "King"};

std::string pictureName(const std::string& key, unsigned position) {
    char buffer[32];
    // The position is zero-padded to two digits, as in "major-01.png" or "cups-14.png".
    std::snprintf(buffer, sizeof buffer, "%s-%02u.png", key.c_str(), position);
    return buffer;
}

// The majors come first, with suite 5 and suiteID equal to the id, then each suite from Ace to
// King, 78 cards in all. Example: the Queen of Swords is suite 3, position 13, id 45 + 28 + 12 =
// 85, picture "swords-13.png".
std::vector<CatalogueCard> makeCards() {
    std::vector<CatalogueCard> cards;
    for (unsigned i = 1; i <= majorNames.size(); ++i) {
        cards.push_back({i, 5, i, majorNames[i - 1], pictureName("major", i)});
    }
    for (unsigned suite = 1; suite <= 4; ++suite) {
        for (unsigned position = 1; position <= ranks.size(); ++position) {
            cards.push_back({CardCatalogue::minorCardID(suite, position), suite, position,
                             std::string(ranks[position - 1]) + " of " + CardCatalogue::suiteName(suite),
                             pictureName(CardCatalogue::suiteKey(suite), position)});
        }
    }
    return cards;
}
} // namespace

const std::vector<CatalogueCard>& CardCatalogue::cards() {
    // Built on the first call and kept for the rest of the run, so references into it stay valid.
    static const std::vector<CatalogueCard> all = makeCards();
    return all;
}

std::string CardCatalogue::suiteName(unsigned suite) {
    static const std::array<const char*, 5> names = {"Wands", "Pentacles", "Swords", "Cups", "Major Arcana"};
    return suite >= 1 && suite <= 5 ? names[suite - 1] : "";
}

std::string CardCatalogue::suiteKey(unsigned suite) {
    static const std::array<const char*, 5> keys = {"wands", "pentacles", "swords", "cups", "major"};
    return suite >= 1 && suite <= 5 ? keys[suite - 1] : "";
}

// Greedy: each step takes the largest part that still fits, so 14 gives X then IV ("XIV") and 19
// gives "XIX". Zero returns early because the loop would leave the string empty. The final {0, ""}
// entry is always skipped by the value > 0 test.
std::string CardCatalogue::romanNumeral(unsigned number) {
    if (number == 0) {
        return "0";
    }
    static const std::array<std::pair<unsigned, const char*>, 6> parts = {
        {{10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}, {0, ""}}};
    std::string out;
    for (const auto& [value, text] : parts) {
        while (value > 0 && number >= value) {
            out += text;
            number -= value;
        }
    }
    return out;
}
