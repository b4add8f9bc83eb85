#pragma once

#include "tools/deckart/Canvas.h"

// The colours every picture of the built-in deck is drawn with, so that faces, backs, the cover and
// the cloths read as one design.
struct ArtPalette {
    static Colour gold() { return Colour::rgb(222, 182, 92); }
    static Colour paleGold() { return Colour::rgb(244, 218, 146); }
    static Colour ivory() { return Colour::rgb(246, 238, 216); }
    static Colour night() { return Colour::rgb(18, 22, 44); }
    static Colour stone() { return Colour::rgb(92, 98, 132); }
    static Colour rose() { return Colour::rgb(200, 78, 92); }
    static Colour sky() { return Colour::rgb(112, 170, 222); }
    static Colour leaf() { return Colour::rgb(118, 176, 106); }
    static Colour flame() { return Colour::rgb(236, 124, 58); }
    static Colour steel() { return Colour::rgb(204, 214, 230); }
    static Colour wood() { return Colour::rgb(170, 112, 62); }
    // Background of a card of suite 1-5 (Wands, Pentacles, Swords, Cups, Major Arcana), top to bottom.
    static Colour suiteTop(unsigned suite) {
        switch (suite) {
        case 1:
            return Colour::rgb(104, 36, 34);
        case 2:
            return Colour::rgb(30, 78, 52);
        case 3:
            return Colour::rgb(44, 60, 96);
        case 4:
            return Colour::rgb(22, 80, 96);
        default:
            return Colour::rgb(56, 36, 102);
        }
    }
    static Colour suiteBottom(unsigned suite) { return Colour::mix(suiteTop(suite), night(), 0.7f); }
};
