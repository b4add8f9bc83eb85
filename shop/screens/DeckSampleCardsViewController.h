#pragma once

#include "shop/screens/DeckWebPageViewController.h"

#include <string>

// The service's page of the deck's sample cards.
class DeckSampleCardsViewController final : public DeckWebPageViewController {
  public:
    DeckSampleCardsViewController() : DeckWebPageViewController("Loading samples...", false) {}
    std::string productID;
    void viewDidLoad() override;
};
