#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

class StoreItemDeck;

// A row of the deck shop: the deck's cover, its title and a detail of artists, price and
// description. Main thread only.
class DeckTableViewCell final : public ui::TableViewCell {
  public:
    explicit DeckTableViewCell(const std::string& reuseIdentifier);

    static double heightForCellWithDeck(const StoreItemDeck&) { return 150; }
    void setDeck(std::shared_ptr<StoreItemDeck> deck);
    const std::shared_ptr<StoreItemDeck>& deck() const { return deck_; }
    void layoutSubviews() override;

  private:
    std::shared_ptr<StoreItemDeck> deck_;
};
