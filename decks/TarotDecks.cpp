/*
 * Keeps the app's registry of decks: the built-in deck from the bundle's resources, shop decks
 * under Documents/TarotDecks, and user decks from the UserDecks folder, each opened by
 * `readTarotDeck`. `build` runs once, from the constructor of the singleton, which is never freed.
 * It clears interrupted installs and removals, takes unchanged decks from the cache, reads the
 * rest concurrently, stores default choices, and registers decks in folder order with the built-in
 * deck first. `installedDecks` and `createdDecks` are shared under `lock`, and readers get copies.
 * Installs copy a deck into a staging folder and move it into place; uninstalls move a folder
 * aside before deleting it.
 */
#include "decks/TarotDecks.h"

#include "app/UserDefaults.h"
#include "decks/DeckRegistryCache.h"
#include "decks/DeckText.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/UserDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/ConcurrentMap.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <locale.h>
#include <random>

using foundation::FileManager;
using foundation::Log;

namespace {
// This is the Preferences key for the set kept by `getListOfDecksAlreadyInStore` and
// `saveListOfDecksAlreadyInStore`. Changing its text would lose the set already stored.
constexpr char announcedDecksKey[] = "kStoreTarotDecksInventoy";

// A NULL or empty list column gives no list rather than one empty name.
std::vector<std::string> splitList(const std::string& text, bool isNull) {
    // Example: "English,French" gives two names. "English," gives "English" and an empty name,
    // since only a wholly empty text is dropped.
    return isNull || text.empty() ? std::vector<std::string>() : DeckText::components(text, ',');
}

bool readMeta(DeckDatabase& db, TarotDeck& deck) {
    auto* rows = db.prepared("SELECT * FROM meta");
    bool found = false;
    // Writers update the row without a condition; should there be several, the last one wins.
    while (rows && rows->step()) {
        found = true;
        deck.languages = splitList(rows->columnText(0), rows->columnIsNull(0));
        // Only the low byte counts. Example: a stored 256 reads as not multilingual, and 1 as
        // multilingual.
        deck.multilingual = (rows->columnInt(1) & 0xFF) != 0;
        deck.cover = rows->columnText(2);
        deck.productID = rows->columnText(3);
        deck.name = rows->columnText(4);
        deck.deckID = static_cast<std::uint32_t>(rows->columnInt(5));
        deck.copyright = rows->columnText(6);
        deck.artists = splitList(rows->columnText(7), rows->columnIsNull(7));
        deck.version = rows->columnText(8);
    }
    return found;
}

// Suites are taken in table order. Each then gets the picture of its first card as its banner, and
// a suite whose first card is missing keeps an empty banner. A deck with no suites is no deck.
bool readSuites(DeckDatabase& db, TarotDeck& deck) {
    auto* rows = db.prepared("SELECT * FROM suites");
    while (rows && rows->step()) {
        deck.suites.push_back({static_cast<unsigned>(rows->columnInt(0)), rows->columnText(1),
                               static_cast<unsigned>(rows->columnInt(2)), ""});
    }
    auto* banner = db.prepared("SELECT picture FROM deck WHERE suite_id=1 AND suite=?");
    for (TarotSuite& suite : deck.suites) {
        if (!banner) {
            break;
        }
        // Reset comes before each bind so one prepared statement serves every suite. A failed
        // prepare leaves all banners empty.
        banner->reset();
        if (banner->bind(1, suite.suiteID) && banner->step()) {
            suite.banner = banner->columnText(0);
        }
    }
    return !deck.suites.empty();
}

// Backs and cloths are optional tables: a deck without them simply has none.
constexpr std::size_t decksPerThread = 4;

// A missing table makes `prepared` answer null, and that loop is simply skipped.
void readAdornments(DeckDatabase& db, TarotDeck& deck) {
    auto* backs = db.prepared("SELECT id,name,filename FROM cardbacks");
    while (backs && backs->step()) {
        deck.cardBacks.push_back(
            {static_cast<unsigned>(backs->columnInt(0)), backs->columnText(1), backs->columnText(2)});
    }
    auto* cloths = db.prepared("SELECT id,name,attributes,fontcolour FROM tablecloths");
    while (cloths && cloths->step()) {
        TarotTableCloth cloth;
        cloth.clothID = static_cast<unsigned>(cloths->columnInt(0));
        cloth.name = cloths->columnText(1);
        cloth.attributes = cloths->columnText(2);
        cloth.fontColour = cloths->columnText(3);
        // Each cloth gets the deck directory, as `saveNewTableClothImage` also does for a new
        // picture cloth.
        cloth.directory = deck.directory;
        deck.tablecloths.push_back(std::move(cloth));
    }
}

// The stored choice for a deck that has none yet: for a user deck, the choice all user decks once
// shared when it names one of its own; else the deck's first.
template <class Record>
std::string defaultChoice(const TarotDeck& deck, const std::vector<Record>& list,
                          std::optional<std::string> (*stored)(const std::string&)) {
    // Example: user decks once shared the cloth "Green". A user deck with its own "Green" takes
    // it, and one without takes its first cloth. The caller must pass a non-empty list, because
    // `front` is read.
    if (deck.productID == TarotDeck::userDeckProductID) {
        // This reads the choice stored under the plain "userDeck" key, not the per-deck key from
        // `choicesProductID`.
        const std::string shared = stored(deck.productID).value_or("");
        const bool own =
            std::any_of(list.begin(), list.end(), [&](const Record& r) { return r.name == shared; });
        if (own) {
            return shared;
        }
    }
    return list.front().name;
}

// The first back and cloth become the deck's choice while none is stored for it, whether the deck
// is read with them or they are saved into it later (a deck made in the editor has none at first).
void storeDefaultChoices(const TarotDeck& deck) {
    // Keyed by `choicesProductID`, so each user deck has its own entry. An existing non-empty
    // choice is never replaced, so calling this again after each added back or cloth changes
    // nothing once a choice exists.
    const std::string key = deck.choicesProductID();
    if (!deck.tablecloths.empty() && UserDefaults::getTableCloth(key).value_or("").empty()) {
        UserDefaults::saveTableCloth(defaultChoice(deck, deck.tablecloths, &UserDefaults::getTableCloth),
                                     key);
    }
    if (!deck.cardBacks.empty() && UserDefaults::getCardBack(key).value_or("").empty()) {
        UserDefaults::saveCardBack(defaultChoice(deck, deck.cardBacks, &UserDefaults::getCardBack), key);
    }
}

// Folders are compared in this form, so two spellings of one existing folder, through a symlink or
// with "..", compare equal.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::weakly_canonical(path, ignored).lexically_normal();
}

