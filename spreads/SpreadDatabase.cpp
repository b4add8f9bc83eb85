/*
 * Locates the bundled spread database and runs read-only queries on it, each with a Database local
 * to the eachRow call.
 */
#include "spreads/SpreadDatabase.h"

#include "app/Database.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Log.h"

std::filesystem::path SpreadDatabase::path() {
    return foundation::Container::shared().bundleResources() / fileName;
}

bool SpreadDatabase::open(Database& db) {
    return db.openDB(path().string(), DatabaseOpenMode::ReadOnly);
}

std::string SpreadDatabase::lastError(const Database& db) {
    // "(null)" stands in the log when the wrapper has no message.
    return db.getLastErrorMsg().value_or("(null)");
}

bool SpreadDatabase::eachRow(std::string_view caller, const char* sql, std::optional<unsigned> parameter,
                             const std::function<void(DatabaseStatement&)>& read) {
    Database db;
    std::unique_ptr<DatabaseStatement> rows;
    if (open(db))
        rows = db.openRS(sql);
    // A failed open leaves `rows` empty, so a failed open, prepare or bind all take this one
    // logging path.
    if (!rows || (parameter && !rows->bind(1, *parameter))) {
        foundation::Log::message(std::string(caller) + " Spread db load error - " + lastError(db));
        return false;
    }
    // Rows go to `read` in query order; a query with no rows still answers true.
    while (rows->step())
        read(*rows);
    return true;
}
