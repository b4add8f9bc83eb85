#pragma once

#include "decks/browser/DeckIDDestination.h"
#include "shop/screens/DeckWebPageViewController.h"

#include <string>

// The deck's web page, from the catalogue entry of `deckID` (fetched first when needed).
class DeckInfoDetailViewController final : public DeckWebPageViewController, public DeckIDDestination {
  public:
    DeckInfoDetailViewController() : DeckWebPageViewController("Loading page...", true) {}
    unsigned deckID = 0;
    void setDeckID(unsigned id) override { deckID = id; }
    void viewDidLoad() override;

  private:
    void loadEntry();
};
