#pragma once

// A screen of another part of the app that the installed deck page opens for one deck, named by
// its id (the shop's description and web page of the deck).
class DeckIDDestination {
  public:
    virtual ~DeckIDDestination() = default;
    virtual void setDeckID(unsigned deckID) = 0;
};
