#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Database;
class DatabaseStatement;

// The shipped spread template database: where it lies and how every reader opens it. It is opened
// read-only, so a missing resource fails clearly instead of leaving an empty file behind, and each
// query opens and closes its own connection. Stateless; any thread.
class SpreadDatabase final {
  public:
    SpreadDatabase() = delete;

    static constexpr std::string_view fileName = "tarotspreads_v1-20.sqlite";

    // The database among the bundle's resources (whether or not it is there).
    static std::filesystem::path path();
    // Opens it read-only into `db`; false with the wrapper's message kept in `db` when it cannot.
    static bool open(Database& db);
    // The wrapper's last error message as the log lines quote it.
    static std::string lastError(const Database& db);
    // Runs `sql`, with `parameter` bound to ?1 when given, and hands each row to `read`. When the
    // database cannot be opened or the query not run it logs "<caller> Spread db load error - <why>"
    // and answers false.
    static bool eachRow(std::string_view caller, const char* sql, std::optional<unsigned> parameter,
                        const std::function<void(DatabaseStatement&)>& read);
};
