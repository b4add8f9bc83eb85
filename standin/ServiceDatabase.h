#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <string>
#include <vector>

// The stand-in service's SQLite database: statements with bound parameters only, and rows read as
// JSON objects (integers as numbers, texts as strings, NULL as null). Owns its connection.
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
    // Runs one statement once for each list of parameters, prepared once.
    void executeEach(const std::string& sql, const std::vector<std::vector<Value>>& parameterLists);
    std::vector<Value> query(const std::string& sql, const std::vector<Value>& parameters = {});
    // The first row, or null.
    Value queryRow(const std::string& sql, const std::vector<Value>& parameters = {});
    long long lastInsertRowID() const;
    // Runs `work` in one transaction: committed when it returns, rolled back when it throws (the
    // exception then goes on).
    void transaction(const std::function<void()>& work);

  private:
    std::vector<Value> run(sqlite3_stmt* statement, const std::vector<Value>& parameters);

    sqlite3* connection = nullptr;
};
