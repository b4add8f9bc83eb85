#pragma once

#include "decks/TarotCardBack.h"
#include "decks/TarotTableCloth.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

class DeckRegistryCache;
class TarotCard;
class TarotDeck;

// Raised when the built-in deck cannot be read: the app cannot run without it.
class TarotDecksError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The registry of every deck the app can use: the built-in deck (the bundle's resources), the shop
// decks under Documents/TarotDecks and the user decks under Documents/UserTarotDecks. Built once,
// at launch, then changed in place by installs, user decks and uninstalls. The lists are guarded
// by a lock and handed out as copies, because the saved-spread store resolves decks on its own
// queue while the main thread may install one; the decks themselves are changed on the main thread.
class TarotDecks final {
  public:
    using DeckList = std::vector<std::shared_ptr<TarotDeck>>;
    // Posted on the main thread once a deck's folder is gone, with the deck (a
    // std::shared_ptr<TarotDeck>) as the object: a screen still about that deck closes.
    static constexpr char deckUninstalledNotification[] = "TarotDeckUninstalled";

    // The process-wide registry, built synchronously on first use; throws TarotDecksError when the
    // built-in deck cannot be read (and builds again on the next call).
    static TarotDecks& getInstance();
    // A registry built from the current container (tests and benchmarks use their own).
    TarotDecks();
    TarotDecks(const TarotDecks&) = delete;
    TarotDecks& operator=(const TarotDecks&) = delete;

    // The built-in deck, then shop decks, then complete user decks.
    DeckList installed() const;
    // Every user deck, complete or not.
    DeckList created() const;
    DeckList getUserDecks() const { return created(); }
    // Installed decks other than the selected one, in installed order.
    DeckList getAvailableDecks() const;
    // The deck of the stored selected id; the built-in deck when no installed deck has that id.
    std::shared_ptr<TarotDeck> getSelectedDeck() const;
    bool isDeckInstalled(unsigned deckID) const;
    // The first installed deck with that id, else the built-in deck; never empty.
    std::shared_ptr<TarotDeck> getDeckWithID(unsigned deckID) const;
    // The first deck of that exact name, installed decks first, then user decks; empty when none.
    std::shared_ptr<TarotDeck> getDeckWithName(const std::string& name) const;
    std::shared_ptr<TarotDeck> getDeckWithProductID(const std::string& productID) const;

    // Copies the delivered content's "Contents" folder to Documents/TarotDecks/<productID> and
    // registers the deck there. False, leaving nothing behind, when the product id is not a safe
    // folder name, the content is not a readable deck, a deck with its id is installed already or
    // a copy fails.
    bool installDeckFromPackage(const std::filesystem::path& content, const std::string& productID);
    // Registers a user deck directory: the registered deck of the same id when there is one; empty
    // when the folder holds no readable deck.
    std::shared_ptr<TarotDeck> installUserDeck(const std::filesystem::path& directory);
    // Promotes a user deck that has become complete into the installed decks.
    void userDeckUpdated(const std::shared_ptr<TarotDeck>& deck);
    // Deletes a shop or user deck's folder, whole or not at all, and forgets the deck. Refuses
    // (false) any deck whose folder is not directly inside Documents/TarotDecks or
    // Documents/UserTarotDecks, and keeps a deck whose folder cannot be removed.
    bool uninstallTarotDeck(const std::shared_ptr<TarotDeck>& deck);
    // Whether the registry still holds the deck, complete or not: a deck no longer held has no
    // folder to write into.
    bool holdsDeck(const TarotDeck& deck) const;

    // Reads one deck directory and keeps its first card back and table cloth as the defaults where
    // none is chosen yet; empty (and logged) when it has no readable database with its meta row and
    // suites.
    static std::shared_ptr<TarotDeck> loadTarotDeck(const std::filesystem::path& directory);
    // The suite's cards in suite order, upright; nothing without a deck or a readable database.
    static std::optional<std::vector<std::shared_ptr<TarotCard>>>
    getSuiteOfType(unsigned suite, const std::shared_ptr<TarotDeck>& deck);

    // Savers of the deck editor: each answers nothing, and leaves the deck as it was, when the
    // picture or the row could not be written. Pictures come encoded (a JPEG back, a PNG cloth).
    static std::optional<TarotCardBack> saveNewCardBack(const std::string& jpegPicture,
                                                        const std::string& name, TarotDeck& deck);
    static std::optional<TarotTableCloth> saveNewTableClothColour(const ui::Color& clothColour,
                                                                  const ui::Color& fontColour,
                                                                  const std::string& name, TarotDeck& deck);
    static std::optional<TarotTableCloth> saveNewTableClothImage(const std::string& pngPicture,
                                                                 const ui::Color& fontColour,
                                                                 const std::string& name, TarotDeck& deck);
    // Changes the colours of the deck's cloth of that name; false when the row was not rewritten.
    static bool updateTableCloth(TarotTableCloth& cloth, TarotDeck& deck,
                                 const std::optional<ui::Color>& clothColour,
                                 const std::optional<ui::Color>& fontColour);

    // The shop's announced decks: deck id texts kept under "kStoreTarotDecksInventoy".
    static std::set<std::string> getListOfDecksAlreadyInStore();
    // Stores the set, or removes the key for an empty one, and returns once it is on disk.
    static void saveListOfDecksAlreadyInStore(const std::set<std::string>& deckIDs);

    // Documents/TarotDecks.
    static std::filesystem::path tarotDecksDirectory();
    // The name with every character but letters (any script) and decimal digits dropped.
    static std::string sanitiseNameStringAlphaNumericOnly(const std::string& name);
    // There is no device backup here: answers whether the item exists, as the exclusion would.
    static bool addSkipBackupAttributeToItemAtURL(const std::filesystem::path& item);

    float downloadProgress = 0;

  private:
    // A deck read from its folder, and for a user deck whether it is complete.
    struct FolderRead {
        std::shared_ptr<TarotDeck> deck;
        bool complete = false;
    };

    void build();
    void appendShopDeck(const std::shared_ptr<TarotDeck>& deck, const std::string& folderName);
    std::shared_ptr<TarotDeck> registerUserDeck(const std::shared_ptr<TarotDeck>& deck, bool complete);
    // Reads as `loadTarotDeck` does but changes no setting, so decks can be read on several threads.
    static std::shared_ptr<TarotDeck> readTarotDeck(const std::filesystem::path& directory);
    static FolderRead readUserDeckFolder(const std::filesystem::path& directory);
    // A deck folder at launch, made ready to be stamped, from the cache when it is unchanged since
    // it was last read; nothing when it has to be read.
    static std::optional<FolderRead> cachedDeckFolder(const std::filesystem::path& folder, bool userDeck,
                                                      const DeckRegistryCache& cache);
    // A deck folder the cache does not hold, read and kept in the cache.
    static FolderRead readDeckFolder(const std::filesystem::path& folder, bool userDeck,
                                     DeckRegistryCache& cache);
    static std::vector<std::filesystem::path> deckFoldersIn(const std::filesystem::path& root);
    bool hasInstalledID(unsigned deckID) const; // caller holds the lock
    bool isRegisteredFolder(const std::filesystem::path& folder) const;
    static bool isRemovableDeckFolder(const std::filesystem::path& folder);

    mutable std::mutex lock;
    DeckList installedDecks;
    DeckList createdDecks;
};
