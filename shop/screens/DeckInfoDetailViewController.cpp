/*
 * Shows a deck's web page from its catalogue entry, titled with the deck's title.
 */
#include "shop/screens/DeckInfoDetailViewController.h"

#include "shop/StoreInventory.h"

void DeckInfoDetailViewController::viewDidLoad() {
    DeckWebPageViewController::viewDidLoad();
    std::weak_ptr<DeckInfoDetailViewController> weak =
        std::dynamic_pointer_cast<DeckInfoDetailViewController>(shared_from_this());
    StoreInventory::getInstance([weak](const StoreInventory::DeckList&) {
        if (auto page = weak.lock()) {
            page->loadEntry();
        }
    });
    // The entry is tried at once and again when the catalogue fetch reports. When the entry is
    // absent, loadEntry does nothing.
    loadEntry();
}

void DeckInfoDetailViewController::loadEntry() {
    const auto entry = StoreInventory::getInstance().getDeckSKUWithID(deckID);
    if (!entry) {
        return;
    }
    setTitle(entry->title);
    load(entry->deckURL);
}
