/*
 * Gives each deck test its own sandboxed app container and builds decks from SQL. The constructor
 * opens the sandbox with either the built bundle or no bundle and empties the shared analytics. It
 * also sends every log line into `lines` until the destructor clears the sink, so logContains only
 * sees output from this fixture's lifetime. Shop and user deck folders are derived from the
 * container's Documents folder. The static helpers run the source tree's schema plus test SQL into
 * tarotdeck.sqlite, generate card ids with matching SQL rows and picture files, and read one value
 * back read-only.
 */
#include "DeckTestFolder.h"

#include "app/Database.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Preferences.h"
#include "tests/TestPaths.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

using foundation::FileManager;

// A Built bundle uses the test build's bundle directory, and an Empty one passes an empty path.
// Analytics are cleared so each test counts only its own events.
DeckTestFolder::DeckTestFolder(BundleKind bundle)
    : sandbox("morvane-decks", bundle == BundleKind::Built ? std::filesystem::path(test_paths::bundleDir())
                                                           : std::filesystem::path()) {
    foundation::Analytics::shared().clear();
    // The sink captures `this`, which is why copying is deleted. The destructor resets the sink so
    // no line is written into a destroyed fixture.
    foundation::Log::setSink([this](const std::string& line) { lines.push_back(line); });
}

DeckTestFolder::~DeckTestFolder() {
    foundation::Log::setSink({});
}

std::filesystem::path DeckTestFolder::documents() const {
    return foundation::Container::shared().documents();
}
std::filesystem::path DeckTestFolder::shopFolder(const std::string& name) const {
    return documents() / "TarotDecks" / name;
}
std::filesystem::path DeckTestFolder::userFolder(const std::string& name) const {
    return documents() / "UserTarotDecks" / name;
}

// A substring match over every captured line, returning at the first hit.
bool DeckTestFolder::logContains(const std::string& text) const {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The directory is created first, and the schema is read from the source tree. Because the
// conditions short-circuit, the first of a missing schema, a failed open or a failed script
// throws, with the last database error appended when there is one.
void DeckTestFolder::makeDatabase(const std::filesystem::path& directory, const std::string& sql) {
    std::filesystem::create_directories(directory);
    const auto schema =
        FileManager::readFile(std::filesystem::path(test_paths::sourceDir()) / "resources/decks/schema.sql");
    Database db;
    if (!schema || !db.openDB((directory / "tarotdeck.sqlite").string()) || !db.execute(*schema) ||
        !db.execute(sql)) {
        throw std::runtime_error("cannot make the test deck: " + db.getLastErrorMsg().value_or(""));
    }
}

// The major suite takes ids 1 to min(n,22). Each minor suite s takes min(n,14) ids from 45 +
// (s-1)*14. For n=2 that gives 1, 2, 45, 46, 59, 60, 73, 74, 87, 88.
std::vector<unsigned> DeckTestFolder::cardIDs(unsigned cardsPerSuite) {
    std::vector<unsigned> ids;
    for (unsigned i = 1; i <= std::min(cardsPerSuite, 22u); ++i) {
        ids.push_back(i);
    }
    for (unsigned suite = 1; suite <= 4; ++suite) {
        for (unsigned i = 1; i <= std::min(cardsPerSuite, 14u); ++i) {
            ids.push_back(45 + (suite - 1) * 14 + (i - 1));
        }
    }
    return ids;
}

std::string DeckTestFolder::deckSQL(unsigned deckID, const std::string& name, const std::string& productID,
                                    unsigned cardsPerSuite) {
    // Values are inserted without column names, in the schema's column order. The name and product
    // id go between single quotes as given, so they must not contain one.
    std::string sql = "INSERT INTO meta VALUES ('English', 0, 'cover.png', '" + productID + "', '" + name +
                      "', " + std::to_string(deckID) +
                      ", 'c', 'Ann,Bo', '1.0');"
                      "INSERT INTO suites VALUES (1,'Wands',0),(2,'Pentacles',0),(3,'Swords',0),(4,'Cups',0),"
                      "(5,'Major Arcana',1);";
    for (unsigned id : cardIDs(cardsPerSuite)) {
        // This inverts cardIDs: id 60 gives suite (60-45)/14+1 = 2 and position (60-45)%14+1 = 2.
        const unsigned suite = id <= 22 ? 5 : (id - 45) / 14 + 1;
        const unsigned position = id <= 22 ? id : (id - 45) % 14 + 1;
        sql += "INSERT INTO deck VALUES ('rev', NULL, NULL, 'https://example.org/" + std::to_string(id) +
               "', " + std::to_string(id) + ", 'Card " + std::to_string(id) + "', 'p" + std::to_string(id) +
               ".png', " + std::to_string(suite) + ", " + std::to_string(position) + ", 'day " +
               std::to_string(id) + "', 'guide " + std::to_string(id) + "');";
    }
    return sql;
}

void DeckTestFolder::addPictures(const std::filesystem::path& directory, unsigned cardsPerSuite) {
    for (unsigned id : cardIDs(cardsPerSuite)) {
        writeFile(directory / ("p" + std::to_string(id) + ".png"));
    }
}

// The temporary ofstream writes the bytes and closes at the end of the statement.
void DeckTestFolder::writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The database is opened read-only, and the first column of the first row comes back as text. The
// markers "<no database>", "<null>" and "<no row>" cover the cases where there is no value.
std::string DeckTestFolder::query(const std::filesystem::path& directory, const std::string& sql) {
    Database db;
    if (!db.openDB((directory / "tarotdeck.sqlite").string(), DatabaseOpenMode::ReadOnly)) {
        return "<no database>";
    }
    auto row = db.openRS(sql);
    return row && row->step() ? (row->columnIsNull(0) ? "<null>" : row->columnText(0)) : "<no row>";
}
