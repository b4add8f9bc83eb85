/*
 * Manages the user's own decks on disk, each a folder under the decks directory holding
 * `tarotdeck.sqlite` and its pictures. A new deck is built in a numbered staging folder: the
 * template database is copied in, the meta row is written, and the folder is moved into the decks
 * directory only after both succeed. Every editor change goes through `write`, which opens its own
 * writing connection and binds the typed values. Readers use the deck's own connection and check
 * pictures against one directory listing. After a card back or cloth is deleted, its picture file
 * is removed only if no remaining back or cloth still points to it.
 */
#include "decks/UserDecks.h"

#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersonalDataPlaces.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <variant>

using foundation::FileManager;
using foundation::Log;

// One value to bind into a statement, either text or an integer. The `const char*` constructor
// lets string literals go straight into a brace list of values, and `unsigned` ids are widened
// into the `long long` alternative so they bind as integers.
struct UserDecks::Value {
    std::variant<std::string, long long> value;
    Value(std::string text) : value(std::move(text)) {}
    Value(const char* text) : value(std::string(text)) {}
    Value(long long number) : value(number) {}
    Value(unsigned number) : value(static_cast<long long>(number)) {}
};

namespace {
// The database file name inside every deck folder; the rollback journal name
// `tarotdeck.sqlite-journal` is built from it.
constexpr char databaseName[] = "tarotdeck.sqlite";
// Ids from `userDeckIDGenerator` lie from this base up to twice it minus one, for example
// 100000000 plus a draw of 42 gives 100000042.
constexpr unsigned userDeckIDBase = 100000000;

// The deck ids of the user decks already on disk, so that a new deck never takes one of them.
std::set<unsigned> existingUserDeckIDs() {
    // Every entry of the decks folder is opened read-only. Entries with no readable database fail
    // to open and are skipped, so stray files add no ids.
    std::set<unsigned> ids;
    const std::filesystem::path root = UserDecks::userTarotDecksDirectory();
    for (const std::string& entry : FileManager::contentsOfDirectory(root)) {
        Database db;
        if (!UserDecks::openDeckDBAtPath(root / entry, db)) {
            continue;
        }
        if (auto row = db.openRS("SELECT id FROM meta"); row) {
            while (row->step()) {
                ids.insert(static_cast<unsigned>(row->columnInt(0)));
            }
        }
    }
    return ids;
}

std::string folderNameFor(const std::string& name) {
    // A name that `FileManager::isSafeFileName` accepts and that does not start with a dot is used
    // as the folder name unchanged. Otherwise it is reduced to letters and digits, and "Deck" is
    // used if nothing is left.
    if (FileManager::isSafeFileName(name) && name.front() != '.') {
        return name;
    }
    const std::string reduced = TarotDecks::sanitiseNameStringAlphaNumericOnly(name);
    return reduced.empty() ? "Deck" : reduced;
}

// A new list without the records of that name; lists handed out earlier stay as they were.
template <class Record>
std::vector<Record> withoutName(const std::vector<Record>& list, const std::string& name) {
    std::vector<Record> remaining;
    std::copy_if(list.begin(), list.end(), std::back_inserter(remaining),
                 [&](const Record& record) { return record.name != name; });
    return remaining;
}

// Every card picture of the suite, in suite order; nothing when the suite's cards cannot be read.
std::optional<std::vector<std::string>> suitePictures(unsigned suite,
                                                      const std::shared_ptr<TarotDeck>& deck) {
    // Each null card makes the whole suite count as unreadable, rather than just skipping that
    // card.
    const auto cards = TarotDecks::getSuiteOfType(suite, deck);
    if (!cards) {
        return std::nullopt;
    }
    std::vector<std::string> pictures;
    for (const auto& card : *cards) {
        if (!card) {
            return std::nullopt;
        }
        pictures.push_back(card->image);
    }
    return pictures;
}
// The user's own decks, and one being made.
[[maybe_unused]] const bool userDecksArePersonal =
    foundation::PersonalDataPlaces::add("user decks", &UserDecks::userTarotDecksDirectory) &&
    foundation::PersonalDataPlaces::add("user deck being made", &UserDecks::creationStagingDirectory);

} // namespace

