#pragma once

// One card's entry in a statistics table: how often it appeared and when it was last seen. A plain
// value made by the card statistics (TarotUserStats); the trend lists get copies.
class TarotCardStats final {
  public:
    unsigned appearances = 0;
    unsigned cardID = 0; // a reversed card counts under its positive id
    unsigned deckID = 0; // the deck the entry is shown with: 1 unless statistics are kept per deck
    unsigned suite = 0;
    unsigned suiteID = 0; // position within the suite
    double lastSeen = 0;  // seconds since 1970 of the latest appearance counted; 0 when none
};
