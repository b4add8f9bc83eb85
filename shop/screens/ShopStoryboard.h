#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

// The deck shop's scenes and their segues: the shop list with its sort screen and, on iPad, the
// shelf beside it; a deck's page with its description, sample cards, web page and video. The video
// screen is the marketplace's, made by the factory the caller hands in (a DeckVideoReceiver);
// without it a deck's video row does nothing.
class ShopStoryboard final {
  public:
    ShopStoryboard() = delete;

    static std::shared_ptr<ui::ViewController>
    instantiateDeckShop(ui::ViewController::DestinationFactory deckVideo = {});
    static std::shared_ptr<ui::ViewController>
    instantiateDeckPage(const ui::ViewController::DestinationFactory& deckVideo = {});
    // The pages a deck's catalogue entry shows of it: its web page and its description.
    static std::shared_ptr<ui::ViewController> instantiateDeckWebPage();
    static std::shared_ptr<ui::ViewController> instantiateDeckDescription();
};
