#pragma once

#include <string>

// One card back of a deck: a row of its `cardbacks` table. Plain record, copied freely.
struct TarotCardBack {
    unsigned backID = 0; // 0 for a back made in this run and not re-read
    std::string name;
    std::string filename; // picture file name in the deck directory
};
