/*
 * Lists a user deck's table cloths and deletes a cloth through UserDecks; the list reloads on the
 * notification the cloth editor posts when it adds a cloth.
 */
#include "shop/editor/DeckTableClothsEditTableViewController.h"

#include "decks/UserDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/TableView.h"

void DeckTableClothsEditTableViewController::viewDidLoad() {
    setTitle("Table Cloths");
    DeckEditorListViewController::viewDidLoad();
    tableView->setName("tableCloths");
    reloadNotification = DeckTableClothEditorViewController::userAddedNewCloth;
    foundation::Analytics::shared().screen("Deck Table Cloth Editor");
}

void DeckTableClothsEditTableViewController::remove(const TarotTableCloth& cloth) {
    UserDecks::deleteTableCloth(cloth, *userDeck);
}
