#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/SandboxStore.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Where a catalogue deck stands in the shop. There is no state 1.
enum DeckShopStatus : long {
    DeckShopStatusNew = 0,
    DeckShopStatusOffered = 2,
    DeckShopStatusFailed = 3,
    DeckShopStatusDownloading = 4,
    DeckShopStatusInstalling = 5,
    DeckShopStatusInstalled = 6,
};

// One deck of the shop catalogue, read once from a catalogue record; the store manager sets its
// price, product record and status. Shared by the catalogue and the offered list. Main thread only.
class StoreItemDeck final {
  public:
    // None for a record that is not an object or whose product id is not one safe file name: its
    // content could be neither requested nor installed.
    static std::shared_ptr<StoreItemDeck> initWithAttributes(const foundation::Json& record);

    unsigned deckID = 0;
    std::string title;
    std::vector<std::string> artists;
    std::string description;
    std::string genre;
    unsigned genreID = 0;
    std::string type;
    unsigned typeID = 0;
    unsigned salesRank = 0;
    std::optional<std::string> version;
    std::string productID;
    std::vector<std::string> languages;
    std::string cover;
    std::string youtube;
    std::string deckURL;
    std::string price;
    bool free = false;
    std::optional<services::StoreProduct> skproduct;
    long status = DeckShopStatusNew;

    // The product record's price; 0 without one.
    double numericPrice() const { return skproduct ? skproduct->price : 0; }
};