// Where a delivered deck is copied before it is renamed into place, outside the scanned folders.
std::filesystem::path installStagingDirectory() {
    return foundation::Container::shared().documents() / ".TarotDecksInstalling";
}

// Where an uninstalled deck's folder is moved, whole, before its files are deleted.
std::filesystem::path removalStagingDirectory() {
    return foundation::Container::shared().documents() / ".TarotDecksRemoving";
}

bool isLetterOrDigit(wchar_t c) {
    // Made on the first call and kept for the life of the process; null if the locale is
    // unavailable.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    // ASCII is tested by hand, and so is every character when the locale is missing. Example: 'é'
    // (U+00E9) counts as a letter when the locale exists, and is dropped when it does not.
    if (c < 0x80 || !unicode) {
        return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    }
    return iswalpha_l(static_cast<wint_t>(c), unicode) || iswdigit_l(static_cast<wint_t>(c), unicode);
}

// Writes a new back's or cloth's picture under a file name no picture of the deck has yet ("Back-AB.jpg",
// else "Back-AB-2.jpg", ...), so two names that reduce alike or a refused duplicate never write over
// another's picture; then its row, made by `insertRow` for that file name. The picture goes again
// when the row is refused. Answers the file name used.
std::optional<std::string> writePictureAndRow(const TarotDeck& deck, const std::string& stem,
                                              const std::string& extension, const std::string& bytes,
                                              const std::function<bool(const std::string&)>& insertRow) {
    // The folder of a deck uninstalled meanwhile is not made again.
    if (!FileManager::isDirectory(deck.directory)) {
        return std::nullopt;
    }
    std::string filename = stem + extension;
    for (int number = 2; FileManager::fileExists(deck.picturePath(filename)); ++number) {
        filename = stem + "-" + std::to_string(number) + extension;
    }
    // An empty path here means the deck refused the name. The picture is written atomically, so a
    // write cut short never leaves half a picture under the final name.
    const std::filesystem::path picture = deck.picturePath(filename);
    if (picture.empty() || !FileManager::writeFileAtomically(picture, bytes)) {
        return std::nullopt;
    }
    // `insertRow` gets the free file name that was actually written, so the row names exactly that
    // file.
    if (!insertRow(filename)) {
        FileManager::removeItem(picture);
        return std::nullopt;
    }
    return filename;
}

