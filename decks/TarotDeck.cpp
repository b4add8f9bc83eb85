/*
 * Gives the lookups and file paths of one deck: a suite by id, sort titles, the key for its stored
 * choices, and where its pictures live. Picture names go through `FileManager::childPath`, and a
 * name that is not one child of the deck directory yields an empty path. `fileNames` lists the
 * directory once so `hasPicture` can test many pictures without touching the disk again.
 */
#include "decks/TarotDeck.h"

#include "platform/foundation/FileManager.h"

#include <array>

using foundation::FileManager;

const TarotSuite* TarotDeck::getSuiteWithID(unsigned suiteID) const {
    for (const TarotSuite& suite : suites) {
        if (suite.suiteID == suiteID) {
            return &suite;
        }
    }
    return nullptr;
}

std::string TarotDeck::titleForSort(unsigned code) {
    static const std::array<const char*, 9> titles = {
        "Genre",  "Deck Type", "Artist", "Best Sellers", "Free", "Price (Low to High)", "Price (High to Low)",
        "Newest", "Oldest"};
    // Codes 0 to 8 index the table; 9 and above give the fallback title.
    return code < titles.size() ? titles[code] : "Unknown Sort Order";
}

std::string TarotDeck::choicesProductID() const {
    // Example: user deck 7 keeps its choices under "userDeck.7"; a shop deck uses its plain
    // product id.
    return productID == userDeckProductID ? productID + "." + std::to_string(deckID) : productID;
}

std::filesystem::path TarotDeck::picturePath(const std::string& fileName) const {
    if (directory.empty()) {
        return {};
    }
    return FileManager::childPath(directory, fileName).value_or(std::filesystem::path());
}

std::filesystem::path TarotDeck::existingPicturePath(const std::string& fileName) const {
    std::filesystem::path path = picturePath(fileName);
    return !path.empty() && FileManager::fileExists(path) ? path : std::filesystem::path();
}

std::unordered_set<std::string> TarotDeck::fileNames() const {
    std::unordered_set<std::string> names;
    std::error_code error;
    // An error during listing ends the loop quietly, so an unreadable directory gives an empty or
    // partial set.
    for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        names.insert(entry->path().filename().string());
    }
    return names;
}

bool TarotDeck::hasPicture(const std::unordered_set<std::string>& names, const std::string& fileName) const {
    // The name is checked with `picturePath` as well, so an unsafe name reads as absent even if
    // the listing contains it.
    return !picturePath(fileName).empty() && names.contains(fileName);
}
