#pragma once

#include "platform/foundation/Json.h"
#include "shop/StoreItemDeck.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The deck catalogue: the decks the shop can offer, fetched from the service ("decks/all") and
// reused for a day, with the genre, deck type and artist name tables the shop filters by. Each
// parse copies the catalogue's classification into the installed deck of the same id and flags a
// differing version. Entries are only ever added, so the shop's state of an entry survives later
// fetches. One instance, made on first use; main thread only.
class StoreInventory final {
  public:
    using DeckList = std::vector<std::shared_ptr<StoreItemDeck>>;
    using Completion = std::function<void(const DeckList& deckList)>;

    static constexpr double freshSeconds = 86400;

    static StoreInventory& getInstance();
    // Calls `completion` at once with a catalogue parsed within the last day; otherwise fetches
    // the catalogue and calls it once the answer is parsed, or `failed` when the request fails.
    static StoreInventory& getInstance(Completion completion, std::function<void()> failed = {});
    StoreInventory(const StoreInventory&) = delete;
    StoreInventory& operator=(const StoreInventory&) = delete;

    std::shared_ptr<StoreItemDeck> getDeckSKUWithID(unsigned deckID) const;
    std::shared_ptr<StoreItemDeck> getDeckSKUWithProductID(const std::string& productID) const;
    // "All" for an id the table does not hold.
    std::string getGenreNameWithID(unsigned id) const { return nameIn(genres, id); }
    std::string getDeckTypeNameWithID(unsigned id) const { return nameIn(deckTypes, id); }
    std::string getArtistWithID(unsigned id) const { return nameIn(artists, id); }
    void addDeckSKUToList(const std::shared_ptr<StoreItemDeck>& deck);
    // Parses an answer (an object of deck records) and calls `completion`; an answer of another
    // shape changes nothing.
    void initDecksArray(const foundation::Json& answer, const Completion& completion);
    // Forgets the catalogue, so the next getInstance(completion) fetches it again.
    void reset();

    DeckList deckList;
    double inventoryAge = 0;
    std::map<unsigned, std::string> genres;
    std::map<unsigned, std::string> deckTypes;
    std::map<unsigned, std::string> artists;

  private:
    StoreInventory();
    static std::string nameIn(const std::map<unsigned, std::string>& table, unsigned id);
    void copyIntoInstalledDeck(const StoreItemDeck& record) const;
};
