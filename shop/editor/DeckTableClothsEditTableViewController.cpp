#include "shop/editor/DeckTableClothsEditTableViewController.h"

#include "decks/DeckBrowserScreens.h"
#include "decks/TarotDeck.h"
#include "decks/TarotTableCloth.h"
#include "decks/UserDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "shop/editor/DeckEditorScreens.h"
#include "shop/editor/DeckEditorStoryboard.h"
#include "shop/editor/DeckTableClothEditorViewController.h"

void DeckTableClothsEditTableViewController::viewDidLoad() {
    setTitle("Table Cloths");
    DeckEditorListViewController::viewDidLoad();
    tableView->setName("tableCloths");
    reloadNotification = DeckTableClothEditorViewController::userAddedNewCloth;
    foundation::Analytics::shared().screen("Deck Table Cloth Editor");
}

std::size_t DeckTableClothsEditTableViewController::numberOfItems() const {
    return userDeck ? userDeck->tablecloths.size() : 0;
}

void DeckTableClothsEditTableViewController::configureItemCell(ui::TableViewCell& cell, std::size_t index) {
    const TarotTableCloth& cloth = userDeck->tablecloths[index];
    DeckEditorScreens::leadOn(cell, cloth.name, true);
    cell.imageView()->setImage(TarotTableCloth::createTableCellIconForCloth(cloth));
}

void DeckTableClothsEditTableViewController::openItem(std::optional<std::size_t> index) {
    performSegue(toClothEditor,
                 index ? std::optional<TarotTableCloth>(userDeck->tablecloths[*index]) : std::nullopt);
}

void DeckTableClothsEditTableViewController::deleteItem(std::size_t index) {
    const TarotTableCloth cloth = userDeck->tablecloths[index];
    UserDecks::deleteTableCloth(cloth, *userDeck);
}

void DeckTableClothsEditTableViewController::prepareForSegue(ui::StoryboardSegue& segue,
                                                             const std::any& sender) {
    auto editor = std::dynamic_pointer_cast<DeckTableClothEditorViewController>(
        DeckEditorStoryboard::editorIn(segue.destinationViewController()));
    if (!editor) {
        return;
    }
    editor->setUserDeck(userDeck);
    if (const auto* cloth = std::any_cast<std::optional<TarotTableCloth>>(&sender)) {
        editor->setCloth(*cloth);
    }
}