std::filesystem::path UserDecks::userTarotDecksDirectory() {
    return foundation::Container::shared().documents() / "UserTarotDecks";
}

std::filesystem::path UserDecks::creationStagingDirectory() {
    return foundation::Container::shared().documents() / ".UserTarotDecksCreating";
}

std::optional<std::filesystem::path> UserDecks::createUserTarotDecksDirectory(const std::string& name) {
    const std::filesystem::path root = userTarotDecksDirectory();
    if (!FileManager::createDirectories(root)) {
        Log::message(Log::format("ERROR: Failed to create Tarot Decks TLD directory %s (%s)", root.c_str(),
                                 "cannot create the folder"));
        return std::nullopt;
    }
    // A folder that is already there belongs to another deck (perhaps renamed since): never reuse it.
    const std::string base = folderNameFor(name);
    std::filesystem::path folder = root / base;
    // Numbering starts at 2, so a taken "Tarot" is tried as "Tarot-2", then "Tarot-3", until a
    // name is free. Only existence is checked; the folder is made later by the move.
    for (unsigned number = 2; FileManager::fileExists(folder); ++number) {
        folder = root / (base + "-" + std::to_string(number));
    }
    return folder;
}

// The deck is put together in a staging folder and moved into the decks folder only once it has
// its database and meta row, so an interruption never leaves a nameless deck to list.
std::optional<std::filesystem::path> UserDecks::createUserTarotDeck(const std::string& name) {
    const std::optional<std::filesystem::path> staged = createStagingFolder();
    if (!staged) {
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> templateDB =
        foundation::Bundle::main().pathForResource("decktemplate.sqlite");
    // The template is copied in under the deck database name, so `openDeckDBAtPath` finds it in
    // the staged folder.
    if (!templateDB || !FileManager::copyItem(*templateDB, *staged / databaseName)) {
        Log::message(Log::format("ERROR: Failed to add template DB to Tarot Deck directory %s (%s)",
                                 staged->c_str(),
                                 templateDB ? "the copy failed" : "decktemplate.sqlite is missing"));
        FileManager::removeItem(*staged);
        return std::nullopt;
    }
    // This must come after the copy. `initNewDeckMeta` writes through `DeckAccess::Write`, which
    // refuses a folder that has no database yet.
    if (!initNewDeckMeta(*staged, name)) {
        Log::message(Log::format("ERROR: Failed to write the new deck's details in %s", staged->c_str()));
        FileManager::removeItem(*staged);
        return std::nullopt;
    }
    // The final folder is chosen only once the staged deck is whole, so a failure before this
    // point leaves nothing in the decks folder.
    const std::optional<std::filesystem::path> folder = createUserTarotDecksDirectory(name);
    if (!folder || !FileManager::moveItem(*staged, *folder)) {
        Log::message(Log::format("ERROR: Failed to create Tarot Deck directory %s (%s)",
                                 folder ? folder->c_str() : userTarotDecksDirectory().c_str(),
                                 "the new deck could not be moved into place"));
        FileManager::removeItem(*staged);
        return std::nullopt;
    }
    return folder;
}

std::optional<std::filesystem::path> UserDecks::createStagingFolder() {
    const std::filesystem::path root = creationStagingDirectory();
    if (FileManager::createDirectories(root)) {
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path folder = root / std::to_string(userDeckIDGenerator());
            // `mkdir` fails when the folder already exists. A drawn number already used by another
            // staged creation therefore leads to a new draw, up to 100 times before the error is
            // logged.
            if (::mkdir(folder.c_str(), FileManager::ownerOnlyFolderMode) == 0) {
                return folder;
            }
        }
    }
    Log::message(Log::format("ERROR: Failed to create Tarot Deck directory %s (%s)", root.c_str(),
                             std::strerror(errno)));
    return std::nullopt;
}

void UserDecks::removeInterruptedCreations() {
    // Removes the whole staging folder with everything in it. This must not run while a creation
    // is in progress.
    FileManager::removeItem(creationStagingDirectory());
}

