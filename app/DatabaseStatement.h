#pragma once

#include <concepts>
#include <string>

struct sqlite3_stmt;

// One compiled SQL statement of a Database, owned by the caller that asked for it. Values that come
// from outside the code are bound to its parameters, never formatted into the SQL text. Used on the
// thread of the Database that made it.
class DatabaseStatement final {
  public:
    explicit DatabaseStatement(sqlite3_stmt* statement) : statement(statement) {}
    ~DatabaseStatement();
    DatabaseStatement(const DatabaseStatement&) = delete;
    DatabaseStatement& operator=(const DatabaseStatement&) = delete;

    // Parameters are numbered from 1; each answers false when SQLite refuses the value or index.
    bool bind(int index, const std::string& text);
    bool bind(int index, const char* text) { return bind(index, std::string(text)); }
    bool bind(int index, std::integral auto value) {
        return bindInteger(index, static_cast<long long>(value));
    }
    bool bind(int index, double value);
    bool bindNull(int index);

    // Readers: true while a row is answered. Writers: run() steps once and is true when done.
    bool step();
    bool run();
    // Makes the statement ready to run again, with its bindings cleared.
    void reset();
    // SQLite's result code of the last step (SQLITE_ROW, SQLITE_DONE or an error).
    int lastResult() const { return result; }

    int columnCount();
    bool columnIsNull(int column);
    std::string columnText(int column);
    long long columnInt(int column);
    double columnDouble(int column);

  private:
    bool bindInteger(int index, long long value);

    sqlite3_stmt* statement;
    int result = 0;
};