// Lists handed out earlier stay as they were: a change makes a new list.
template <class Record> std::vector<Record> appended(const std::vector<Record>& list, const Record& record) {
    // The copy leaves any vector handed out earlier unchanged.
    std::vector<Record> copy = list;
    copy.push_back(record);
    return copy;
}

} // namespace

TarotDecks& TarotDecks::getInstance() {
    // Never released: queue workers look decks up until they are joined, as the process ends,
    // after the statics made later than their queues are gone.
    static TarotDecks* const registry = new TarotDecks();
    return *registry;
}

TarotDecks::TarotDecks() {
    // `build` throws if the built-in deck cannot be read, so `getInstance` then fails too.
    build();
}

void TarotDecks::build() {
    // Copies that installs and creations interrupted by the end of the app left half made, and
    // folders of uninstalled decks it left half deleted.
    FileManager::removeItem(installStagingDirectory());
    FileManager::removeItem(removalStagingDirectory());
    UserDecks::removeInterruptedCreations();
    // Index 0 is always the bundle's resources, shop folders follow, and user folders come last.
    // Example: with 2 shop and 3 user folders, indices 1 and 2 are shop decks, 3 to 5 are user
    // decks, and `firstUserFolder` is 3.
    const std::filesystem::path resources = foundation::Container::shared().bundleResources();
    const std::vector<std::filesystem::path> shopFolders = deckFoldersIn(tarotDecksDirectory());
    const std::vector<std::filesystem::path> userFolders =
        deckFoldersIn(UserDecks::userTarotDecksDirectory());
    std::vector<std::filesystem::path> folders = {resources};
    folders.insert(folders.end(), shopFolders.begin(), shopFolders.end());
    const std::size_t firstUserFolder = folders.size();
    folders.insert(folders.end(), userFolders.begin(), userFolders.end());
    // Reading a deck is mostly SQLite compiling its schema and statements, each deck on a
    // connection of its own: decks unchanged since the last launch come from the cache instead,
    // here, and the others are read a few at once. Threads are started only for those: a launch
    // whose decks are all cached starts none.
    DeckRegistryCache cache(DeckRegistryCache::defaultFile());
    // `read` has one slot per folder so results line up with `folders`. `unread` holds the indices
    // of folders the cache could not answer.
    std::vector<FolderRead> read(folders.size());
    std::vector<std::size_t> unread;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        if (auto cached = cachedDeckFolder(folders[index], index >= firstUserFolder, cache)) {
            read[index] = std::move(*cached);
        } else {
            unread.push_back(index);
        }
    }
    // `fresh[position]` belongs to `folders[unread[position]]`; the loop below puts each result
    // back in its folder's slot.
    std::vector<FolderRead> fresh =
        foundation::concurrentMap(unread.size(), decksPerThread, [&](std::size_t position) {
            const std::size_t index = unread[position];
            return readDeckFolder(folders[index], index >= firstUserFolder, cache);
        });
    for (std::size_t position = 0; position < unread.size(); ++position) {
        read[unread[position]] = std::move(fresh[position]);
    }
    // Saved only after every folder was tried, so it holds this launch's stamps for all decks that
    // read.
    cache.save();
    // In folder order: where two folders hold one product, the first sets its defaults.
    for (const FolderRead& folder : read) {
        if (folder.deck) {
            storeDefaultChoices(*folder.deck);
        }
    }

    // Folder 0 is the bundle. Without it the registry has no first deck, which `getDeckWithID`
    // falls back to, so `build` throws instead.
    const std::shared_ptr<TarotDeck>& builtIn = read.front().deck;
    if (!builtIn) {
        throw TarotDecksError("The built-in deck could not be read from " +
                              (resources / "tarotdeck.sqlite").string() +
                              ": the app's resources are incomplete.");
    }
    // The built-in deck's genre and type are fixed here, not read from its database.
    builtIn->genre = "Orvellan";
    builtIn->genreID = 1;
    builtIn->type = "Tarot";
    builtIn->typeID = 1;
    installedDecks.push_back(builtIn);
    // `appendShopDeck` skips a folder that failed to read or repeats an installed id; the folder
    // name is used only in its log.
    for (std::size_t index = 1; index < firstUserFolder; ++index) {
        appendShopDeck(read[index].deck, folders[index].filename().string());
    }
    // A null deck is skipped by `registerUserDeck`. Complete user decks also join `installedDecks`
    // there.
    for (std::size_t index = firstUserFolder; index < folders.size(); ++index) {
        registerUserDeck(read[index].deck, read[index].complete);
    }
}

