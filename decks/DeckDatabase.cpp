/*
 * Runs reads on one deck's SQLite file under a mutex. It reopens only when the directory changes,
 * can wrap the callback in BEGIN and COMMIT, and caches compiled statements by their SQL text.
 */
#include "decks/DeckDatabase.h"

#include <filesystem>

bool DeckDatabase::read(const std::string& directory, const std::function<void(DeckDatabase&)>& reading,
                        std::string* error, Statements several) {
    std::lock_guard guard(lock);
    if (openDirectory != directory) {
        // Statements belong to the old connection, so they go before reopening. Clearing
        // openDirectory first means a failed open is retried on the next read.
        statements.clear();
        openDirectory.reset();
        const std::filesystem::path file = std::filesystem::path(directory) / "tarotdeck.sqlite";
        if (!database.openDB(file.string(), DatabaseOpenMode::ReadOnly)) {
            if (error) {
                *error = lastError();
            }
            return false;
        }
        openDirectory = directory;
    }
    DatabaseStatement* begin = several == Statements::Several ? prepared("BEGIN") : nullptr;
    // If BEGIN fails to compile or run, `reading` still runs and no COMMIT is sent.
    const bool inTransaction = begin && begin->run();
    reading(*this);
    for (auto& [sql, statement] : statements) {
        statement->reset();
    }
    // Ends the read transaction only once no statement is still stepping.
    if (DatabaseStatement* commit = inTransaction ? prepared("COMMIT") : nullptr) {
        commit->run();
        commit->reset();
    }
    // Returns true even when the callback's own statements fail; only a failed open returns false.
    return true;
}

DatabaseStatement* DeckDatabase::prepared(const std::string& sql) {
    for (auto& [text, statement] : statements) {
        if (text == sql) {
            return statement.get();
        }
    }
    std::unique_ptr<DatabaseStatement> statement = database.openRS(sql);
    if (!statement) {
        // A statement that fails to compile is not kept, so the next call tries to compile it
        // again.
        return nullptr;
    }
    statements.emplace_back(sql, std::move(statement));
    return statements.back().second.get();
}
