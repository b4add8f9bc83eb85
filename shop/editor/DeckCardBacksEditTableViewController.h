#pragma once

#include "shop/editor/DeckEditorListViewController.h"

#include <memory>

class TarotDeck;

// The card backs of a user deck: each leads to the back editor, a row makes a new one, and a
// deleted back takes its picture file with it. Main thread only.
class DeckCardBacksEditTableViewController : public DeckEditorListViewController {
  public:
    static constexpr const char* toBackEditor = "cardBackEditor";

    std::shared_ptr<TarotDeck> userDeck;

    void setUserDeck(std::shared_ptr<TarotDeck> deck) { userDeck = std::move(deck); }

    void viewDidLoad() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

  protected:
    void reloadItems() override {}
    std::size_t numberOfItems() const override;
    std::string addRowTitle() const override { return "New Card Back"; }
    void configureItemCell(ui::TableViewCell& cell, std::size_t index) override;
    void openItem(std::optional<std::size_t> index) override;
    void deleteItem(std::size_t index) override;
};