// Only subfolders count; plain files in `root` are skipped. The order is whatever the listing
// gives, and it decides which of two folders with one deck id wins.
std::vector<std::filesystem::path> TarotDecks::deckFoldersIn(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> folders;
    for (const std::string& entry : FileManager::contentsOfDirectory(root)) {
        if (FileManager::isDirectory(root / entry)) {
            folders.push_back(root / entry);
        }
    }
    return folders;
}

namespace {

// This is the same form `readTarotDeck` stores in `deck->directory`, so cache keys and deck
// directories agree.
std::string registryDirectory(const std::filesystem::path& folder) {
    return std::filesystem::absolute(folder).lexically_normal().string();
}

} // namespace

std::optional<TarotDecks::FolderRead> TarotDecks::cachedDeckFolder(const std::filesystem::path& folder,
                                                                   bool userDeck,
                                                                   const DeckRegistryCache& cache) {
    // This runs one folder at a time in `build`, before any concurrent read, so cleanup happens
    // before the folder is stamped.
    if (userDeck) {
        // Pictures the deck editor was writing when the app stopped leave temporaries behind, and
        // a database write it was making leaves its journal; both go before the folder is stamped.
        FileManager::removeStaleTemporariesIn(folder);
        UserDecks::recoverInterruptedWrite(folder);
    }
    const std::string directory = registryDirectory(folder);
    const auto stamp = DeckRegistryCache::stampOf(directory, userDeck);
    // With no stamp, or no entry recorded under that stamp, the answer is nullopt and the folder
    // goes to `readDeckFolder`.
    if (const auto cached = stamp ? cache.find(directory, *stamp) : std::nullopt) {
        return FolderRead{cached->deck, cached->complete};
    }
    return std::nullopt;
}

TarotDecks::FolderRead TarotDecks::readDeckFolder(const std::filesystem::path& folder, bool userDeck,
                                                  DeckRegistryCache& cache) {
    const std::string directory = registryDirectory(folder);
    // Stamped before the read: a change made while it reads leaves the kept stamp behind, and the
    // next launch reads the deck again.
    const auto stamp = DeckRegistryCache::stampOf(directory, userDeck);
    // Built-in and shop folders are never marked complete; only user decks are checked for
    // pictures.
    FolderRead read = userDeck ? readUserDeckFolder(folder) : FolderRead{readTarotDeck(folder)};
    // A folder that failed to read, or had no stamp, is not stored, so the next launch reads it
    // again.
    if (read.deck && stamp) {
        cache.store(directory, *stamp, *read.deck, read.complete);
    }
    return read;
}

TarotDecks::FolderRead TarotDecks::readUserDeckFolder(const std::filesystem::path& directory) {
    FolderRead read{readTarotDeck(directory)};
    // `isUserDeckComplete` is asked only when the deck read.
    read.complete = read.deck && UserDecks::isUserDeckComplete(read.deck);
    if (!read.deck && FileManager::fileExists(directory / "tarotdeck.sqlite")) {
        // The user's work is never removed for being unreadable today: the folder stays as it is.
        Log::message(Log::format("ERROR: the user deck in %s cannot be read; it is kept as it is and read "
                                 "again at the next launch",
                                 directory.c_str()));
    }
    return read;
}

// The first folder with a given deck id wins; later ones are logged and left out.
void TarotDecks::appendShopDeck(const std::shared_ptr<TarotDeck>& deck, const std::string& folderName) {
    if (!deck) {
        return;
    }
    std::lock_guard guard(lock);
    if (hasInstalledID(deck->deckID)) {
        Log::message(Log::format("TarotDeck: skipping %s, deck %u is installed already", folderName.c_str(),
                                 deck->deckID));
        return;
    }
    installedDecks.push_back(deck);
}

// A copy is returned under the lock, so callers can iterate it while the registry changes.
TarotDecks::DeckList TarotDecks::installed() const {
    std::lock_guard guard(lock);
    return installedDecks;
}

TarotDecks::DeckList TarotDecks::created() const {
    std::lock_guard guard(lock);
    return createdDecks;
}

TarotDecks::DeckList TarotDecks::getAvailableDecks() const {
    const std::shared_ptr<TarotDeck> selected = getSelectedDeck();
    DeckList available;
    for (const auto& deck : installed()) {
        // Decks are compared by pointer. Since `getSelectedDeck` falls back to the first installed
        // deck, an unknown selected id leaves that deck out.
        if (deck != selected) {
            available.push_back(deck);
        }
    }
    return available;
}

