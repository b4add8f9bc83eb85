#pragma once

#include <string>

// One suite of a deck: a row of its `suites` table and the picture of its first card.
// Suite numbers: 1 Wands, 2 Pentacles, 3 Swords, 4 Cups, 5 Major Arcana. Plain record.
struct TarotSuite {
    unsigned suiteID = 0;
    std::string name;
    unsigned major = 0; // non-zero for the major suite
    std::string banner; // picture file name of the suite's card at position 1
};
