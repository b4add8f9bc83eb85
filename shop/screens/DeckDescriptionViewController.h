#pragma once

#include "decks/browser/DeckIDDestination.h"
#include "platform/ui/ViewController.h"

#include <memory>

class StoreItemDeck;
namespace ui {
class ProgressOverlay;
}

// A catalogue deck's description: its artists, genre, languages and description text, for the
// entry of `deckID` (the catalogue is fetched first when it lacks the entry). Main thread only.
class DeckDescriptionViewController final : public ui::ViewController, public DeckIDDestination {
  public:
    unsigned deckID = 0;
    void setDeckID(unsigned id) override { deckID = id; }
    std::shared_ptr<ui::ProgressOverlay> HUD;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    // As the deck's page beside it (see DeckWebPageViewController).
    unsigned supportedInterfaceOrientations() const override;
    void descriptionViewBuilder(const std::shared_ptr<StoreItemDeck>& deck);
};
