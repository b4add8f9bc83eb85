#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// The deck shop's scenes and their segues: the shop list with its sort screen and, on iPad, the
// shelf beside it; a deck's page with its description, sample cards and web page.
class ShopStoryboard final {
  public:
    ShopStoryboard() = delete;

    static std::shared_ptr<ui::ViewController> instantiateDeckShop();
    static std::shared_ptr<ui::ViewController> instantiateDeckPage();
    // The pages a deck's catalogue entry shows of it: its web page and its description.
    static std::shared_ptr<ui::ViewController> instantiateDeckWebPage();
    static std::shared_ptr<ui::ViewController> instantiateDeckDescription();
};
