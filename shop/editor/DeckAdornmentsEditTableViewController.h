#pragma once

#include "decks/TarotDeck.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableViewCell.h"
#include "shop/editor/DeckEditorListViewController.h"
#include "shop/editor/DeckEditorScreens.h"
#include "shop/editor/DeckEditorStoryboard.h"

#include <any>
#include <memory>
#include <optional>
#include <vector>

// A user deck's adornments of one kind (its card backs or its table cloths) in the editor: each
// row shows one by name and picture and leads to `Editor`, the adding row leads there for a new
// one, and deleting one takes its picture file with it. Main thread only.
template <class Adornment, class Editor>
class DeckAdornmentsEditTableViewController : public DeckEditorListViewController {
  public:
    std::shared_ptr<TarotDeck> userDeck;

    void setUserDeck(std::shared_ptr<TarotDeck> deck) { userDeck = std::move(deck); }

    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override {
        auto editor = std::dynamic_pointer_cast<Editor>(
            DeckEditorStoryboard::editorIn(segue.destinationViewController()));
        if (!editor) {
            return;
        }
        editor->setUserDeck(userDeck);
        if (const auto* item = std::any_cast<std::optional<Adornment>>(&sender)) {
            edit(*editor, *item);
        }
    }

  protected:
    void reloadItems() override {}
    std::size_t numberOfItems() const override { return userDeck ? items().size() : 0; }

    void configureItemCell(ui::TableViewCell& cell, std::size_t index) override {
        const Adornment& item = items()[index];
        DeckEditorScreens::leadOn(cell, item.name, true);
        cell.imageView()->setImage(icon(item));
    }

    void openItem(std::optional<std::size_t> index) override {
        performSegue(editorSegue(), index ? std::optional<Adornment>(items()[*index]) : std::nullopt);
    }

    void deleteItem(std::size_t index) override {
        // A copy: deleting changes the deck's list.
        const Adornment item = items()[index];
        remove(item);
    }

    virtual const std::vector<Adornment>& items() const = 0;
    virtual std::shared_ptr<ui::Image> icon(const Adornment& item) const = 0;
    virtual const char* editorSegue() const = 0;
    virtual void remove(const Adornment& item) = 0;
    // Hands the editor the one to edit, or none for a new one.
    virtual void edit(Editor& editor, const std::optional<Adornment>& item) = 0;
};
