#pragma once

// What the store manager tells the shop list while it is shown; the method is optional.
// Delivered on the main thread.
class MorvaneDeckStoreObserver {
  public:
    virtual ~MorvaneDeckStoreObserver() = default;
    // The offered decks have changed.
    virtual void deckStoreInventoryUpdated() {}
};
