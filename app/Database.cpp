#include "app/Database.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Decks are read on several threads at launch; with SQLite's memory statistics on, every
// allocation of every connection takes one process-wide lock, and the readers queue on it.
// The statistics are never read, so they are turned off before the library first starts.
bool configureLibrary() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    return configured;
}

} // namespace

Database::~Database() {
    closeDB();
}

bool Database::openDB(const std::string& path, DatabaseOpenMode mode) {
    closeDB();
    configureLibrary();
    const int flags = mode == DatabaseOpenMode::ReadOnly ? SQLITE_OPEN_READONLY
                                                         : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int result = sqlite3_open_v2(path.c_str(), &database, flags, nullptr);
    if (result == SQLITE_OK) {
        // The databases the app writes hold the user's data: owner-only, and so are the journals
        // SQLite makes beside them, which take the database's permissions.
        if (mode == DatabaseOpenMode::ReadWriteCreate) {
            ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
        }
        return true;
    }
    closeDB();
    lastErrorMsg = "Failed to open database. result = " + std::to_string(result);
    return false;
}

std::unique_ptr<DatabaseStatement> Database::openRS(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    const int result =
        database ? sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) : SQLITE_MISUSE;
    if (result == SQLITE_OK && statement) {
        return std::make_unique<DatabaseStatement>(statement);
    }
    // A text without any statement compiles to nothing: the caller gets none, as for an error.
    sqlite3_finalize(statement);
    lastErrorMsg = "openRS: error " + std::to_string(result) + " for query '" + sql + "'";
    return nullptr;
}

bool Database::execute(const std::string& sql) {
    if (database && sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        return true;
    }
    closeDB();
    lastErrorMsg = "Failed to execute DB query";
    return false;
}

unsigned long long Database::lastRowInserted() {
    return database ? static_cast<unsigned long long>(sqlite3_last_insert_rowid(database)) : 0;
}

void Database::closeDB() {
    // close_v2 lets statements still held by a caller finish; the connection goes with the last one.
    sqlite3_close_v2(database);
    database = nullptr;
}
