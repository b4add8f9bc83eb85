/*
 * Keeps one process-wide catalogue of the decks sold in the shop, fetched with the service's
 * decks/all request and reused while it is fresh. getInstance with a completion either answers
 * from the cached list or sends the request. The answer goes to initDecksArray, which fills the
 * deck list, the genre and type tables and a numbered artist table, and copies catalogue fields
 * into matching installed decks. Each table keeps an entry 0 named All, which reset restores and
 * nameIn falls back to.
 */
#include "shop/StoreInventory.h"

#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "service/ServiceRequest.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

std::string lowered(std::string text) {
    // Goes through unsigned char because tolower needs a value in that range; used here to sort
    // artists without regard to case.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

StoreInventory::StoreInventory() {
    reset();
}

StoreInventory& StoreInventory::getInstance() {
    // Built on first use and shared by every caller; its constructor calls reset to seed the All
    // entries.
    static StoreInventory inventory;
    return inventory;
}

StoreInventory& StoreInventory::getInstance(Completion completion, std::function<void()> failed) {
    StoreInventory& inventory = getInstance();
    const double now = foundation::Date::now().timeIntervalSince1970();
    // Fresh means a time stamp is set, at least one deck is listed, and the list is no older than
    // freshSeconds; then completion runs at once. Otherwise the request is sent and this same
    // instance is returned before any answer arrives. completion then runs only from
    // initDecksArray, and failed runs on a transport error or a non-object answer.
    if (inventory.inventoryAge != 0 && !inventory.deckList.empty() &&
        now - inventory.inventoryAge <= freshSeconds) {
        if (completion) {
            completion(inventory.deckList);
        }
        return inventory;
    }
    const auto fail = [failed](const std::string& why) {
        foundation::Log::message("The deck catalogue could not be fetched: " + why);
        if (failed) {
            failed();
        }
    };
    ServiceRequest("decks", "all")
        .send(
            [completion, fail](const foundation::Json& answer) {
                // Anything but a catalogue would leave the shop waiting for one for ever.
                if (!answer.is_object()) {
                    return fail("the answer is not a catalogue");
                }
                getInstance().initDecksArray(answer, completion);
            },
            [fail](const services::HttpError& error) { fail(error.description); });
    return inventory;
}

void StoreInventory::reset() {
    deckList.clear();
    // inventoryAge 0 marks the list as never fetched, which getInstance's freshness test treats as
    // stale.
    inventoryAge = 0;
    genres = {{0, "All"}};
    deckTypes = {{0, "All"}};
    artists = {{0, "All"}};
}

std::string StoreInventory::nameIn(const std::map<unsigned, std::string>& table, unsigned id) {
    const auto found = table.find(id);
    // An id missing from the table reads as All, the same name as entry 0.
    return found == table.end() ? "All" : found->second;
}

std::shared_ptr<StoreItemDeck> StoreInventory::getDeckSKUWithID(unsigned deckID) const {
    const auto found = std::find_if(deckList.begin(), deckList.end(),
                                    [deckID](const auto& deck) { return deck->deckID == deckID; });
    return found == deckList.end() ? nullptr : *found;
}

std::shared_ptr<StoreItemDeck> StoreInventory::getDeckSKUWithProductID(const std::string& productID) const {
    const auto found = std::find_if(deckList.begin(), deckList.end(),
                                    [&productID](const auto& deck) { return deck->productID == productID; });
    return found == deckList.end() ? nullptr : *found;
}

void StoreInventory::addDeckSKUToList(const std::shared_ptr<StoreItemDeck>& deck) {
    // A deck whose id is already listed is not added, so the record listed first for that id is
    // the one kept.
    if (deck && !getDeckSKUWithID(deck->deckID)) {
        deckList.push_back(deck);
    }
}

void StoreInventory::initDecksArray(const foundation::Json& answer, const Completion& completion) {
    if (!answer.is_object()) {
        return;
    }
    std::set<std::string> names;
    // Genres and types keep the first non-empty name seen for each id.
    for (const auto& [key, record] : answer.items()) {
        const auto deck = StoreItemDeck::initWithAttributes(record);
        if (!deck) {
            foundation::Log::message("A deck catalogue record without a usable product id is skipped");
            continue;
        }
        addDeckSKUToList(deck);
        if (!genres.contains(deck->genreID) && !deck->genre.empty()) {
            genres[deck->genreID] = deck->genre;
        }
        if (!deckTypes.contains(deck->typeID) && !deck->type.empty()) {
            deckTypes[deck->typeID] = deck->type;
        }
        names.insert(deck->artists.begin(), deck->artists.end());
        copyIntoInstalledDeck(*deck);
    }
    // Stamped even when no record was usable; getInstance's non-empty test then still fetches
    // again.
    inventoryAge = foundation::Date::now().timeIntervalSince1970();
    // The set merges duplicate artists in byte order; the sort then makes the order case-blind,
    // numbered from 1. For example, {"b", "A", "c"} becomes 1 A, 2 b, 3 c.
    std::vector<std::string> sorted(names.begin(), names.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b) { return lowered(a) < lowered(b); });
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        artists[static_cast<unsigned>(i + 1)] = sorted[i];
    }
    if (completion) {
        completion(deckList);
    }
}

void StoreInventory::copyIntoInstalledDeck(const StoreItemDeck& record) const {
    // The registry answers with the built-in deck for an unknown id: only a deck of that id counts.
    const auto installed = TarotDecks::getInstance().getDeckWithID(record.deckID);
    if (!installed || installed->deckID != record.deckID) {
        return;
    }
    installed->typeID = record.typeID;
    installed->type = record.type;
    installed->genreID = record.genreID;
    installed->genre = record.genre;
    // Set when the catalogue has no version, the installed deck has none, or the two differ.
    // Installed "1.2" against catalogue "1.3" sets it; equal versions clear it.
    installed->update =
        !record.version || installed->version.empty() || installed->version != *record.version;
    installed->artists = record.artists;
}