bool UserDecks::recoverInterruptedWrite(const std::filesystem::path& directory) {
    const std::filesystem::path journal = directory / (std::string(databaseName) + "-journal");
    std::error_code error;
    // A missing journal sets `error` and an empty one has nothing to undo. In both cases there is
    // nothing to recover, and the answer is true.
    if (std::filesystem::file_size(journal, error) == 0 || error) {
        return true;
    }
    // A reader cannot roll a hot journal back; the first read on a writing connection does.
    Database db;
    std::unique_ptr<DatabaseStatement> read;
    // The assignment inside the chain keeps the statement alive for `step`. That first read on the
    // writing connection is what makes SQLite roll the hot journal back.
    const bool recovered = openDeckDBAtPath(directory, db, DeckAccess::Write) &&
                           (read = db.openRS("SELECT count(*) FROM sqlite_master")) && read->step();
    Log::message(Log::format("TarotDeck: %s %s an interrupted write", directory.c_str(),
                             recovered ? "rolled back" : "could not roll back"));
    return recovered;
}

unsigned UserDecks::userDeckIDGenerator() {
    // Each thread seeds its generator once from `random_device` and keeps it for later draws.
    static thread_local std::mt19937 generator{std::random_device{}()};
    return userDeckIDBase + std::uniform_int_distribution<unsigned>(0, userDeckIDBase - 1)(generator);
}

bool UserDecks::initNewDeckMeta(const std::filesystem::path& deckDirectory, const std::string& name) {
    const std::set<unsigned> taken = existingUserDeckIDs();
    unsigned deckID = userDeckIDGenerator();
    // Draws again until the id matches no deck on disk. The set is taken once, before drawing.
    while (taken.count(deckID) != 0) {
        deckID = userDeckIDGenerator();
    }
    const std::string fullName = UserDefaults::getUsersFullName().value_or("");
    return write(deckDirectory,
                 "UPDATE meta SET productID = 'userDeck', name = ?, id = ?, copyright = ?, author = ?",
                 {name, deckID, fullName.empty() ? std::string() : "\u00A9 " + fullName, fullName});
}

bool UserDecks::openDeckDBAtPath(const std::filesystem::path& directory, Database& db, DeckAccess access) {
    const std::filesystem::path file = directory / databaseName;
    // Read access opens whatever file is there, including the app's built-in decks.
    if (access == DeckAccess::Read) {
        return db.openDB(file.string(), DatabaseOpenMode::ReadOnly);
    }
    // The app's resources are read-only, and a deck without a database is not one to write into.
    if (!FileManager::fileExists(file) ||
        FileManager::isInside(foundation::Container::shared().bundleResources(), file)) {
        return false;
    }
    return db.openDB(file.string(), DatabaseOpenMode::ReadWriteCreate);
}

bool UserDecks::openDeckDBNamed(const std::string& name, Database& db, DeckAccess access) {
    // When `FileManager::childPath` gives no folder for the name, the answer is false and nothing
    // is opened.
    const auto folder = FileManager::childPath(userTarotDecksDirectory(), name);
    return folder && openDeckDBAtPath(*folder, db, access);
}

std::vector<std::string> UserDecks::getListOfDecksCardImageFilenames(const TarotDeck& deck) {
    std::vector<std::string> pictures;
    // If the deck's connection cannot read, the callback finds no rows and the list is empty. Rows
    // with a null picture are left out.
    deck.database.read(deck.directory, [&](DeckDatabase& db) {
        auto* rows = db.prepared("SELECT picture FROM deck");
        while (rows && rows->step()) {
            if (!rows->columnIsNull(0)) {
                pictures.push_back(rows->columnText(0));
            }
        }
    });
    const auto names = deck.fileNames();
    // Names come from a single listing of the deck folder. A name stays only if `hasPicture` finds
    // its file there.
    std::erase_if(pictures, [&](const std::string& picture) { return !deck.hasPicture(names, picture); });
    return pictures;
}

unsigned UserDecks::numberOfCardsCreatedForDeck(const TarotDeck& deck) {
    return static_cast<unsigned>(getListOfDecksCardImageFilenames(deck).size());
}

bool UserDecks::isUserDeckComplete(const std::shared_ptr<TarotDeck>& deck) {
    // `all_of` in `areSuitesComplete` stops at the first incomplete suite in this order.
    return deck && areSuitesComplete({5u, 2u, 4u, 1u, 3u}, *deck);
}

