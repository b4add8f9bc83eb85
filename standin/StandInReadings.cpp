/*
 * Keeps each reading's client-facing state in the database and answers the app's reading calls.
 * Every client call first finds the row through ownReading, so a reading of another account
 * answers the same as a missing one. A client's reply, photo or spread then moves the status
 * forward and answers the reading rebuilt by readingRecord from its row, its reader and its
 * request row. Photos are stored as rows whose random key forms part of their address, and only
 * photoBytes hands their bytes back. addReading and changeReading act for the reader without any
 * account check.
 */
#include "standin/StandInReadings.h"

#include "standin/ServiceFields.h"

#include <algorithm>
#include <sodium.h>

namespace {

using Json = nlohmann::json;

// One optional request row per reading (its rup and its attachments as a JSON object text), and
// any number of photo rows per reading.
constexpr char tables[] = R"sql(
CREATE TABLE IF NOT EXISTS reading_requests (
  reading_id INTEGER PRIMARY KEY REFERENCES readings(id),
  rup TEXT NOT NULL DEFAULT '',
  attachments TEXT NOT NULL DEFAULT '{}');
CREATE TABLE IF NOT EXISTS reading_photos (
  id INTEGER PRIMARY KEY,
  reading_id INTEGER NOT NULL REFERENCES readings(id),
  jpeg BLOB NOT NULL,
  access_key TEXT NOT NULL DEFAULT '');
)sql";

// One answer for both an unknown id and another account's reading, so the answer does not tell the
// two apart.
const Json notOnAccount = ServiceFields::failure("Error", "This reading is not on your account.");

Json stateError(const std::string& error) {
    return ServiceFields::failure("State Error", error);
}

// 128 random bits as hex: the part of a photo's address that cannot be guessed.
std::string accessKey() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char text[sizeof bytes * 2 + 1];
    sodium_bin2hex(text, sizeof text, bytes, sizeof bytes);
    return text;
}

// Checks only the size and the two bytes of the JPEG start-of-image marker, not the rest of the
// file.
bool isJpeg(const std::string& bytes) {
    return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

} // namespace

StandInReadings::StandInReadings(ServiceDatabase& database, std::function<std::string()> baseURL)
    : database(database), baseURL(std::move(baseURL)) {
    // IF NOT EXISTS leaves tables that are already there as they are, so this runs on each start.
    database.executeScript(tables);
    // Photos kept before their addresses had keys get one nobody knows, so they stay private.
    if (database.queryRow("SELECT name FROM pragma_table_info('reading_photos') WHERE name = 'access_key'")
            .is_null()) {
        // Rows already there take the default '', which photoBytes refuses, so their addresses
        // never open.
        database.executeScript("ALTER TABLE reading_photos ADD COLUMN access_key TEXT NOT NULL DEFAULT ''");
    }
}

// A reading without a request row answers an empty rup and no attachments, and stored attachments
// that do not parse to an object also become {}; a reader row that is missing leaves the name and
// photo empty.
StandInReadings::Json StandInReadings::readingRecord(const Json& row) const {
    const Json reader = database.queryRow("SELECT name, alias FROM readers WHERE id = ?", {row["reader_id"]});
    const Json requests =
        database.queryRow("SELECT rup, attachments FROM reading_requests WHERE reading_id = ?", {row["id"]});
    const Json attachments = requests.is_null()
                                 ? Json::object()
                                 : ServiceFields::parseJson(requests["attachments"].get<std::string>());
    return {{"id", row["id"]},
            {"package", row["package"]},
            {"title", row["title"]},
            {"status", row["status"]},
            {"reader", row["reader_id"]},
            {"format", row["format"]},
            {"spreads", row["spreads"]},
            {"attachments", attachments.is_object() ? attachments : Json::object()},
            {"rds", ""},
            {"decks", ""},
            {"rup", requests.is_null() ? Json("") : requests["rup"]},
            {"question", row["question"]},
            {"preamble", row["preamble"]},
            {"interpretation", row["interpretation"]},
            {"feedback", row["feedback"]},
            {"additional", row["additional"]},
            {"reader_name", reader.is_null() ? Json("") : reader["name"]},
            {"reader_photo", reader.is_null()
                                 ? std::string()
                                 : baseURL() + "img/" + reader["alias"].get<std::string>() + ".png"},
            {"started", row["started"]},
            {"statechanged", row["statechanged"]},
            {"completed", row["completed"]}};
}

