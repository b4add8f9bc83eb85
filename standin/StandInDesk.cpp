/*
 * Serves the reader's desk. Each request must come from a reader account; it then either lists
 * every reading assigned to that reader, with client details, spreads and saved draft, or looks up
 * one reading, among that reader's own only, to sync its draft or apply an answer. An answer moves
 * the reading between the states the steps table allows and writes one text column. Drafts live in
 * desk_drafts, one row per reading, where the website's copy and the app's are weighed by edit
 * time.
 */
#include "standin/StandInDesk.h"

#include "standin/ServiceFields.h"

#include <algorithm>
#include <ctime>
#include <sstream>

namespace {

using Json = nlohmann::json;

// Seconds since 1970 on the service's clock, the scale of desk_drafts' edited times.
long long nowSeconds() {
    return static_cast<long long>(std::time(nullptr));
}

// An account is a reader only when it has a reader id and its groups list holds "10" or "8".
bool isReader(const Json& account) {
    const std::string groups = account["groups"].get<std::string>();
    return !account["reader_id"].is_null() &&
           (ServiceFields::listHas(groups, "10") || ServiceFields::listHas(groups, "8"));
}

// What each answer of the reader does: the states it may leave, the text it writes and the state
// it leads to.
struct Step {
    const char* task;
    // The reading statuses this task may leave; a reading in any other status is refused with a
    // state error.
    std::vector<long long> from;
    // The readings column the message goes to: interpretation is replaced, the others are appended
    // to.
    const char* column;
    // The status the reading is left in; 7 also stamps completed, and 10 refunds the client's
    // credits.
    long long to;
    // Whether an empty message refuses the task; only close may go without one, keeping its
    // column's text.
    bool needsMessage;
};

// Looked up by task name in act; each task appears once, so the first match is its step.
const Step steps[] = {
    {"submit", {1, 3}, "interpretation", 4, true},
    {"reply", {5}, "additional", 6, true},
    {"close", {5}, "additional", 7, false},
    {"question", {1, 3}, "preamble", 2, true},
    {"reject", {1, 3}, "preamble", 10, true},
    // What the reader asks for on the website: a new spread (with a sketch if they like) or a photo.
    {"askspread", {1, 3}, "preamble", 9, true},
    {"askphoto", {1, 3}, "preamble", 8, true},
};

} // namespace

StandInDesk::StandInDesk(ServiceDatabase& database, StandInReadings& readings)
    : database(database), readings(readings) {
    // One saved draft per reading; reading_id as primary key lets setWebsiteDraft replace it in
    // place.
    database.executeScript("CREATE TABLE IF NOT EXISTS desk_drafts (reading_id INTEGER PRIMARY KEY, "
                           "saved TEXT NOT NULL, edited INTEGER NOT NULL)");
    // The demo client signs the readings a reader answers with a name.
    database.execute(
        "UPDATE accounts SET firstname = 'Nora' WHERE email = 'client@morvane.test' AND firstname = ''");
}

StandInDesk::Json StandInDesk::answer(const std::string& task, const Json& account, const Field& field) {
    if (!isReader(account)) {
        return ServiceFields::failure("Access Denied", "Only readers can open the reader's desk.");
    }
    if (task == "upload") {
        return upload(account);
    }
    // A missing or non-numeric id, or a reading assigned to another reader, gives a null row and a
    // refusal.
    const auto id = ServiceFields::decimal(field("readingID"));
    const Json reading = id ? database.queryRow("SELECT * FROM readings WHERE id = ? AND reader_id = ?",
                                                {*id, account["reader_id"]})
                            : Json();
    if (reading.is_null()) {
        return task == "sync"
                   ? ServiceFields::failure("error", "Reading not assigned to you")
                   : ServiceFields::failure("Access Denied", "This reading is not assigned to you.");
    }
    return task == "sync" ? sync(reading, field) : act(task, reading, field);
}

StandInDesk::Json StandInDesk::upload(const Json& account) {
    Json readings = Json::array();
    // Joins each reading to its client's account for the first name and date of birth, in reading
    // id order.
    for (const Json& row :
         database.query("SELECT readings.*, accounts.firstname AS firstname, accounts.dob AS dob "
                        "FROM readings JOIN accounts ON accounts.id = readings.account_id WHERE "
                        "readings.reader_id = ? ORDER BY readings.id",
                        {account["reader_id"]})) {
        readings.push_back(assignment(row));
    }
    return {{"status", "ok"}, {"readings", readings}};
}

// The client's reading record with what the reader is told of the client and the website's draft.
StandInDesk::Json StandInDesk::assignment(const Json& row) {
    Json record = readings.readingRecord(row);
    const long long client = row["account_id"].get<long long>();
    record["client"] = std::to_string(client);
    // Only the spreads the reading names that belong to its client are listed.
    record["spreadlist"] = spreadlist(row["spreads"].get<std::string>(), client);
    record["saved"] = websiteDraft(row["id"].get<long long>());
    record["credits"] = row["credits"];
    // A null first name or date of birth is sent as an empty string.
    record["firstname"] = row["firstname"].is_string() ? row["firstname"] : Json("");
    record["dob"] = row["dob"].is_string() ? row["dob"] : Json("");
    record["qup"] = "";
    return record;
}