bool UserDecks::isUserDeckSuiteComplete(unsigned suite, const std::shared_ptr<TarotDeck>& deck) {
    return deck && areSuitesComplete({suite}, *deck);
}

// One query for the pictures of every card and one listing of the deck directory, however many
// cards there are.
bool UserDecks::areSuitesComplete(std::initializer_list<unsigned> suites, const TarotDeck& deck) {
    std::map<unsigned, std::vector<std::string>> pictures;
    deck.database.read(deck.directory, [&](DeckDatabase& db) {
        auto* rows = db.prepared("SELECT suite, picture FROM deck");
        while (rows && rows->step()) {
            // Rows are grouped by suite. A suite with no rows has no entry in the map, which the
            // check below treats as incomplete.
            pictures[static_cast<unsigned>(rows->columnInt(0))].push_back(rows->columnText(1));
        }
    });
    const auto names = deck.fileNames();
    // An empty suite list would answer true, but both callers pass at least one suite.
    return std::all_of(suites.begin(), suites.end(), [&](unsigned suite) {
        const auto found = pictures.find(suite);
        // A suite with no readable cards is not complete.
        return found != pictures.end() &&
               std::all_of(found->second.begin(), found->second.end(),
                           [&](const std::string& picture) { return deck.hasPicture(names, picture); });
    });
}

unsigned UserDecks::prepopulateUserDeck(const std::shared_ptr<TarotDeck>& deck) {
    unsigned copied = 0;
    // Only successful copies are counted, so calling this again copies nothing that is already
    // present.
    for (unsigned suite : {5u, 1u, 2u, 3u, 4u}) {
        copied += prepopulateUserDeckSuite(suite, deck);
    }
    return copied;
}

unsigned UserDecks::prepopulateUserDeckSuite(unsigned suite, const std::shared_ptr<TarotDeck>& deck) {
    unsigned copied = 0;
    // A suite whose cards cannot be read contributes nothing instead of stopping the other suites.
    for (const std::string& picture : suitePictures(suite, deck).value_or(std::vector<std::string>())) {
        const std::filesystem::path target = deck->picturePath(picture);
        // An empty target means `picturePath` gave no path for that name. An existing file is
        // never overwritten, so pictures the user made are kept.
        if (target.empty() || FileManager::fileExists(target)) {
            continue;
        }
        // The built-in picture is looked up under the same name as the card's picture.
        const auto source = foundation::Bundle::main().pathForResource(picture);
        if (source && FileManager::copyItem(*source, target)) {
            ++copied;
        }
    }
    return copied;
}

bool UserDecks::write(const std::filesystem::path& directory, const std::string& sql,
                      const std::vector<Value>& values) {
    Database db;
    // A writing connection is opened for each call, so a deck without a database or inside the
    // app's resources gets no write.
    if (!openDeckDBAtPath(directory, db, DeckAccess::Write)) {
        return false;
    }
    auto statement = db.openRS(sql);
    if (!statement) {
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SQLite placeholders are numbered from 1, so value i binds to placeholder i + 1.
        const int index = static_cast<int>(i) + 1;
        const bool bound =
            std::visit([&](const auto& v) { return statement->bind(index, v); }, values[i].value);
        if (!bound) {
            return false;
        }
    }
    return statement->run();
}

bool UserDecks::updateCardGuideText(const std::string& text, TarotCard& card, const TarotDeck& deck) {
    // The card in memory takes the new text only after the row is written. A failed write leaves
    // it as it was.
    if (!write(deck.directory, "UPDATE deck SET interp_general = ? WHERE id=?", {text, card.cardID})) {
        return false;
    }
    card.interp_general = text;
    return true;
}

bool UserDecks::saveNewCardBack(const TarotCardBack& back, const TarotDeck& deck) {
    return write(deck.directory, "INSERT INTO cardbacks (name, filename) VALUES (?, ?)",
                 {back.name, back.filename});
}

