#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class StoreItemDeck;
namespace ui {
class ScrollView;
}

// The iPad shop's detail pane: the offered decks of the list as a shelf of covers, five to a row,
// each with its price; a tap on a cover asks the list for that deck's page. Main thread only.
class TarotStoreDetailHomeViewController final : public ui::ViewController {
  public:
    std::shared_ptr<ui::ScrollView> scrollableView;
    std::vector<std::shared_ptr<StoreItemDeck>> deckList;
    std::vector<std::shared_ptr<StoreItemDeck>> deckInventory;

    void viewDidLoad() override;
    // Sideways only, as the shop's other panes: turned upright the split would hide the list.
    unsigned supportedInterfaceOrientations() const override;
    void updateStoreShelf(const std::vector<std::shared_ptr<StoreItemDeck>>& decks);
    void handleSingleTap(std::size_t index) const;
};