// The largest id plus one, so an empty table gives 1 and ids 1, 2 and 5 give 6.
long long StandInReadings::nextReadingID() {
    const Json row = database.queryRow("SELECT COALESCE(MAX(id) + 1, 1) AS next FROM readings");
    return row["next"].get<long long>();
}

// A reading id that is not a decimal number looks up id 0, which finds no row when ids start at 1.
StandInReadings::Json StandInReadings::ownReading(const Json& account, const std::string& readingID) {
    return database.queryRow("SELECT * FROM readings WHERE id = ? AND account_id = ?",
                             {ServiceFields::decimal(readingID).value_or(0), account["id"]});
}

StandInReadings::Json StandInReadings::answerWithReading(long long readingID) {
    return {
        {"status", "ok"},
        {"reading", readingRecord(database.queryRow("SELECT * FROM readings WHERE id = ?", {readingID}))}};
}

// An account without readings gets an empty array, not a failure.
StandInReadings::Json StandInReadings::upload(const Json& account) {
    Json readings = Json::array();
    for (const Json& row :
         database.query("SELECT * FROM readings WHERE account_id = ? ORDER BY id", {account["id"]})) {
        readings.push_back(readingRecord(row));
    }
    return {{"status", "ok"}, {"readings", readings}};
}

StandInReadings::Json StandInReadings::fetch(const Json& account, const std::string& readingID) {
    const Json row = ownReading(account, readingID);
    return row.is_null() ? notOnAccount : Json{{"status", "ok"}, {"reading", readingRecord(row)}};
}

StandInReadings::Json StandInReadings::refresh(const Json& account, const std::string& readingID,
                                               const std::string& status, const std::string& statechanged) {
    const Json row = ownReading(account, readingID);
    if (row.is_null()) {
        return notOnAccount;
    }
    // The status is compared as JSON text: a stored 3 dumps as "3" and matches the app's "3", and
    // the state time must match exactly.
    if (row["statechanged"] == statechanged && row["status"].dump() == status) {
        return {{"status", "nochange"}, {"reading_id", row["id"]}};
    }
    return {{"status", "change"}, {"reading_id", row["id"]}, {"reading", readingRecord(row)}};
}

long long StandInReadings::appendClientMessage(const Json& row, const std::string& message) {
    const bool beforeInterpretation = row["interpretation"].get<std::string>().empty();
    // Status 1 means the reader has the client's question again and 5 means the reader has the
    // client's reply, as stageText words them.
    const long long status = beforeInterpretation ? 1 : 5;
    // The column is one of two fixed names, never taken from the request.
    const std::string column = beforeInterpretation ? "question" : "feedback";
    database.execute("UPDATE readings SET " + column + " = ?, status = ?, statechanged = ? WHERE id = ?",
                     {ServiceFields::appendMessage(row[column].get<std::string>(), message), status,
                      ServiceFields::nowText(), row["id"]});
    return status;
}

StandInReadings::Json StandInReadings::reply(const Json& account, const std::string& readingID,
                                             const std::string& message) {
    const Json row = ownReading(account, readingID);
    if (row.is_null()) {
        return notOnAccount;
    }
    // An empty message changes nothing, whatever the status.
    if (message.empty()) {
        return {{"status", "nochange"}};
    }
    const long long status = row["status"].get<long long>();
    // Only while the reader has asked a question (2), the reading is ready (4) or the reader has
    // added to it (6).
    if (status != 2 && status != 4 && status != 6) {
        return stateError("This reading is not waiting for your reply.");
    }
    appendClientMessage(row, message);
    return answerWithReading(row["id"]);
}

StandInReadings::Json StandInReadings::photo(const Json& account, const std::string& readingID,
                                             const std::string& jpeg) {
    const Json row = ownReading(account, readingID);
    if (row.is_null()) {
        return notOnAccount;
    }
    // Only while the reader waits for a photo (8).
    if (row["status"].get<long long>() != 8) {
        return stateError("Your reader has not asked for a photo.");
    }
    const auto title = attachPicture(row["id"].get<long long>(), jpeg, "Photo");
    if (!title) {
        return ServiceFields::failure("Error", "The photo is not a JPEG picture of at most 8 MB.");
    }
    // The message names the picture by its title, and the status moves on to 1 or 5 as for a
    // reply.
    appendClientMessage(row, "Attachment: \"" + *title + "\"");
    return answerWithReading(row["id"]);
}

