#pragma once

#include "decks/DeckDatabase.h"
#include "decks/TarotCardBack.h"
#include "decks/TarotSuite.h"
#include "decks/TarotTableCloth.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

// `TarotDeckStatus`: what kind of deck a TarotDeck is, as the registry sets it.
enum TarotDeckStatus : unsigned {
    TarotDeckStatusInstalled = 0,    // the built-in deck or a shop deck
    TarotDeckStatusIncomplete = 1,   // a user deck with card pictures missing
    TarotDeckStatusUserComplete = 2, // a user deck with all its card pictures
};

// One deck as read from its deck directory, plus the registry's and the shop catalogue's fields.
// Made by the registry (TarotDecks) and shared by every card read from it; the registry, the deck
// editor and the shop catalogue change its fields on the main thread. Its database is read from
// any thread.
class TarotDeck {
  public:
    std::uint32_t deckID = 0;
    std::string version;
    std::string directory; // absolute path of the deck directory
    std::string name;
    bool free = false;
    std::string productID;
    std::string copyright;
    std::vector<std::string> artists;
    std::string cover;
    bool multilingual = false;
    std::vector<std::string> languages;
    std::vector<TarotSuite> suites;
    std::vector<TarotCardBack> cardBacks;
    std::vector<TarotTableCloth> tablecloths;
    std::string genre;
    std::uint32_t genreID = 0;
    std::string type;
    std::uint32_t typeID = 0;
    std::uint32_t status = TarotDeckStatusInstalled;
    bool editable = false;
    bool update = false;
    // The deck directory's database, open while the deck lives; cards and lists are read on it.
    mutable DeckDatabase database;

    // The product id under which the deck's chosen back and cloth are stored. User decks all have
    // the product id "userDeck", so each of them keeps its choices under that and its deck id.
    std::string choicesProductID() const;
    static constexpr char userDeckProductID[] = "userDeck";

    // The first suite with that id; nullptr when the deck has none.
    const TarotSuite* getSuiteWithID(unsigned suiteID) const;
    // Title of a sort or filter code of the shop and package lists ("Unknown Sort Order" for others).
    static std::string titleForSort(unsigned code);

    // <directory>/<fileName> when the name is one file inside the deck directory; empty for an
    // empty or unsafe name (names come from deck databases, which are outside input).
    std::filesystem::path picturePath(const std::string& fileName) const;
    // The same, and only when that file exists.
    std::filesystem::path existingPicturePath(const std::string& fileName) const;
    // The names in the deck directory, listed once for checks over many pictures.
    std::unordered_set<std::string> fileNames() const;
    // What existingPicturePath tells, from a listing of fileNames().
    bool hasPicture(const std::unordered_set<std::string>& names, const std::string& fileName) const;
};
