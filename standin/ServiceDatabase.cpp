/*
 * Wraps one SQLite connection: bound() fetches or prepares the cached statement for an SQL text
 * and binds the JSON parameters, step() walks its rows into a callback, and execute(), query() and
 * eachText() differ only in what they do with those rows. The statement map persists across calls,
 * so every call with the same text reuses one statement, reset afterwards by step().
 */
#include "standin/ServiceDatabase.h"

#include <memory>
#include <stdexcept>

ServiceDatabase::ServiceDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A failed open may still allocate a handle holding the reason; the handle is closed here
        // because a throwing constructor never runs the destructor.
        const std::string message = connection ? sqlite3_errmsg(connection) : "out of memory";
        sqlite3_close(connection);
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    // Waits up to 2000 ms for another connection's lock before a statement fails with SQLITE_BUSY.
    sqlite3_busy_timeout(connection, 2000);
    try {
        executeScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    } catch (...) {
        sqlite3_close(connection);
        throw;
    }
}

ServiceDatabase::~ServiceDatabase() {
    // Statements must be finalized before the close, or sqlite3_close fails with SQLITE_BUSY and
    // leaves the connection open.
    statements.clear();
    sqlite3_close(connection);
}

void ServiceDatabase::executeScript(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void ServiceDatabase::execute(const std::string& sql, const std::vector<Value>& parameters) {
    query(sql, parameters);
}

sqlite3_stmt* ServiceDatabase::bound(const std::string& sql, const std::vector<Value>& parameters) {
    auto found = statements.find(sql);
    if (found == statements.end()) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(connection));
        }
        // Keyed by the exact SQL text, so texts differing only in spacing are prepared and kept
        // separately.
        found = statements.emplace(sql, Statement(raw)).first;
    }
    sqlite3_stmt* raw = found->second.get();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const Value& value = parameters[i];
        const int index = static_cast<int>(i) + 1;
        // SQLite numbers parameters from 1. Integers are tested before other numbers so that 3
        // binds as an integer and 2.5 as a double; true and false bind as 1 and 0.
        if (value.is_number_integer() || value.is_boolean()) {
            sqlite3_bind_int64(raw, index, value.is_boolean() ? value.get<bool>() : value.get<long long>());
        } else if (value.is_number()) {
            sqlite3_bind_double(raw, index, value.get<double>());
        } else if (value.is_string()) {
            const auto& text = value.get_ref<const std::string&>();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the parameters need not outlive the
            // binding.
            sqlite3_bind_text(raw, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else {
            // Null, arrays and objects all bind as SQL NULL.
            sqlite3_bind_null(raw, index);
        }
    }
    return raw;
}

void ServiceDatabase::step(sqlite3_stmt* raw, const std::function<void(sqlite3_stmt* row)>& row) {
    struct Reset {
        sqlite3_stmt* statement;
        // Runs on return and on any exception, so the cached statement is ready for its next call
        // with no old parameter still bound.
        ~Reset() {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    } reset{raw};
    for (int step = sqlite3_step(raw); step != SQLITE_DONE; step = sqlite3_step(raw)) {
        // Any other result, such as SQLITE_BUSY after the timeout, ends the walk with the
        // connection's message.
        if (step != SQLITE_ROW) {
            throw std::runtime_error(sqlite3_errmsg(connection));
        }
        row(raw);
    }
}

std::vector<ServiceDatabase::Value> ServiceDatabase::query(const std::string& sql,
                                                           const std::vector<Value>& parameters) {
    std::vector<Value> rows;
    step(bound(sql, parameters), [&rows](sqlite3_stmt* raw) {
        Value row = Value::object();
        for (int column = 0; column < sqlite3_column_count(raw); ++column) {
            const char* name = sqlite3_column_name(raw, column);
            switch (sqlite3_column_type(raw, column)) {
            case SQLITE_INTEGER:
                row[name] = sqlite3_column_int64(raw, column);
                break;
            case SQLITE_FLOAT:
                row[name] = sqlite3_column_double(raw, column);
                break;
            case SQLITE_NULL:
                row[name] = nullptr;
                break;
            // Text and blob columns are both copied as bytes with their length, so an embedded
            // zero byte is kept.
            default:
                row[name] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(raw, column)),
                                        static_cast<std::size_t>(sqlite3_column_bytes(raw, column)));
            }
        }
        rows.push_back(std::move(row));
    });
    return rows;
}

void ServiceDatabase::eachText(const std::string& sql, const std::vector<Value>& parameters,
                               const std::function<void(std::string_view text)>& text) {
    step(bound(sql, parameters), [&text](sqlite3_stmt* raw) {
        // A NULL column gives a null pointer and zero bytes, handed over as an empty text; the
        // view is valid only until the callback returns.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        text({bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, 0))});
    });
}

ServiceDatabase::Value ServiceDatabase::queryRow(const std::string& sql,
                                                 const std::vector<Value>& parameters) {
    auto rows = query(sql, parameters);
    // Every row is read; all but the first are dropped.
    return rows.empty() ? Value() : std::move(rows.front());
}

long long ServiceDatabase::lastInsertRowID() const {
    return sqlite3_last_insert_rowid(connection);
}

void ServiceDatabase::transaction(const std::function<void()>& work) {
    execute("BEGIN");
    try {
        work();
    } catch (...) {
        // A rollback that itself throws replaces the original exception.
        execute("ROLLBACK");
        throw;
    }
    execute("COMMIT");
}
