/*
 * Lists a user deck's card backs through the shared adornments list. It supplies the deck's
 * cardBacks, an icon and a removal per back, and the cardBackEditor segue, and edit passes the
 * chosen back, possibly empty, to the editor's setBack.
 */
#pragma once

#include "decks/TarotCardBack.h"
#include "shop/editor/DeckAdornmentsEditTableViewController.h"
#include "shop/editor/DeckBackEditorViewController.h"

// The card backs of a user deck, each leading to the back editor. Main thread only.
class DeckCardBacksEditTableViewController
    : public DeckAdornmentsEditTableViewController<TarotCardBack, DeckBackEditorViewController> {
  public:
    static constexpr const char* toBackEditor = "cardBackEditor";

    void viewDidLoad() override;

  protected:
    std::string addRowTitle() const override { return "New Card Back"; }
    // Reads through userDeck, so the deck must be set before the list asks for its items.
    const std::vector<TarotCardBack>& items() const override { return userDeck->cardBacks; }
    std::shared_ptr<ui::Image> icon(const TarotCardBack& back) const override;
    const char* editorSegue() const override { return toBackEditor; }
    void remove(const TarotCardBack& back) override;
    void edit(DeckBackEditorViewController& editor, const std::optional<TarotCardBack>& back) override {
        editor.setBack(back);
    }
};
