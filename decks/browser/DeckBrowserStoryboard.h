#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// The scenes of the deck browser and their segues: the Decks home, a deck's page and a suite's
// page with the card viewer, and on iPad the panes they show beside them. Screens of other parts
// of the app (the deck shop, the deck editor, the shop's deck pages) come from `standIn`.
class DeckBrowserStoryboard final {
  public:
    using StandIn = std::function<std::shared_ptr<ui::ViewController>(const std::string& title)>;

    DeckBrowserStoryboard() = delete;

    static std::shared_ptr<ui::ViewController> instantiateDecksHome(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiateDeckPage(const StandIn& standIn);
    static std::shared_ptr<ui::ViewController> instantiateSuitePage(const StandIn& standIn);
};
