#pragma once

#include "app/DatabaseStatement.h"

#include <memory>
#include <optional>
#include <string>

struct sqlite3;

enum class DatabaseOpenMode {
    ReadOnly,        // shipped and deck databases: a missing file is an error, never a new empty file
    ReadWriteCreate, // databases the app writes: a missing file is created
};

// The thin SQLite wrapper: one object per use of a database file, owned by its caller and used on
// the thread that made it. It never throws and never logs; a failure answers false or nullptr and
// keeps its message for the caller.
class Database final {
  public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool openDB(const std::string& path, DatabaseOpenMode mode = DatabaseOpenMode::ReadWriteCreate);
    // Compiles the first statement of the text; outside values go in through the statement's bind().
    std::unique_ptr<DatabaseStatement> openRS(const std::string& sql);
    // Runs the whole text; a failure closes the connection, so further use needs a new openDB().
    bool execute(const std::string& sql);
    unsigned long long lastRowInserted();
    void closeDB();
    bool isOpen() const { return database != nullptr; }
    // None until something failed; a later success does not clear it.
    std::optional<std::string> getLastErrorMsg() const { return lastErrorMsg; }

  private:
    sqlite3* database = nullptr;
    std::optional<std::string> lastErrorMsg;
};
