#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

// The stand-in service's SQLite database: statements with bound parameters only, each prepared once
// and kept for the next request, and rows read as JSON objects (integers as numbers, texts as
// strings, NULL as null). Owns its connection and its statements.
// Used under the service's lock, one thread at a time. A file is kept in write-ahead mode and its
// commits are not flushed to the disk one by one, so no request waits for the disk under that lock;
// a crash of the machine may lose the last commits but never corrupts the file.
class ServiceDatabase final {
  public:
    using Value = nlohmann::json;

    // Opens or creates the file (":memory:" for a database that lives as long as the object).
    explicit ServiceDatabase(const std::string& path);
    ~ServiceDatabase();
    ServiceDatabase(const ServiceDatabase&) = delete;
    ServiceDatabase& operator=(const ServiceDatabase&) = delete;

    // Throws std::runtime_error with SQLite's message on failure.
    void executeScript(const std::string& sql);
    void execute(const std::string& sql, const std::vector<Value>& parameters = {});
    std::vector<Value> query(const std::string& sql, const std::vector<Value>& parameters = {});
    // Hands over the first column of each row as text, without making a row of each: for answers
    // that copy many stored texts.
    void eachText(const std::string& sql, const std::vector<Value>& parameters,
                  const std::function<void(std::string_view text)>& text);
    // The first row, or null.
    Value queryRow(const std::string& sql, const std::vector<Value>& parameters = {});
    long long lastInsertRowID() const;
    // Runs `work` in one transaction: committed when it returns, rolled back when it throws (the
    // exception then goes on).
    void transaction(const std::function<void()>& work);

  private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    // The statement of `sql` with its parameters bound, prepared the first time it is asked for.
    sqlite3_stmt* bound(const std::string& sql, const std::vector<Value>& parameters);
    // Steps through the rows; the statement is reset for its next use whatever happens.
    void step(sqlite3_stmt* statement, const std::function<void(sqlite3_stmt* row)>& row);

    // Declared before the statements, so that they are finalized before it closes.
    sqlite3* connection = nullptr;
    std::map<std::string, Statement> statements;
};
