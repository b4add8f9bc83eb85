#pragma once

#include "decks/TarotTableCloth.h"
#include "shop/editor/DeckAdornmentsEditTableViewController.h"
#include "shop/editor/DeckTableClothEditorViewController.h"

// The table cloths of a user deck, each leading to the cloth editor; only a picture cloth has a
// file to delete. Main thread only.
class DeckTableClothsEditTableViewController
    : public DeckAdornmentsEditTableViewController<TarotTableCloth, DeckTableClothEditorViewController> {
  public:
    static constexpr const char* toClothEditor = "clothImageEditor";

    void viewDidLoad() override;

  protected:
    std::string addRowTitle() const override { return "New Table Cloth"; }
    const std::vector<TarotTableCloth>& items() const override { return userDeck->tablecloths; }
    std::shared_ptr<ui::Image> icon(const TarotTableCloth& cloth) const override {
        return TarotTableCloth::createTableCellIconForCloth(cloth);
    }
    const char* editorSegue() const override { return toClothEditor; }
    void remove(const TarotTableCloth& cloth) override;
    void edit(DeckTableClothEditorViewController& editor,
              const std::optional<TarotTableCloth>& cloth) override {
        editor.setCloth(cloth);
    }
};