std::optional<std::string> StandInReadings::attachPicture(long long readingID, const std::string& jpeg,
                                                          const std::string& kind) {
    // The size is checked first, so a file larger than 8 MiB is refused without looking at its
    // bytes.
    if (jpeg.size() > largestPhoto || !isJpeg(jpeg)) {
        return std::nullopt;
    }
    // The row goes in first because its row id names the attachment ("p7") and forms its address
    // ("7-<key>.jpg").
    const std::string key = accessKey();
    database.execute("INSERT INTO reading_photos (reading_id, jpeg, access_key) VALUES (?, ?, ?)",
                     {readingID, jpeg, key});
    const long long photoID = database.lastInsertRowID();
    const Json requests =
        database.queryRow("SELECT attachments FROM reading_requests WHERE reading_id = ?", {readingID});
    Json attachments = requests.is_null()
                           ? Json::object()
                           : ServiceFields::parseJson(requests["attachments"].get<std::string>());
    if (!attachments.is_object()) {
        attachments = Json::object();
    }
    // Numbered by kind ("Photo 1", "Sketch 1"): a message names its picture by that title.
    const auto sameKind = std::count_if(attachments.begin(), attachments.end(), [&](const Json& picture) {
        return picture.is_object() && picture.value("title", "").rfind(kind + " ", 0) == 0;
    });
    const std::string title = kind + " " + std::to_string(sameKind + 1);
    attachments["p" + std::to_string(photoID)] = {
        {"title", title}, {"url", baseURL() + "attachment/" + std::to_string(photoID) + "-" + key + ".jpg"}};
    // Only attachments is set on conflict, so an existing request row keeps its rup.
    database.execute(
        "INSERT INTO reading_requests (reading_id, attachments) VALUES (?, ?) ON CONFLICT(reading_id) "
        "DO UPDATE SET attachments = excluded.attachments",
        {readingID, attachments.dump()});
    return title;
}

StandInReadings::Json StandInReadings::addSpread(const Json& account, const std::string& readingID,
                                                 const std::string& spreadText) {
    const Json row = ownReading(account, readingID);
    if (row.is_null()) {
        return notOnAccount;
    }
    // Only while the reader asks for a new spread (9).
    if (row["status"].get<long long>() != 9) {
        return stateError("Your reader has not asked for a new spread.");
    }
    Json spread = ServiceFields::parseJson(spreadText);
    if (!spread.is_object()) {
        return ServiceFields::failure("Error", "The spread could not be read.");
    }
    // The app's own time of making the spread is kept when it sent one as a string, else the time
    // now.
    const std::string created = spread.contains("created") && spread["created"].is_string()
                                    ? spread["created"].get<std::string>()
                                    : ServiceFields::nowText();
    database.execute("INSERT OR REPLACE INTO spreads (account_id, created, record) VALUES (?, ?, ?)",
                     {account["id"], created, spread.dump()});
    // The record is written a second time because it must carry its own row id, which exists only
    // after the insert.
    const long long storedID = database.lastInsertRowID();
    const std::string spreadID = std::to_string(storedID);
    spread["id"] = spreadID;
    spread["readings"] = std::to_string(row["id"].get<long long>());
    database.execute("UPDATE spreads SET record = ? WHERE id = ?", {spread.dump(), storedID});
    const std::string spreads = row["spreads"].get<std::string>();
    const bool beforeInterpretation = row["interpretation"].get<std::string>().empty();
    // Appends to the comma list: "" becomes "12" and "3" becomes "3,12"; the status goes back to 1
    // or 5 by whether the interpretation is written yet.
    database.execute("UPDATE readings SET spreads = ?, status = ?, statechanged = ? WHERE id = ?",
                     {spreads.empty() ? spreadID : spreads + "," + spreadID, beforeInterpretation ? 1 : 5,
                      ServiceFields::nowText(), row["id"]});
    Json answer = answerWithReading(row["id"]);
    answer["spread"] = spread;
    return answer;
}

