#include "shop/editor/DeckCardBacksEditTableViewController.h"

#include "decks/DeckBrowserScreens.h"
#include "decks/TarotDeck.h"
#include "decks/UserDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "shop/editor/DeckBackEditorViewController.h"
#include "shop/editor/DeckEditorScreens.h"
#include "shop/editor/DeckEditorStoryboard.h"

void DeckCardBacksEditTableViewController::viewDidLoad() {
    setTitle("Card Backs");
    DeckEditorListViewController::viewDidLoad();
    tableView->setName("cardBacks");
    reloadNotification = DeckBackEditorViewController::userAddedNewBack;
    foundation::Analytics::shared().screen("Deck Card Back Editor");
}

std::size_t DeckCardBacksEditTableViewController::numberOfItems() const {
    return userDeck ? userDeck->cardBacks.size() : 0;
}

void DeckCardBacksEditTableViewController::configureItemCell(ui::TableViewCell& cell, std::size_t index) {
    const TarotCardBack& back = userDeck->cardBacks[index];
    DeckEditorScreens::leadOn(cell, back.name, true);
    cell.imageView()->setImage(DeckBrowserScreens::pictureAt(userDeck->existingPicturePath(back.filename)));
}

void DeckCardBacksEditTableViewController::openItem(std::optional<std::size_t> index) {
    performSegue(toBackEditor,
                 index ? std::optional<TarotCardBack>(userDeck->cardBacks[*index]) : std::nullopt);
}

void DeckCardBacksEditTableViewController::deleteItem(std::size_t index) {
    const TarotCardBack back = userDeck->cardBacks[index];
    UserDecks::deleteCardBack(back, *userDeck);
}

void DeckCardBacksEditTableViewController::prepareForSegue(ui::StoryboardSegue& segue,
                                                           const std::any& sender) {
    auto editor = std::dynamic_pointer_cast<DeckBackEditorViewController>(
        DeckEditorStoryboard::editorIn(segue.destinationViewController()));
    if (!editor) {
        return;
    }
    editor->setUserDeck(userDeck);
    if (const auto* back = std::any_cast<std::optional<TarotCardBack>>(&sender)) {
        editor->setBack(*back);
    }
}
