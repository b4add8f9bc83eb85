/*
 * Writes a catalogue of spread categories and templates to an SQLite file. write hands fill to
 * AtomicFile, and fill opens the temporary database, creates the schema and inserts both tables
 * inside one transaction. Every failure goes through fail, so the reason reaches the caller and
 * AtomicFile discards the temporary.
 */
#include "tools/spreadlayout/CatalogueDatabase.h"

#include "tools/spreadlayout/AtomicFile.h"

#include <memory>
#include <sqlite3.h>

namespace spreadlayout {

namespace {

// The column order of `spreads` is part of the file format: readers take a whole row by position.
const char* const kSchema =
    "CREATE TABLE categories (id INTEGER PRIMARY KEY, title TEXT);"
    "CREATE TABLE spreads (priority INTEGER, id INTEGER PRIMARY KEY, title TEXT, category INTEGER,"
    " numcards INTEGER, description TEXT, question INTEGER, numerology TEXT, layout TEXT);"
    "CREATE INDEX spreads_by_category ON spreads (category, priority);";

// These deleters let unique_ptr close the database and finalize statements on every return path.
// Statements live inside calls that finish before fill's database handle closes.
struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, CloseDatabase>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

bool fail(sqlite3* db, std::string& error) {
    // A null handle means sqlite3_open_v2 could not even allocate one, so there is no handle to
    // ask for a message.
    error = db ? sqlite3_errmsg(db) : "cannot open the database";
    return false;
}

StatementHandle prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // On failure the statement stays null, and the empty handle tells the caller to report through
    // fail.
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return StatementHandle(statement);
}

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the bind.
    sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool insertCategories(sqlite3* db, const std::vector<CategorySource>& categories, std::string& error) {
    StatementHandle insert = prepare(db, "INSERT INTO categories (id, title) VALUES (?1, ?2)");
    if (!insert)
        return fail(db, error);
    for (const CategorySource& category : categories) {
        // Resetting before each row lets the one prepared statement be reused. Every parameter is
        // bound again, so no value carries over from the previous row.
        sqlite3_reset(insert.get());
        sqlite3_bind_int64(insert.get(), 1, category.id);
        bindText(insert.get(), 2, category.title);
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            return fail(db, error);
    }
    return true;
}

bool insertTemplates(sqlite3* db, const std::vector<TemplateRow>& rows, std::string& error) {
    // The values are positional, in the schema's column order for spreads.
    StatementHandle insert = prepare(db, "INSERT INTO spreads VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    if (!insert)
        return fail(db, error);
    for (const TemplateRow& row : rows) {
        const TemplateSource& s = *row.source;
        sqlite3_reset(insert.get());
        sqlite3_bind_int64(insert.get(), 1, s.priority);
        sqlite3_bind_int64(insert.get(), 2, s.id);
        bindText(insert.get(), 3, s.title);
        sqlite3_bind_int64(insert.get(), 4, s.category);
        // numcards is taken from the template's positions rather than stored separately.
        sqlite3_bind_int64(insert.get(), 5, static_cast<sqlite3_int64>(s.positions.size()));
        bindText(insert.get(), 6, s.description);
        sqlite3_bind_int64(insert.get(), 7, s.question);
        // A template without numerology keeps NULL, which readers take as type 0.
        if (s.numerology.empty())
            sqlite3_bind_null(insert.get(), 8);
        else
            bindText(insert.get(), 8, s.numerology);
        bindText(insert.get(), 9, row.layout);
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            return fail(db, error);
    }
    return true;
}

bool fill(const std::filesystem::path& file, const std::vector<CategorySource>& categories,
          const std::vector<TemplateRow>& rows, std::string& error) {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle is owned before the result is checked, because SQLite can return a handle even
    // when opening fails, and that handle must still be closed.
    DatabaseHandle db(raw);
    if (opened != SQLITE_OK)
        return fail(db.get(), error);
    // One transaction covers the schema and all inserts. If fill returns before COMMIT, AtomicFile
    // removes the temporary file.
    if (sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db.get(), error);
    if (sqlite3_exec(db.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db.get(), error);
    if (!insertCategories(db.get(), categories, error) || !insertTemplates(db.get(), rows, error))
        return false;
    if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(db.get(), error);
    return true;
}

} // namespace

bool CatalogueDatabase::write(const std::filesystem::path& file,
                              const std::vector<CategorySource>& categories,
                              const std::vector<TemplateRow>& rows, std::string& error) {
    return AtomicFile::write(
        file,
        [&](const std::filesystem::path& temporary, std::string& why) {
            // fill gets the temporary path, so the finished file replaces the old one only after
            // COMMIT has succeeded.
            return fill(temporary, categories, rows, why);
        },
        error);
}

} // namespace spreadlayout