std::string StandInReadings::stageText(long long status) {
    static const char* const stages[] = {
        "Your order is not complete yet.",
        "Your reader has your question and will start soon.",
        "Your reader has asked you a question: answer it from the reading in the app.",
        "Your reader is writing your reading.",
        "Your reading is ready: read it in the app, and reply if you like.",
        "Your reader has your reply.",
        "Your reader has added to your reading: read it in the app.",
        "This reading is complete.",
        "Your reader needs a photo: send it from the reading in the app.",
        "Your reader asks for a new spread for this reading.",
        "Your reader could not take this reading."};
    // Statuses 0 to 10 index the list; a negative status or one of 11 and above reads as
    // cancelled.
    return status >= 0 && status < static_cast<long long>(std::size(stages)) ? stages[status]
                                                                             : "This reading was cancelled.";
}

std::optional<std::string> StandInReadings::photoBytes(long long photoID, const std::string& key) {
    const Json row = database.queryRow("SELECT jpeg, access_key FROM reading_photos WHERE id = ?", {photoID});
    // An unknown photo gives an empty stored key, which is refused like the keyless photos kept
    // from before.
    const std::string stored = row.is_null() ? std::string() : row["access_key"].get<std::string>();
    // The lengths are compared first because sodium_memcmp compares equal lengths, in a time that
    // does not depend on where the bytes differ.
    if (stored.empty() || stored.size() != key.size() ||
        sodium_memcmp(stored.data(), key.data(), key.size()) != 0) {
        return std::nullopt;
    }
    return row["jpeg"].get<std::string>();
}

long long StandInReadings::addReading(const std::string& email, long long readerID, const Json& fields) {
    const Json account = database.queryRow("SELECT id FROM accounts WHERE email = ?", {email});
    const std::string now = ServiceFields::nowText();
    // A field that is there must be a string; an absent one takes its fallback.
    const auto text = [&fields](const char* key, const char* fallback) {
        return fields.contains(key) ? fields[key].get<std::string>() : std::string(fallback);
    };
    // The row gets nextReadingID explicitly, so the answered row id is that same id.
    database.execute(
        "INSERT INTO readings (id, account_id, reader_id, package, title, status, question, started, "
        "statechanged) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {nextReadingID(), account["id"], readerID, text("package", "Reading"), text("title", "Reading"),
         fields.value("status", 1), text("question", ""), text("started", now.c_str()), now});
    return database.lastInsertRowID();
}

// An unknown reading id changes nothing.
void StandInReadings::changeReading(long long readingID, const Json& changes) {
    const Json row = database.queryRow("SELECT * FROM readings WHERE id = ?", {readingID});
    if (row.is_null()) {
        return;
    }
    const std::string now = ServiceFields::nowText();
    // Preamble and additional text are appended to what the reading has, while the interpretation
    // below replaces it.
    for (const char* list : {"preamble", "additional"}) {
        if (changes.contains(list)) {
            database.execute(
                std::string("UPDATE readings SET ") + list + " = ? WHERE id = ?",
                {ServiceFields::appendMessage(row[list].get<std::string>(), changes[list].get<std::string>()),
                 readingID});
        }
    }
    if (changes.contains("interpretation")) {
        database.execute("UPDATE readings SET interpretation = ? WHERE id = ?",
                         {changes["interpretation"], readingID});
    }
    if (changes.contains("status")) {
        const long long status = changes["status"].get<long long>();
        // Status 7 (complete) stamps the completion time; any other status keeps the one stored.
        database.execute("UPDATE readings SET status = ?, completed = ? WHERE id = ?",
                         {status, status == 7 ? Json(now) : row["completed"], readingID});
    }
    if (changes.contains("rup") || changes.contains("attachments")) {
        // Makes sure the request row exists so the two updates below have a row to change.
        database.execute("INSERT OR IGNORE INTO reading_requests (reading_id) VALUES (?)", {readingID});
        if (changes.contains("rup")) {
            database.execute("UPDATE reading_requests SET rup = ? WHERE reading_id = ?",
                             {changes["rup"], readingID});
        }
        if (changes.contains("attachments")) {
            database.execute("UPDATE reading_requests SET attachments = ? WHERE reading_id = ?",
                             {changes["attachments"].dump(), readingID});
        }
    }
    // Set on every call, even with no changes, so the client's next refresh reports a change.
    database.execute("UPDATE readings SET statechanged = ? WHERE id = ?", {now, readingID});
}
