/*
 * Fills the generic adornment list with the deck's card backs. Icons come from the deck's picture
 * files, deleting goes through UserDecks::deleteCardBack, and the list reloads whenever a back
 * editor posts userAddedNewBack.
 */
#include "shop/editor/DeckCardBacksEditTableViewController.h"

#include "decks/UserDecks.h"
#include "decks/browser/DeckBrowserScreens.h"
#include "platform/foundation/Analytics.h"
#include "platform/ui/TableView.h"

void DeckCardBacksEditTableViewController::viewDidLoad() {
    setTitle("Card Backs");
    DeckEditorListViewController::viewDidLoad();
    tableView->setName("cardBacks");
    // The base list reloads on this notification, so a back saved from the iPad editor appears at
    // once.
    reloadNotification = DeckBackEditorViewController::userAddedNewBack;
    foundation::Analytics::shared().screen("Deck Card Back Editor");
}

std::shared_ptr<ui::Image> DeckCardBacksEditTableViewController::icon(const TarotCardBack& back) const {
    return DeckBrowserScreens::pictureAt(userDeck->existingPicturePath(back.filename));
}

void DeckCardBacksEditTableViewController::remove(const TarotCardBack& back) {
    UserDecks::deleteCardBack(back, *userDeck);
}
