#pragma once

#include "shop/editor/DeckEditorListViewController.h"

#include <memory>
#include <vector>

class TarotDeck;
class TarotDecks;

// The deck creator: the user's own decks, each leading to the deck editor home, a row that starts
// a new deck, and deleting a deck with all its pictures. Main thread only.
class DeckCreatorHomeTableViewController : public DeckEditorListViewController {
  public:
    static constexpr const char* toEditHome = "tarotDeckEditHome";

    std::vector<std::shared_ptr<TarotDeck>> userCreatedDecks;
    TarotDecks* decksManager = nullptr;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void motionShakeEnded() override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

  protected:
    void reloadItems() override;
    std::size_t numberOfItems() const override { return userCreatedDecks.size(); }
    std::string addRowTitle() const override { return "Create New Deck"; }
    std::string emptyListHint() const override {
        return "You have no decks of your own yet.\nTap Edit, then Create New Deck, to make one from your "
               "pictures.";
    }
    void configureItemCell(ui::TableViewCell& cell, std::size_t index) override;
    void openItem(std::optional<std::size_t> index) override;
    void deleteItem(std::size_t index) override;

  private:
    void clearPaneOf(const TarotDeck& deleted);
};
