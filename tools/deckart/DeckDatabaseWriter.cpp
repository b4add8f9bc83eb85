/*
 * Builds an SQLite deck database from three sources: the schema's SQL, the description JSON and
 * one texts file per suite. write first loads and checks every card's texts through readTexts and
 * readSuiteTexts, gathering them into a JSON object keyed by the card id as a string. It then
 * creates a fresh ".partial" file beside the target, runs the schema and inserts every row inside
 * one transaction through writeRows. The file is renamed onto the target only when all of that
 * succeeded. Each row goes through insert, and the first error message stops the whole run.
 */
#include "tools/deckart/DeckDatabaseWriter.h"

#include "tools/deckart/CardCatalogue.h"
#include "tools/deckart/CardGuidePages.h"

#include <fstream>
#include <memory>
#include <sqlite3.h>
#include <sstream>
#include <vector>

namespace {
using nlohmann::json;

// The deleters run on every return path, so an early error return still closes the database and
// finalizes the statement.
struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// One value of a row: a text, an integer, or NULL.
struct Value {
    // kind defaults to Null, so Value{} and null() bind SQL NULL; text is read only for Text and
    // integer only for Integer.
    enum class Kind { Text, Integer, Null } kind = Kind::Null;
    std::string text;
    long long integer = 0;
    // Callers cast ids and suite numbers to long long so the Integer overload is chosen, as in
    // static_cast<long long>(card.id) or the literal 1LL.
    static Value of(const std::string& t) { return {Kind::Text, t, 0}; }
    static Value of(long long i) { return {Kind::Integer, "", i}; }
    static Value null() { return {}; }
};

// Prepares `sql`, binds `values` to its ? placeholders in order, and runs it once. It answers
// SQLite's error message with the statement text, or nothing when the step finished. If preparing
// fails, no handle is created because raw stays unset.
std::optional<std::string> insert(sqlite3* db, const std::string& sql, const std::vector<Value>& values) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        return std::string("cannot prepare '") + sql + "': " + sqlite3_errmsg(db);
    }
    StatementHandle statement(raw);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers its parameters from 1, so values[0] fills the first ?.
        const int index = static_cast<int>(i) + 1;
        const Value& v = values[i];
        if (v.kind == Value::Kind::Text) {
            // The explicit byte length binds the whole string, and SQLITE_TRANSIENT makes SQLite
            // copy it before `v` can go away.
            sqlite3_bind_text(raw, index, v.text.c_str(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        } else if (v.kind == Value::Kind::Integer) {
            sqlite3_bind_int64(raw, index, v.integer);
        } else {
            sqlite3_bind_null(raw, index);
        }
    }
    // An INSERT that succeeds steps to SQLITE_DONE; a constraint failure or any other result is
    // reported as an error.
    if (sqlite3_step(raw) != SQLITE_DONE) {
        return std::string("cannot run '") + sql + "': " + sqlite3_errmsg(db);
    }
    return std::nullopt;
}

// A missing key or a non-string value yields an empty string instead of throwing; for example,
// reading "multilingual": 1 with text gives "".
std::string text(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing key or a non-integer value yields 0; a JSON 1.0 also gives 0, because it is not an
// integer number.
long long integer(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

// Fills meta, suites, deck, cardbacks and tablecloths. at("meta") throws nlohmann's out_of_range
// when the key is absent. textsByID must hold every catalogue card, which readTexts ensures. The
// caller wraps this call in a transaction.
std::optional<std::string> writeRows(sqlite3* db, const json& description, const json& textsByID) {
    const json& meta = description.at("meta");
    if (auto error =
            insert(db,
                   "INSERT INTO meta (languages, multilingual, cover, productID, name, id, copyright, "
                   "author, version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {Value::of(text(meta, "languages")), Value::of(integer(meta, "multilingual")),
                    Value::of(text(meta, "cover")), Value::of(text(meta, "productID")),
                    Value::of(text(meta, "name")), Value::of(integer(meta, "id")),
                    Value::of(text(meta, "copyright")), Value::of(text(meta, "author")),
                    Value::of(text(meta, "version"))})) {
        return error;
    }
    // Five suites are written; only suite 5 gets major = 1, and the other four get 0.
    for (unsigned suite = 1; suite <= 5; ++suite) {
        if (auto error =
                insert(db, "INSERT INTO suites (id, name, major) VALUES (?, ?, ?)",
                       {Value::of(static_cast<long long>(suite)), Value::of(CardCatalogue::suiteName(suite)),
                        Value::of(suite == 5 ? 1LL : 0LL)})) {
            return error;
        }
    }
    // A deck that ships its web guides names them in every card's bookmarks.
    const bool guides = description.value("guidePages", false);
    // Without guide pages, every bookmark column is bound as NULL rather than as an empty text.
    const auto bookmark = [guides](const std::string& page) {
        return guides ? Value::of(page) : Value::null();
    };
    for (const CatalogueCard& card : CardCatalogue::cards()) {
        // Keys are decimal strings because JSON object keys are strings; readSuiteTexts stores
        // them the same way.
        const json& texts = textsByID.at(std::to_string(card.id));
        // Values follow the column list, not the table's order: bookmark3 takes the deck page,
        // bookmark2 the suite page and bookmark1 the card page. interp_general takes the "guide"
        // text.
        if (auto error = insert(
                db,
                "INSERT INTO deck (interp_reversed, bookmark3, bookmark2, bookmark1, id, name, "
                "picture, suite, suite_id, interp_day, interp_general) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {Value::of(text(texts, "reversed")), bookmark(CardGuidePages::deckPage()),
                 bookmark(CardGuidePages::suitePage(card.suite)), bookmark(CardGuidePages::cardPage(card)),
                 Value::of(static_cast<long long>(card.id)), Value::of(card.name), Value::of(card.picture),
                 Value::of(static_cast<long long>(card.suite)),
                 Value::of(static_cast<long long>(card.suiteID)), Value::of(text(texts, "day")),
                 Value::of(text(texts, "guide"))})) {
            return error;
        }
    }
    // An absent "cardBacks" key falls back to an empty array, so no rows are inserted; the same
    // holds for "tablecloths" below.
    for (const json& back : description.value("cardBacks", json::array())) {
        if (auto error = insert(db, "INSERT INTO cardbacks (name, filename) VALUES (?, ?)",
                                {Value::of(text(back, "name")), Value::of(text(back, "filename"))})) {
            return error;
        }
    }
    for (const json& cloth : description.value("tablecloths", json::array())) {
        if (auto error = insert(db, "INSERT INTO tablecloths (name, attributes, fontcolour) VALUES (?, ?, ?)",
                                {Value::of(text(cloth, "name")), Value::of(text(cloth, "attributes")),
                                 Value::of(text(cloth, "fontcolour"))})) {
            return error;
        }
    }
    return std::nullopt;
}