std::shared_ptr<TarotDeck> TarotDecks::getSelectedDeck() const {
    return getDeckWithID(UserDefaults::getSelectedTarotDeck());
}

// Takes no lock; every caller already holds `lock`.
bool TarotDecks::hasInstalledID(unsigned deckID) const {
    return std::any_of(installedDecks.begin(), installedDecks.end(),
                       [&](const auto& deck) { return deck->deckID == deckID; });
}

bool TarotDecks::isDeckInstalled(unsigned deckID) const {
    std::lock_guard guard(lock);
    return hasInstalledID(deckID);
}

std::shared_ptr<TarotDeck> TarotDecks::getDeckWithID(unsigned deckID) const {
    std::lock_guard guard(lock);
    for (const auto& deck : installedDecks) {
        if (deck->deckID == deckID) {
            return deck;
        }
    }
    // An unknown id answers the first installed deck, which `build` pushes as the built-in one.
    return installedDecks.front();
}

// Installed decks are searched before created ones, and the first name that matches wins.
std::shared_ptr<TarotDeck> TarotDecks::getDeckWithName(const std::string& name) const {
    std::lock_guard guard(lock);
    for (const DeckList* list : {&installedDecks, &createdDecks}) {
        for (const auto& deck : *list) {
            if (deck->name == name) {
                return deck;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<TarotDeck> TarotDecks::getDeckWithProductID(const std::string& productID) const {
    std::lock_guard guard(lock);
    for (const auto& deck : installedDecks) {
        if (deck->productID == productID) {
            return deck;
        }
    }
    return nullptr;
}

// Unlike `readTarotDeck`, this also stores the deck's default choices; `build` stores them itself,
// in folder order.
std::shared_ptr<TarotDeck> TarotDecks::loadTarotDeck(const std::filesystem::path& directory) {
    std::shared_ptr<TarotDeck> deck = readTarotDeck(directory);
    if (deck) {
        storeDefaultChoices(*deck);
    }
    return deck;
}

std::shared_ptr<TarotDeck> TarotDecks::readTarotDeck(const std::filesystem::path& directory) {
    auto deck = std::make_shared<TarotDeck>();
    // Stored absolute and normalised before the open, because the database is opened from this
    // path.
    deck->directory = std::filesystem::absolute(directory).lexically_normal().string();
    bool complete = false;
    std::string error;
    const bool opened = deck->database.read(
        deck->directory,
        [&](DeckDatabase& db) {
            // `&&` stops early: without a meta row the suites are not read, and backs and cloths
            // are read only for a deck with both.
            complete = readMeta(db, *deck) && readSuites(db, *deck);
            if (complete) {
                readAdornments(db, *deck);
            }
        },
        &error, DeckDatabase::Statements::Several);
    if (!opened) {
        Log::message(Log::format("TarotDeck: db (%s) load error - %s",
                                 (std::filesystem::path(deck->directory) / "tarotdeck.sqlite").c_str(),
                                 error.c_str()));
        return nullptr;
    }
    if (!complete) {
        Log::message(Log::format("TarotDeck: %s holds no deck (its meta row or suites are missing)",
                                 deck->directory.c_str()));
        return nullptr;
    }
    return deck;
}

// There are three outcomes: nullopt without a deck, on a failed open, or when the statement cannot
// be prepared or bound; an empty list for a suite with no cards; otherwise the cards in `suite_id`
// order.
std::optional<std::vector<std::shared_ptr<TarotCard>>>
TarotDecks::getSuiteOfType(unsigned suite, const std::shared_ptr<TarotDeck>& deck) {
    if (!deck) {
        Log::message("ERROR: getSuiteOfType sent null deck");
        return std::nullopt;
    }
    std::optional<std::vector<std::shared_ptr<TarotCard>>> cards;
    std::string error;
    const bool opened = deck->database.read(
        deck->directory,
        [&](DeckDatabase& db) {
            auto* rows = db.prepared("SELECT * FROM deck WHERE suite=? ORDER BY suite_id");
            if (!rows || !rows->bind(1, suite)) {
                return;
            }
            // The optional is filled only once the bind succeeded, so a suite with no rows answers
            // an empty list rather than nullopt.
            cards.emplace();
            while (rows->step()) {
                cards->push_back(TarotCard::initFromRow(deck, *rows));
            }
        },
        &error);
    if (!opened) {
        Log::message(Log::format("TarotDeck: db load error - %s", error.c_str()));
    }
    return cards;
}

bool TarotDecks::installDeckFromPackage(const std::filesystem::path& content, const std::string& productID) {
    // The product id becomes a folder name, so it must be a single safe name.
    if (!FileManager::isSafeFileName(productID)) {
        Log::message(
            Log::format("ERROR: refusing to install a deck under the product id '%s'", productID.c_str()));
        return false;
    }
    const std::filesystem::path root = tarotDecksDirectory();
    if (!FileManager::isDirectory(root)) {
        if (!FileManager::createDirectories(root)) {
            Log::message(Log::format("ERROR: Failed to create Tarot Decks TLD directory %s (%s)",
                                     root.c_str(), "cannot create the folder"));
            return false;
        }
        // The result is not checked here or after the move below.
        addSkipBackupAttributeToItemAtURL(root);
    }
    const std::filesystem::path destination = root / productID;
    const std::filesystem::path staging = installStagingDirectory() / productID;
    FileManager::removeItem(staging); // a copy left by an interrupted install
    // Only the package's Contents folder is copied.
    if (!FileManager::createDirectories(installStagingDirectory()) ||
        !FileManager::copyItem(content / "Contents", staging)) {
        Log::message(Log::format("ERROR: Failed to copy the delivered deck %s", productID.c_str()));
        FileManager::removeItem(staging);
        return false;
    }
    // The deck is read from staging first, which also stores its default choices. A package with
    // no readable deck, or an id already installed, never reaches TarotDecks.
    const std::shared_ptr<TarotDeck> staged = loadTarotDeck(staging);
    if (!staged || isDeckInstalled(staged->deckID)) {
        Log::message(Log::format("ERROR: The delivered deck %s is %s", productID.c_str(),
                                 staged ? "installed already" : "not a readable deck"));
        FileManager::removeItem(staging);
        return false;
    }
    // A registered deck's folder is never replaced, even when it is the target.
    if (isRegisteredFolder(destination)) {
        Log::message(Log::format("ERROR: %s holds a registered deck already", destination.c_str()));
        FileManager::removeItem(staging);
        return false;
    }
    // No registered deck lives there: what is there is the remains of an earlier failed install.
    FileManager::removeItem(destination);
    // When the move fails, the staged copy is removed and the old destination is already gone.
    if (!FileManager::moveItem(staging, destination)) {
        FileManager::removeItem(staging);
        return false;
    }
    addSkipBackupAttributeToItemAtURL(destination);
    // Read again from its final folder, so `deck->directory` names where it is installed rather
    // than staging.
    std::shared_ptr<TarotDeck> deck = loadTarotDeck(destination);
    if (!deck) {
        FileManager::removeItem(destination);
        return false;
    }
    std::size_t count = 0;
    {
        // The count is taken under the lock, just after the push, for the analytics event.
        std::lock_guard guard(lock);
        installedDecks.push_back(deck);
        count = installedDecks.size();
    }
    foundation::Analytics::shared().event("Decks", "Deck Install", Log::format("%zu decks", count));
    return true;
}

std::shared_ptr<TarotDeck> TarotDecks::installUserDeck(const std::filesystem::path& directory) {
    std::shared_ptr<TarotDeck> deck = loadTarotDeck(directory);
    // A folder with no readable deck answers null and registers nothing.
    return deck ? registerUserDeck(deck, UserDecks::isUserDeckComplete(deck)) : nullptr;
}

std::shared_ptr<TarotDeck> TarotDecks::registerUserDeck(const std::shared_ptr<TarotDeck>& deck,
                                                        bool complete) {
    if (!deck) {
        return nullptr;
    }
    {
        std::lock_guard guard(lock);
        // If a deck with this id is already known, that earlier deck is returned and the new one
        // is ignored, so a second registration changes nothing.
        for (const auto& known : createdDecks) {
            if (known->deckID == deck->deckID) {
                return known;
            }
        }
    }
    // The lock is released while fields are set; the deck is in no list yet.
    deck->status = complete ? TarotDeckStatusUserComplete : TarotDeckStatusIncomplete;
    deck->genre = "User Created";
    deck->genreID = 1000000;
    deck->editable = true;
    {
        std::lock_guard guard(lock);
        createdDecks.push_back(deck);
        // An incomplete deck is only in `createdDecks`; `userDeckUpdated` adds it to
        // `installedDecks` once its pictures are all there.
        if (complete && !hasInstalledID(deck->deckID)) {
            installedDecks.push_back(deck);
        }
    }
    foundation::Analytics::shared().event("User Deck", deck->name, complete ? "Complete" : "Incomplete");
    return deck;
}

void TarotDecks::userDeckUpdated(const std::shared_ptr<TarotDeck>& deck) {
    // Only the change from incomplete to complete is handled. A complete deck that loses pictures
    // keeps its status and stays installed.
    if (!deck || deck->status != TarotDeckStatusIncomplete || !UserDecks::isUserDeckComplete(deck)) {
        return;
    }
    deck->status = TarotDeckStatusUserComplete;
    std::lock_guard guard(lock);
    if (!hasInstalledID(deck->deckID)) {
        installedDecks.push_back(deck);
    }
}

bool TarotDecks::isRegisteredFolder(const std::filesystem::path& folder) const {
    // Both sides are resolved, so a symlinked or differently spelled path to a registered deck
    // still matches.
    const std::filesystem::path target = resolved(folder);
    std::lock_guard guard(lock);
    for (const DeckList* list : {&installedDecks, &createdDecks}) {
        for (const auto& deck : *list) {
            if (resolved(deck->directory) == target) {
                return true;
            }
        }
    }
    return false;
}

bool TarotDecks::isRemovableDeckFolder(const std::filesystem::path& folder) {
    // Removable means a direct child, with a safe name, of the shop or user decks folder. Example:
    // Documents/TarotDecks/Deck1 passes, while the bundle's resources or Documents/TarotDecks
    // itself do not.
    const std::filesystem::path target = resolved(folder);
    if (!FileManager::isSafeFileName(target.filename().string())) {
        return false;
    }
    const std::filesystem::path parent = target.parent_path();
    return parent == resolved(tarotDecksDirectory()) ||
           parent == resolved(UserDecks::userTarotDecksDirectory());
}

bool TarotDecks::uninstallTarotDeck(const std::shared_ptr<TarotDeck>& deck) {
    if (!deck || !isRemovableDeckFolder(deck->directory)) {
        Log::message(Log::format("ERROR: refusing to uninstall the deck in %s",
                                 deck ? deck->directory.c_str() : "(none)"));
        return false;
    }
    // Deleted in place, a folder cut short by the end of the app would read as the deck with
    // pictures missing at the next launch.
    if (FileManager::fileExists(deck->directory) &&
        !FileManager::removeItemThroughTrash(deck->directory, removalStagingDirectory())) {
        Log::message(Log::format("ERROR: the deck in %s could not be removed", deck->directory.c_str()));
        return false;
    }
    {
        std::lock_guard guard(lock);
        // Erased from both lists by pointer, since a complete user deck sits in both. A folder
        // already gone is still deregistered.
        std::erase(installedDecks, deck);
        std::erase(createdDecks, deck);
    }
    // Posted after the lock is released, with the deck as the object.
    foundation::NotificationCenter::defaultCenter().post(deckUninstalledNotification, deck);
    return true;
}

bool TarotDecks::holdsDeck(const TarotDeck& deck) const {
    // True when the deck's directory is one the registry has registered, compared in resolved
    // form.
    return isRegisteredFolder(deck.directory);
}

std::optional<TarotCardBack> TarotDecks::saveNewCardBack(const std::string& jpegPicture,
                                                         const std::string& name, TarotDeck& deck) {
    // Id 0 marks a back made in this run. The lambda sets the file name before UserDecks writes
    // the row, so the row and the returned back agree. Example: the name "Ab cd!" gives the stem
    // "Back-Abcd".
    TarotCardBack back{0, name, {}};
    if (!writePictureAndRow(deck, "Back-" + sanitiseNameStringAlphaNumericOnly(name), ".jpg", jpegPicture,
                            [&](const std::string& filename) {
                                back.filename = filename;
                                return UserDecks::saveNewCardBack(back, deck);
                            })) {
        return std::nullopt;
    }
    // `storeDefaultChoices` runs after the append, so a deck that had no back takes this one as
    // its choice.
    deck.cardBacks = appended(deck.cardBacks, back);
    storeDefaultChoices(deck);
    return back;
}

std::optional<TarotTableCloth> TarotDecks::saveNewTableClothColour(const ui::Color& clothColour,
                                                                   const ui::Color& fontColour,
                                                                   const std::string& name, TarotDeck& deck) {
    TarotTableCloth cloth;
    cloth.name = name;
    cloth.attributes = TarotTableCloth::rgbAttributes(clothColour);
    cloth.fontColour = TarotTableCloth::colourText(fontColour);
    // A colour cloth has no picture, so only its row is written and no directory is set.
    if (!UserDecks::saveNewTableCloth(cloth, deck)) {
        return std::nullopt;
    }
    deck.tablecloths = appended(deck.tablecloths, cloth);
    storeDefaultChoices(deck);
    return cloth;
}

std::optional<TarotTableCloth> TarotDecks::saveNewTableClothImage(const std::string& pngPicture,
                                                                  const ui::Color& fontColour,
                                                                  const std::string& name, TarotDeck& deck) {
    TarotTableCloth cloth;
    cloth.name = name;
    cloth.fontColour = TarotTableCloth::colourText(fontColour);
    cloth.directory = deck.directory;
    if (!writePictureAndRow(deck, "Cloth-" + sanitiseNameStringAlphaNumericOnly(name), ".png", pngPicture,
                            [&](const std::string& filename) {
                                // A picture cloth's attributes name its file with a "file:"
                                // prefix.
                                cloth.attributes = "file:" + filename;
                                return UserDecks::saveNewTableCloth(cloth, deck);
                            })) {
        return std::nullopt;
    }
    deck.tablecloths = appended(deck.tablecloths, cloth);
    storeDefaultChoices(deck);
    return cloth;
}

bool TarotDecks::updateTableCloth(TarotTableCloth& cloth, TarotDeck& deck,
                                  const std::optional<ui::Color>& clothColour,
                                  const std::optional<ui::Color>& fontColour) {
    TarotTableCloth changed = cloth;
    if (clothColour) {
        changed.attributes = TarotTableCloth::rgbAttributes(*clothColour);
    }
    if (fontColour) {
        changed.fontColour = TarotTableCloth::colourText(*fontColour);
    }
    // The change is written first. Only on success are the deck's cloths with that name, and the
    // caller's cloth, updated in place.
    if (!UserDecks::updateTableCloth(changed, deck)) {
        return false;
    }
    for (TarotTableCloth& kept : deck.tablecloths) {
        if (kept.name == cloth.name) {
            kept.attributes = changed.attributes;
            kept.fontColour = changed.fontColour;
        }
    }
    cloth = changed;
    return true;
}

std::set<std::string> TarotDecks::getListOfDecksAlreadyInStore() {
    std::set<std::string> ids;
    const std::optional<foundation::Json> stored =
        foundation::Preferences::standard().objectForKey(announcedDecksKey);
    // A missing or non-array value reads as no ids; each element is turned into text.
    if (stored && stored->is_array()) {
        for (const foundation::Json& id : *stored) {
            ids.insert(foundation::jsonText(id));
        }
    }
    return ids;
}

void TarotDecks::saveListOfDecksAlreadyInStore(const std::set<std::string>& deckIDs) {
    foundation::Preferences& preferences = foundation::Preferences::standard();
    // An empty set removes the key rather than storing an empty array; either way the preferences
    // are flushed.
    if (deckIDs.empty()) {
        preferences.removeObjectForKey(announcedDecksKey);
    } else {
        preferences.setObject(announcedDecksKey,
                              foundation::Json(std::vector<std::string>(deckIDs.begin(), deckIDs.end())));
    }
    preferences.flush();
}

std::filesystem::path TarotDecks::tarotDecksDirectory() {
    return foundation::Container::shared().documents() / "TarotDecks";
}

std::string TarotDecks::sanitiseNameStringAlphaNumericOnly(const std::string& name) {
    std::string kept;
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char lead = static_cast<unsigned char>(name[i]);
        // The lead byte gives the UTF-8 length: 110xxxxx means two bytes, 1110xxxx three, 11110xxx
        // four; anything else is taken as one byte.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 1;
        // `0x7F >> length` keeps the payload bits of the lead byte. Example: "é" is C3 A9; for
        // length 2 the mask is 0x1F, giving 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        wchar_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        // A lone byte of 0x80 or above is invalid here, and so is a sequence running past the end.
        bool valid = (lead < 0x80 || length > 1) && i + length <= name.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(name[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (valid && isLetterOrDigit(codePoint)) {
            kept.append(name, i, length);
        }
        // After a bad sequence the walk moves one byte, so the next byte is tried as a fresh lead.
        i += valid ? length : 1;
    }
    return kept;
}

bool TarotDecks::addSkipBackupAttributeToItemAtURL(const std::filesystem::path& item) {
    // Only existence is checked; a missing item is logged and answers false. The install path
    // above does not look at the result.
    if (!FileManager::fileExists(item)) {
        Log::message(
            Log::format("Error excluding %s from backup %s", item.filename().c_str(), "(no such item)"));
        return false;
    }
    return true;
}
