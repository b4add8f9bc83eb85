/*
 * Thin wrappers over SQLite's statement calls: bind values, step through rows, read columns, then
 * reset to run again. The statement is finalized when the object is destroyed.
 */
#include "app/DatabaseStatement.h"

#include <sqlite3.h>

DatabaseStatement::~DatabaseStatement() {
    sqlite3_finalize(statement);
}

bool DatabaseStatement::bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away right after the call.
    // The explicit length keeps any embedded NULs.
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

bool DatabaseStatement::bind(int index, double value) {
    return sqlite3_bind_double(statement, index, value) == SQLITE_OK;
}

bool DatabaseStatement::bindInteger(int index, long long value) {
    return sqlite3_bind_int64(statement, index, value) == SQLITE_OK;
}

bool DatabaseStatement::bindNull(int index) {
    return sqlite3_bind_null(statement, index) == SQLITE_OK;
}

bool DatabaseStatement::step() {
    result = sqlite3_step(statement);
    return result == SQLITE_ROW;
}

bool DatabaseStatement::run() {
    // run() succeeds only on SQLITE_DONE, so a statement that yields a row, such as a SELECT,
    // counts as not run.
    step();
    return result == SQLITE_DONE;
}

void DatabaseStatement::reset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    result = 0;
}

int DatabaseStatement::columnCount() {
    return sqlite3_column_count(statement);
}

bool DatabaseStatement::columnIsNull(int column) {
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

std::string DatabaseStatement::columnText(int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) {
        return {};
    }
    // The length comes from column_bytes, read after column_text, so text with embedded NULs is
    // kept whole.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

long long DatabaseStatement::columnInt(int column) {
    return sqlite3_column_int64(statement, column);
}

double DatabaseStatement::columnDouble(int column) {
    return sqlite3_column_double(statement, column);
}