// Fills textsByID with the entries for the catalogue cards of `suite` from one file. Entries whose
// id belongs to no such card are ignored. A card that is missing, misnamed, or has an empty guide,
// day or reversed text stops the run with an error.
std::optional<std::string> readSuiteTexts(const std::filesystem::path& file, unsigned suite,
                                          json& textsByID) {
    std::ifstream in(file);
    if (!in) {
        return "missing texts file " + file.string();
    }
    // With exceptions off, a malformed file parses to a discarded value, which fails the is_array
    // check just as a non-array file does.
    const json entries = json::parse(in, nullptr, false);
    if (!entries.is_array()) {
        return "texts file is not a JSON array: " + file.string();
    }
    for (const CatalogueCard& card : CardCatalogue::cards()) {
        if (card.suite != suite) {
            continue;
        }
        const json* found = nullptr;
        for (const json& entry : entries) {
            // value("id", json()) guards the at() call against entries with no id; only integer
            // ids match, so "id": "3" is skipped.
            if (entry.is_object() && entry.value("id", json()).is_number_integer() &&
                entry.at("id").get<long long>() == card.id) {
                // The loop does not stop at a match, so when an id repeats, the last entry with
                // that id in the file is the one used.
                found = &entry;
            }
        }
        const std::string where = file.filename().string() + ", card " + std::to_string(card.id);
        if (!found) {
            return "no texts for " + where;
        }
        if (text(*found, "name") != card.name) {
            return where + " is named '" + text(*found, "name") + "', expected '" + card.name + "'";
        }
        for (const char* key : {"guide", "day", "reversed"}) {
            if (text(*found, key).empty()) {
                return where + " has no '" + key + "' text";
            }
        }
        // The whole entry is stored, its name and any extra keys included; writeRows reads only
        // the three texts.
        textsByID[std::to_string(card.id)] = *found;
    }
    return std::nullopt;
}
} // namespace

// Reads the files named by suiteKey(suite) plus ".json" for suites 1 to 5 and stops at the first
// error, which can leave textsByID partly filled.
std::optional<std::string> DeckDatabaseWriter::readTexts(const std::filesystem::path& folder,
                                                         json& textsByID) {
    for (unsigned suite = 1; suite <= 5; ++suite) {
        if (auto error =
                readSuiteTexts(folder / (CardCatalogue::suiteKey(suite) + ".json"), suite, textsByID)) {
            return error;
        }
    }
    return std::nullopt;
}

std::optional<std::string> DeckDatabaseWriter::write(const Sources& sources,
                                                     const std::filesystem::path& target) {
    json textsByID = json::object();
    if (auto error = readTexts(sources.textsFolder, textsByID)) {
        return error;
    }
    // The partial path is the target plus ".partial", for example "tarotdeck.sqlite.partial". A
    // leftover from an earlier failed run is removed so the schema runs on an empty file.
    const std::filesystem::path temporary = target.string() + ".partial";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    std::optional<std::string> error;
    {
        sqlite3* raw = nullptr;
        const int opened =
            sqlite3_open_v2(temporary.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The handle is wrapped even when opening fails, since SQLite may still hand back a
        // connection that must be closed.
        DatabaseHandle db(raw);
        if (opened != SQLITE_OK) {
            error = "cannot create " + temporary.string();
        } else if (sqlite3_exec(raw, sources.schemaSQL.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = std::string("schema: ") + sqlite3_errmsg(raw);
        } else {
            // With all inserts in one transaction, an error before COMMIT leaves no rows behind,
            // and the partial file is deleted below in any case.
            sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
            error = writeRows(raw, sources.description, textsByID);
            if (!error && sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
                error = std::string("commit: ") + sqlite3_errmsg(raw);
            }
        }
    }
    if (!error) {
        // The error_code overload of rename clears `ignored` on success, so a stale error from the
        // earlier remove is not taken for a rename failure.
        std::filesystem::rename(temporary, target, ignored);
        if (ignored) {
            error = "cannot move the database to " + target.string() + ": " + ignored.message();
        }
    }
    // On any failure the partial file is deleted, so only a fully written database ever reaches
    // the target path.
    if (error) {
        std::filesystem::remove(temporary, ignored);
    }
    return error;
}