bool UserDecks::deleteCardBack(const TarotCardBack& back, TarotDeck& deck) {
    // Deletes every back row with that name, and `withoutName` removes every back of that name
    // from memory to match.
    if (!write(deck.directory, "DELETE FROM cardbacks WHERE name=?", {back.name})) {
        return false;
    }
    deck.cardBacks = withoutName(deck.cardBacks, back.name);
    // This must follow the list update. Otherwise the deleted back would still name its own
    // picture and the file would be kept.
    removeUnusedPicture(deck, deck.picturePath(back.filename));
    return true;
}

bool UserDecks::saveNewTableCloth(const TarotTableCloth& cloth, const TarotDeck& deck) {
    // Values are listed in the column order of the statement: font colour, name, attributes.
    return write(deck.directory, "INSERT INTO tablecloths (fontcolour, name, attributes) VALUES (?, ?, ?)",
                 {cloth.fontColour, cloth.name, cloth.attributes});
}

bool UserDecks::updateTableCloth(const TarotTableCloth& cloth, const TarotDeck& deck) {
    // The row is found by name, so a cloth's name cannot be changed here. Every row with that name
    // takes the new colour and attributes.
    return write(deck.directory, "UPDATE tablecloths SET fontcolour = ?, attributes = ? WHERE name=?",
                 {cloth.fontColour, cloth.attributes, cloth.name});
}

bool UserDecks::deleteTableCloth(const TarotTableCloth& cloth, TarotDeck& deck) {
    if (!write(deck.directory, "DELETE FROM tablecloths WHERE name=?", {cloth.name})) {
        return false;
    }
    deck.tablecloths = withoutName(deck.tablecloths, cloth.name);
    // As with backs, the list is updated before the check, so only clothes that remain can keep
    // the picture. A solid cloth has an empty picture path and removes nothing.
    removeUnusedPicture(deck, cloth.picturePath());
    return true;
}

void UserDecks::removeUnusedPicture(const TarotDeck& deck, const std::filesystem::path& picture) {
    if (picture.empty()) {
        return;
    }
    // Empty paths never match, so backs or clothes with no picture path never keep a file.
    const auto names = [&](const std::filesystem::path& other) { return !other.empty() && other == picture; };
    const bool stillUsed =
        std::any_of(deck.cardBacks.begin(), deck.cardBacks.end(),
                    [&](const TarotCardBack& back) { return names(deck.picturePath(back.filename)); }) ||
        std::any_of(deck.tablecloths.begin(), deck.tablecloths.end(),
                    [&](const TarotTableCloth& cloth) { return names(cloth.picturePath()); });
    // A picture shared by two backs, or by a back and a cloth, stays until the last one naming it
    // is deleted.
    if (!stillUsed) {
        FileManager::removeItem(picture);
    }
}

bool UserDecks::changeSuiteName(unsigned suiteID, const std::string& newName, const TarotDeck& deck) {
    return write(deck.directory, "UPDATE suites SET name=? WHERE id=?", {newName, suiteID});
}

bool UserDecks::changeDeckName(const std::string& newName, const TarotDeck& deck) {
    return write(deck.directory, "UPDATE meta SET name = ?", {newName});
}

bool UserDecks::changeCopyright(const std::string& copyright, const TarotDeck& deck) {
    return write(deck.directory, "UPDATE meta SET copyright = ?", {copyright});
}

bool UserDecks::changeArtists(const std::string& artists, const TarotDeck& deck) {
    return write(deck.directory, "UPDATE meta SET author = ?", {artists});
}

bool UserDecks::changeCardName(const std::string& newName, const TarotCard& card, const TarotDeck& deck) {
    // The card is matched by `cardID`. The `TarotCard` in memory is not changed here, unlike in
    // `updateCardGuideText`.
    return write(deck.directory, "UPDATE deck SET name = ? WHERE id=?", {newName, card.cardID});
}

bool UserDecks::changeSuiteCardNames(const TarotDeck& deck, unsigned suiteID, const std::string& oldText,
                                     const std::string& newText) {
    // instr() matches the typed text literally and case-sensitively, as replace() does; LIKE would
    // treat "%" and "_" as wildcards and ignore case.
    return write(deck.directory,
                 "UPDATE deck SET name = replace(name, ?, ?) WHERE instr(name, ?) > 0 AND suite=?",
                 {oldText, newText, oldText, suiteID});
}
