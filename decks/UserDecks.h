#pragma once

#include "app/Database.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TarotCard;
class TarotDeck;
struct TarotCardBack;
class TarotTableCloth;

enum class DeckAccess {
    Read,  // opens an existing deck database read-only
    Write, // opens an existing deck database for writing; never creates one
};

// The user's own decks: creates a deck directory from the template database, writes the deck
// editor's changes into a deck's `tarotdeck.sqlite`, counts a deck's card pictures, tells whether
// it is complete and fills missing pictures from the built-in deck. Every typed value is bound
// into its statement. Class functions only; main thread. Writers open a connection per call; the
// readers use the deck's own.
class UserDecks final {
  public:
    UserDecks() = delete;

    // Documents/UserTarotDecks.
    static std::filesystem::path userTarotDecksDirectory();
    // A new deck directory holding the template database and a new meta row for `name`; nothing
    // when a folder or the copy fails. A name that is no safe folder name, or whose folder is
    // taken, gets a folder of its own (the name reduced to letters and digits, and a number).
    // The deck appears whole or not at all.
    static std::optional<std::filesystem::path> createUserTarotDeck(const std::string& name);
    // Makes Documents/UserTarotDecks (with its parents) and answers a folder inside it for `name`
    // that no deck has yet; the folder itself is not made: a new deck is moved there whole.
    static std::optional<std::filesystem::path> createUserTarotDecksDirectory(const std::string& name);
    // Documents/.UserTarotDecksCreating, where new decks are put together; outside the scanned folder.
    static std::filesystem::path creationStagingDirectory();
    // Removes what creations interrupted by the end of the app left in the staging folder (launch).
    static void removeInterruptedCreations();
    // Rolls back the hot journal a write interrupted by the end of the app left beside the deck's
    // database, which read-only connections cannot do, so the deck opens with its last committed
    // edits. True when there was none or it was rolled back.
    static bool recoverInterruptedWrite(const std::filesystem::path& directory);
    // Writes the meta row of a new deck: product id "userDeck", the name, a fresh deck id, and the
    // user's full name as copyright and artist.
    static bool initNewDeckMeta(const std::filesystem::path& deckDirectory, const std::string& name);
    // 100000000 plus a uniformly drawn number below 100000000.
    static unsigned userDeckIDGenerator();

    // Opens <directory>/tarotdeck.sqlite; false (with the database's message) when it is missing or
    // unreadable, and for writing when it is the app's own read-only resources.
    static bool openDeckDBAtPath(const std::filesystem::path& directory, Database& db,
                                 DeckAccess access = DeckAccess::Read);
    static bool openDeckDBNamed(const std::string& name, Database& db, DeckAccess access = DeckAccess::Read);

    // The `picture` names of the deck's cards (table order) whose file exists in the deck directory.
    static std::vector<std::string> getListOfDecksCardImageFilenames(const TarotDeck& deck);
    static unsigned numberOfCardsCreatedForDeck(const TarotDeck& deck);
    // Suites 5, 2, 4, 1, 3 in turn, stopping at the first that is not complete.
    static bool isUserDeckComplete(const std::shared_ptr<TarotDeck>& deck);
    // Every card of the suite has its picture; a suite with no readable cards is not complete.
    static bool isUserDeckSuiteComplete(unsigned suite, const std::shared_ptr<TarotDeck>& deck);
    // Copies the built-in deck's picture of the same name for every card picture that is missing
    // (suites 5, 1, 2, 3, 4); answers the number copied.
    static unsigned prepopulateUserDeck(const std::shared_ptr<TarotDeck>& deck);
    static unsigned prepopulateUserDeckSuite(unsigned suite, const std::shared_ptr<TarotDeck>& deck);

    // Writers: true when the statement ran to completion; a failure changes nothing in memory.
    static bool updateCardGuideText(const std::string& text, TarotCard& card, const TarotDeck& deck);
    static bool saveNewCardBack(const TarotCardBack& back, const TarotDeck& deck);
    static bool deleteCardBack(const TarotCardBack& back, TarotDeck& deck);
    static bool saveNewTableCloth(const TarotTableCloth& cloth, const TarotDeck& deck);
    static bool updateTableCloth(const TarotTableCloth& cloth, const TarotDeck& deck);
    static bool deleteTableCloth(const TarotTableCloth& cloth, TarotDeck& deck);
    static bool changeSuiteName(unsigned suiteID, const std::string& newName, const TarotDeck& deck);
    static bool changeDeckName(const std::string& newName, const TarotDeck& deck);
    static bool changeCopyright(const std::string& copyright, const TarotDeck& deck);
    static bool changeArtists(const std::string& artists, const TarotDeck& deck);
    static bool changeCardName(const std::string& newName, const TarotCard& card, const TarotDeck& deck);
    // Replaces every occurrence of `oldText` (case-sensitive, taken literally) in the names of the
    // suite's cards that contain it.
    static bool changeSuiteCardNames(const TarotDeck& deck, unsigned suiteID, const std::string& oldText,
                                     const std::string& newText);

  private:
    struct Value;
    static std::optional<std::filesystem::path> createStagingFolder();
    static bool areSuitesComplete(std::initializer_list<unsigned> suites, const TarotDeck& deck);
    static bool write(const std::filesystem::path& directory, const std::string& sql,
                      const std::vector<Value>& values);
    // Removes a picture from the deck directory unless a remaining back or cloth still names it.
    static void removeUnusedPicture(const TarotDeck& deck, const std::filesystem::path& picture);
};