StandInDesk::Json StandInDesk::spreadlist(const std::string& spreads, long long accountID) {
    Json list = Json::array();
    std::stringstream ids(spreads);
    // spreads is a comma list of ids, e.g. "4,x,9": x is skipped as not decimal, and 4 or 9 is
    // skipped when missing or not the client's.
    for (std::string item; std::getline(ids, item, ',');) {
        const auto id = ServiceFields::decimal(item);
        const Json row =
            id ? database.queryRow("SELECT id, record FROM spreads WHERE id = ? AND account_id = ?",
                                   {*id, accountID})
               : Json();
        if (row.is_null()) {
            continue;
        }
        const Json record = ServiceFields::parseJson(row["record"].get<std::string>());
        // Text values are sent as they are, others as their JSON text (the number 3 as "3"); a
        // missing key or a record that is not an object gives "".
        const auto value = [&](const char* key) {
            if (!record.is_object() || !record.contains(key)) {
                return std::string();
            }
            return record[key].is_string() ? record[key].get<std::string>() : record[key].dump();
        };
        list.push_back({{"id", std::to_string(row["id"].get<long long>())},
                        {"type", value("type")},
                        {"deck", value("deck")},
                        {"cards", value("cards")},
                        {"numerology", value("numerology")}});
    }
    return list;
}

// The draft that counts is the newer one: the website's when it was edited after the app's edit
// (the app's time moved onto the service's clock), else the app's, which the website then keeps.
StandInDesk::Json StandInDesk::sync(const Json& reading, const Field& field) {
    const long long id = reading["id"].get<long long>();
    // A missing edit time counts as 0, so any website draft wins; a missing clock is taken as the
    // service's, making the offset 0.
    const long long edited = ServiceFields::decimal(field("edited")).value_or(0);
    const long long clock = ServiceFields::decimal(field("clock")).value_or(nowSeconds());
    // E.g. the app's clock reads 1000 while the service's reads 1060, so the offset is 60: an app
    // edit at 990 counts as 1050, and a website draft edited at 1055 is sent back.
    const long long offset = nowSeconds() - clock;
    const Json website =
        database.queryRow("SELECT saved, edited FROM desk_drafts WHERE reading_id = ?", {id});
    if (!website.is_null() && website["edited"].get<long long>() > edited + offset) {
        return {{"status", "update"}, {"saved", website["saved"]}};
    }
    const std::string saved = field("saved");
    // An empty draft leaves the website's as it is; a new one is stamped with the service's time
    // of this sync.
    if (!saved.empty()) {
        setWebsiteDraft(id, saved, nowSeconds());
    }
    return {{"status", "ok"}};
}

StandInDesk::Json StandInDesk::act(const std::string& task, const Json& reading, const Field& field) {
    const auto step =
        std::find_if(std::begin(steps), std::end(steps), [&](const Step& s) { return task == s.task; });
    const long long id = reading["id"].get<long long>();
    const long long status = reading["status"].get<long long>();
    // The reading's current status must be one the step leaves from.
    if (std::find(step->from.begin(), step->from.end(), status) == step->from.end()) {
        return ServiceFields::failure(
            "State Error", "This reading cannot be " +
                               std::string(task == "submit" ? "submitted" : "answered this way") + " now.");
    }
    std::string message = field("message");
    if (message.empty() && step->needsMessage) {
        return ServiceFields::failure("Missing Message", "Please write a message for your client.");
    }
    // Only askspread takes a sketch; its title is added to the message so the client sees the
    // attachment named.
    if (const std::string sketch = field("picture"); task == std::string("askspread") && !sketch.empty()) {
        const auto title = readings.attachPicture(id, sketch, "Sketch");
        if (!title) {
            return ServiceFields::failure("Error", "The sketch is not a JPEG picture of at most 8 MB.");
        }
        message += " Attachment: \"" + *title + "\"";
    }
    const std::string column = step->column;
    const std::string previous = reading[column].get<std::string>();
    // Close with no message keeps the column's text unchanged.
    const std::string text = column == "interpretation" ? message
                             : message.empty()          ? previous
                                                        : ServiceFields::appendMessage(previous, message);
    const std::string now = ServiceFields::nowText();
    // The column name comes from the step; every value is bound.
    database.execute("UPDATE readings SET " + column +
                         " = ?, status = ?, statechanged = ?, completed = ? WHERE id = ?",
                     {text, step->to, now, step->to == 7 ? Json(now) : reading["completed"], id});
    // A reading the reader declines costs its client nothing: the price goes back to the account.
    if (step->to == 10) {
        database.execute("UPDATE accounts SET credits = credits + ? WHERE id = ?",
                         {reading["credits"], reading["account_id"]});
    }
    // A submitted interpretation ends the draft: the website's copy is dropped and the text is not
    // echoed back.
    if (column == "interpretation") {
        database.execute("DELETE FROM desk_drafts WHERE reading_id = ?", {id});
        return {{"status", "ok"}};
    }
    return {{"status", "ok"}, {column, text}};
}

void StandInDesk::setWebsiteDraft(long long readingID, const std::string& saved, long long edited) {
    // Replaces any earlier draft of the same reading.
    database.execute("INSERT OR REPLACE INTO desk_drafts (reading_id, saved, edited) VALUES (?, ?, ?)",
                     {readingID, saved, edited});
}

std::string StandInDesk::websiteDraft(long long readingID) {
    const Json row = database.queryRow("SELECT saved FROM desk_drafts WHERE reading_id = ?", {readingID});
    // A reading with no draft row gives an empty draft.
    return row.is_null() ? std::string() : row["saved"].get<std::string>();
}
