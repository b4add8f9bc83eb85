#include "readings/ClientAssignments.h"

#include "app/Database.h"
#include "decks/TarotDecks.h"
#include "numerology/ForecastTemplates.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/WriteThroughQueue.h"
#include "readings/ClientAssignment.h"
#include "service/ServiceRequest.h"
#include "service/UserAccount.h"
#include "spreads/UserSpread.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <sstream>
#include <variant>

using foundation::Json;

namespace {

constexpr char databaseName[] = "ClientReadings_v3-0.sqlite";

// Positions of the columns of "SELECT * FROM assignments"; the order is the file's format.
enum AssignmentColumn {
    Qup,
    Rup,
    Rds,
    Attachments,
    Webid,
    Status,
    Client,
    Spreads,
    Started,
    Completed,
    Lastedit,
    Saved,
    Question,
    Preamble,
    Interpretation,
    Feedback,
    Additional,
    Credits,
    Package,
    Firstname,
    Dob,
};

// A whole decimal number above 0 (a JSON number or a text of digits only); anything else is no id,
// so a value from the service can never select or touch another row.
std::optional<unsigned> serviceID(const Json& value) {
    long long id = 0;
    if (value.is_number_integer()) {
        id = value.get<long long>();
    } else if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), ::isdigit)) {
            return std::nullopt;
        }
        id = std::stoll(text);
    }
    if (id <= 0 || id > UINT_MAX) {
        return std::nullopt;
    }
    return static_cast<unsigned>(id);
}

unsigned serviceNumber(const Json& value) {
    return static_cast<unsigned>(std::clamp<long long>(foundation::jsonInteger(value), 0, UINT_MAX));
}

std::string text(const Json& record, const char* key) {
    return foundation::jsonText(foundation::jsonMember(record, key));
}

// The desk's dates arrive as UTC texts; one that does not parse is the start of 1970.
foundation::Date utcDate(const std::string& text) {
    static const foundation::DateFormatter format("yyyy-MM-dd HH:mm:ss", foundation::TimeZone::utc());
    return format.dateFromString(text).value_or(foundation::Date());
}

long long wholeSeconds(const std::optional<foundation::Date>& date) {
    return date ? static_cast<long long>(std::floor(date->timeIntervalSince1970())) : 0;
}

std::optional<std::string> attachmentsText(const std::optional<Json>& attachments) {
    if (!attachments || !attachments->is_object() || attachments->empty()) {
        return std::nullopt;
    }
    return foundation::dumpJson(*attachments);
}

std::optional<Json> attachmentsOf(const Json& record) {
    const Json& value = foundation::jsonMember(record, "attachments");
    if (!value.is_object() || value.empty()) {
        return std::nullopt;
    }
    return value;
}

// Columns and their bound values, for an INSERT or an UPDATE written in one place.
class BoundColumns {
  public:
    using Value = std::variant<std::nullptr_t, long long, std::string>;

    BoundColumns& add(const char* name, Value value) {
        columns.emplace_back(name, std::move(value));
        return *this;
    }
    BoundColumns& addIfNotEmpty(const char* name, const std::string& value) {
        return value.empty() ? *this : add(name, value);
    }

    bool insert(Database& database, const std::string& table) const {
        std::string names;
        std::string marks;
        for (const auto& [name, value] : columns) {
            names += (names.empty() ? "" : ", ") + name;
            marks += marks.empty() ? "?" : ", ?";
        }
        return run(database, "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")",
                   std::nullopt);
    }

    bool update(Database& database, const std::string& table, unsigned webid) const {
        std::string assignments;
        for (const auto& [name, value] : columns) {
            assignments += (assignments.empty() ? "" : ", ") + name + " = ?";
        }
        return run(database, "UPDATE " + table + " SET " + assignments + " WHERE webid = ?", webid);
    }

  private:
    bool run(Database& database, const std::string& sql, std::optional<unsigned> webid) const {
        auto statement = database.openRS(sql);
        if (!statement) {
            return false;
        }
        int index = 1;
        for (const auto& [name, value] : columns) {
            if (const auto* number = std::get_if<long long>(&value)) {
                statement->bind(index++, *number);
            } else if (const auto* words = std::get_if<std::string>(&value)) {
                statement->bind(index++, *words);
            } else {
                statement->bindNull(index++);
            }
        }
        if (webid) {
            statement->bind(index, *webid);
        }
        return statement->run();
    }

    std::vector<std::pair<std::string, Value>> columns;
};

std::unique_ptr<Database> openFile(const std::filesystem::path& file) {
    if (!foundation::FileManager::fileExists(file)) {
        // A failed copy leaves no tables; every statement then fails and the desk shows nothing.
        if (const auto seed = foundation::Bundle::main().pathForResource(databaseName)) {
            foundation::FileManager::copyItem(*seed, file);
        }
    }
    auto database = std::make_unique<Database>();
    return database->openDB(file.string()) ? std::move(database) : nullptr;
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool runStatement(Database& database, const char* sql) {
    const auto statement = database.openRS(sql);
    return statement && statement->run();
}

// Whether the file may serve this account: it holds that account's clients, or nobody's yet (it is
// then claimed for it).
bool claimFor(Database& database, const std::string& email) {
    auto owner = database.openRS("SELECT email FROM owner");
    if (!owner) {
        return false;
    }
    if (owner->step()) {
        return lowercase(owner->columnText(0)) == lowercase(email);
    }
    owner.reset();
    auto claim = database.openRS("INSERT INTO owner (email) VALUES (?)");
    return claim && claim->bind(1, email) && claim->run();
}

enum class Opening {
    Alone,
    // The caller's transaction is begun before the file is claimed, so that the claim of a new file
    // goes to the disk with the caller's first writes instead of in a write of its own.
    InTransaction,
};

// The file opened for the signed-in account; a file of another account is replaced by an empty copy
// first. None when it cannot be opened.
std::unique_ptr<Database> openClaimed(Opening opening) {
    const auto path = ClientAssignments::assignmentsDBPath();
    const std::string account = UserAccount::getMorvaneUserAccountEmailAddr().value_or("");
    const auto openForAccount = [&]() -> std::unique_ptr<Database> {
        auto database = openFile(path);
        const bool begun = database && (opening == Opening::Alone || runStatement(*database, "BEGIN"));
        return begun && claimFor(*database, account) ? std::move(database) : nullptr;
    };
    if (auto database = openForAccount()) {
        return database;
    }
    // Another account's clients (or a damaged file) never show to this one: start from an empty copy.
    ClientAssignments::deleteAssignmentsDB();
    return openForAccount();
}

std::shared_ptr<ClientAssignment> storedAssignment(Database& database, unsigned webid) {
    auto row = database.openRS("SELECT * FROM assignments WHERE webid = ?");
    if (!row || !row->bind(1, webid) || !row->step()) {
        return nullptr;
    }
    return ClientAssignments::extractAssignmentFromDBResult(*row);
}

std::vector<std::shared_ptr<ClientAssignment>> readAssignments(Database& database, const std::string& sql,
                                                               std::optional<unsigned> client) {
    std::vector<std::shared_ptr<ClientAssignment>> assignments;
    auto rows = database.openRS(sql);
    if (!rows || (client && !rows->bind(1, *client))) {
        return assignments;
    }
    while (rows->step()) {
        assignments.push_back(ClientAssignments::extractAssignmentFromDBResult(*rows));
    }
    return assignments;
}

// The whole-number ids of a spreads text; anything else in it is ignored.
std::vector<unsigned> spreadIDs(const std::string& spreads) {
    std::vector<unsigned> ids;
    std::stringstream list(spreads);
    for (std::string item; std::getline(list, item, ',');) {
        if (const auto id = serviceID(Json(item))) {
            ids.push_back(*id);
        }
    }
    return ids;
}

// Each assignment's own spreads, in the order its spreads text lists them, through one compiled
// statement.
void loadSpreads(Database& database, const std::vector<std::shared_ptr<ClientAssignment>>& assignments) {
    const auto row = database.openRS("SELECT * FROM spreads WHERE webid = ?");
    for (const auto& assignment : assignments) {
        assignment->spreadlist.emplace();
        for (unsigned id : row ? spreadIDs(assignment->spreads) : std::vector<unsigned>()) {
            if (row->bind(1, id) && row->step()) {
                assignment->spreadlist->push_back(ClientAssignments::extractSpreadFromDBResult(*row));
            }
            row->reset();
        }
    }
}

// The assignments `sql` selects with their spreads, read through one opening of the file: each
// opening reads the file's schema and checks its owner, which the desk's lists paid twice on every
// appearance.
std::vector<std::shared_ptr<ClientAssignment>> readAssignmentsWithSpreads(const std::string& sql,
                                                                          std::optional<unsigned> client) {
    // Without a file there is nothing to list: a read neither copies the empty file in nor claims it
    // for the account, a write to the disk on the main thread as My Clients first opens. The first
    // download that brings a reading does both.
    if (!foundation::FileManager::fileExists(ClientAssignments::assignmentsDBPath())) {
        return {};
    }
    auto database = ClientAssignments::openAssignmentsDB();
    if (!database) {
        return {};
    }
    auto assignments = readAssignments(*database, sql, client);
    loadSpreads(*database, assignments);
    return assignments;
}

// A forecast spread's entries as the detail screens take them ("5 Day"). An order may have sent the
// bare numbers; the template's sequence says whether each position is a personal day or month.
std::vector<std::string> numerologyEntries(const std::string& joined, unsigned templateID) {
    const auto forecast = ForecastTemplates::find(templateID);
    const auto codes =
        forecast ? ForecastTemplates::sequenceCodes(forecast->numerSequence) : std::vector<std::string>();
    std::vector<std::string> entries;
    std::stringstream list(joined);
    for (std::string entry; std::getline(list, entry, ',');) {
        const bool bare = !entry.empty() && std::all_of(entry.begin(), entry.end(), ::isdigit);
        if (bare) {
            const std::size_t position = entries.size();
            entry += position < codes.size() && codes[position] == "M" ? " Month" : " Day";
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool insertAssignment(Database& database, const Json& reading, unsigned webid, unsigned status) {
    ClientAssignments::saveUploadedClientSpreads(foundation::jsonMember(reading, "spreadlist"), database);
    BoundColumns columns;
    columns.add("webid", webid)
        .add("status", status)
        .add("client", serviceNumber(foundation::jsonMember(reading, "client")));
    columns.addIfNotEmpty("spreads", text(reading, "spreads"));
    columns.add("started", wholeSeconds(utcDate(text(reading, "started"))));
    columns.add("completed", wholeSeconds(utcDate(text(reading, "completed"))));
    columns.add("lastedit", wholeSeconds(foundation::Date::now()));
    for (const char* key : {"saved", "question", "preamble", "interpretation", "feedback", "additional"}) {
        columns.addIfNotEmpty(key, text(reading, key));
    }
    columns.add("credits", serviceNumber(foundation::jsonMember(reading, "credits")));
    for (const char* key : {"package", "firstname", "dob", "rup", "qup", "rds"}) {
        columns.addIfNotEmpty(key, text(reading, key));
    }
    if (const auto attachments = attachmentsText(attachmentsOf(reading))) {
        columns.add("attachments", *attachments);
    }
    return columns.insert(database, "assignments");
}

void takeIfNotEmpty(std::string& property, const Json& reading, const char* key) {
    if (auto value = text(reading, key); !value.empty()) {
        property = std::move(value);
    }
}

// The service only ever adds to a reading's conversation, pictures and spreads, so whatever it
// holds more of than the desk is taken whatever the status says: a reading that went from in
// progress to "new spread requested" and back between two downloads still brings the reader's
// request, its sketch and the new spread. Answers whether anything was taken.
bool takeWhatGrew(ClientAssignment& stored, const Json& reading) {
    bool grew = false;
    for (auto [property, key] :
         {std::pair{&stored.question, "question"}, std::pair{&stored.preamble, "preamble"},
          std::pair{&stored.feedback, "feedback"}, std::pair{&stored.additional, "additional"}}) {
        auto value = text(reading, key);
        if (ReadingConversation::messageList(value).size() >
            ReadingConversation::messageList(*property).size()) {
            *property = std::move(value);
            grew = true;
        }
    }
    if (stored.interpretation.empty()) {
        takeIfNotEmpty(stored.interpretation, reading, "interpretation");
        grew = grew || !stored.interpretation.empty();
    }
    if (auto attachments = attachmentsOf(reading)) {
        Json merged = stored.attachments.value_or(Json::object());
        for (const auto& [key, picture] : attachments->items()) {
            if (!merged.contains(key)) {
                merged[key] = picture;
                grew = true;
            }
        }
        stored.attachments = std::move(merged);
    }
    if (auto spreads = text(reading, "spreads");
        spreadIDs(spreads).size() > spreadIDs(stored.spreads).size()) {
        stored.spreads = std::move(spreads);
        grew = true;
    }
    return grew;
}

// Whether the service's status S may replace the stored status R. A reading the client took back
// to the reader (after the reader's question, a requested photo or a new spread) may return to new
// or in progress; any other move to those two is refused, so a download that was on its way while
// the reader acted never takes the reading back.
bool statusChangeAccepted(unsigned was, unsigned status) {
    if (status == was) {
        return false;
    }
    if (status == 1 || status == 3) {
        return was == 2 || was == 8 || was == 9;
    }
    return true;
}

// The reader's changes as the row's columns, with the assignment stamped with the time written: the
// object carries it, so the next sync reports this edit, not an older one.
BoundColumns stampedChanges(ClientAssignment& assignment) {
    const foundation::Date now(static_cast<double>(wholeSeconds(foundation::Date::now())));
    if (assignment.saved && assignment.saved->empty()) {
        assignment.saved.reset();
    }
    assignment.lastedit = now;
    BoundColumns columns;
    columns.add("lastedit", wholeSeconds(now))
        .add("status", assignment.status)
        .add("started", wholeSeconds(assignment.started))
        .add("completed", wholeSeconds(assignment.completed))
        .add("saved", assignment.saved ? BoundColumns::Value(*assignment.saved) : nullptr)
        .addIfNotEmpty("question", assignment.question)
        .addIfNotEmpty("preamble", assignment.preamble)
        .addIfNotEmpty("interpretation", assignment.interpretation)
        .addIfNotEmpty("feedback", assignment.feedback)
        .addIfNotEmpty("additional", assignment.additional)
        .addIfNotEmpty("spreads", assignment.spreads);
    if (const auto attachments = attachmentsText(assignment.attachments)) {
        columns.add("attachments", *attachments);
    }
    columns.addIfNotEmpty("qup", assignment.qup).addIfNotEmpty("rup", assignment.rup);
    return columns;
}

// Writes the assignment's row back (and stamps the assignment's `lastedit` with the time written).
bool writeBack(Database& database, ClientAssignment& assignment) {
    return stampedChanges(assignment).update(database, "assignments", assignment.webid);
}

// Merges the service's copy of a stored reading: an accepted status change brings its status's
// text as the service has it, and every change brings what grew. Answers whether it wrote.
bool mergeStatusChange(Database& database, ClientAssignment& stored, const Json& reading, unsigned status) {
    const bool accepted = statusChangeAccepted(stored.status, status);
    switch (accepted ? status : 0) {
    case 1:
    case 3:
        if (const auto started = text(reading, "started"); !started.empty()) {
            stored.started = utcDate(started);
        }
        takeIfNotEmpty(stored.question, reading, "question");
        break;
    case 2:
    case 8:
    case 9:
        takeIfNotEmpty(stored.preamble, reading, "preamble");
        break;
    case 4:
        takeIfNotEmpty(stored.interpretation, reading, "interpretation");
        break;
    case 5:
        takeIfNotEmpty(stored.feedback, reading, "feedback");
        break;
    case 6:
    case 7:
        takeIfNotEmpty(stored.additional, reading, "additional");
        break;
    default:
        break;
    }
    const bool grew = takeWhatGrew(stored, reading);
    if (!accepted && !grew) {
        return false;
    }
    if (accepted) {
        takeIfNotEmpty(stored.rup, reading, "rup");
        takeIfNotEmpty(stored.qup, reading, "qup");
        stored.status = status;
    }
    ClientAssignments::saveUploadedClientSpreads(foundation::jsonMember(reading, "spreadlist"), database);
    return writeBack(database, stored);
}

// Stores or merges one reading of a download, with its spreads. Answers whether it wrote.
bool storeReading(Database& database, const Json& reading, unsigned webid) {
    const unsigned status = serviceNumber(foundation::jsonMember(reading, "status"));
    if (auto stored = storedAssignment(database, webid)) {
        return mergeStatusChange(database, *stored, reading, status);
    }
    return insertAssignment(database, reading, webid, status);
}

// Stores a reading within the download's transaction. A reading the file refuses takes back all it
// wrote, so a reading is never kept without its spreads nor spreads without their reading, and the
// readings before and after it are kept.
bool storeReadingWhole(Database& database, const Json& reading, unsigned webid) {
    if (!runStatement(database, "SAVEPOINT reading")) {
        return false;
    }
    const bool stored = storeReading(database, reading, webid);
    if (!stored) {
        runStatement(database, "ROLLBACK TO reading");
    }
    return runStatement(database, "RELEASE reading") && stored;
}

} // namespace

std::filesystem::path ClientAssignments::assignmentsDBPath() {
    return foundation::Container::shared().documents() / databaseName;
}

std::unique_ptr<Database> ClientAssignments::openAssignmentsDB() {
    return openClaimed(Opening::Alone);
}

void ClientAssignments::deleteAssignmentsDB() {
    const auto database = assignmentsDBPath();
    // A write cut short leaves its journal, which holds clients' details too.
    foundation::FileManager::removeItem(database.string() + "-journal");
    if (!foundation::FileManager::fileExists(database)) {
        return;
    }
    if (!foundation::FileManager::removeItem(database)) {
        foundation::Log::message("Error removing client assignments DB at path: " + database.string());
    }
}

bool ClientAssignments::saveUploadedReadingAssignment(const Json& reading) {
    return saveUploadedReadingAssignments(Json::array({reading})) == 1;
}

unsigned ClientAssignments::saveUploadedReadingAssignments(const Json& readings) {
    std::vector<std::pair<const Json*, unsigned>> identified;
    for (const Json& reading : readings) {
        if (const auto webid = serviceID(foundation::jsonMember(reading, "id"))) {
            identified.emplace_back(&reading, *webid);
        }
    }
    // An answer without readings opens nothing, so it makes no file either.
    if (identified.empty()) {
        return 0;
    }
    // The whole download is one transaction: one write through to the disk when anything changed
    // (one per reading held the main thread while the disk was busy), none when nothing did.
    const auto database = openClaimed(Opening::InTransaction);
    if (!database) {
        return 0;
    }
    unsigned stored = 0;
    for (const auto& [reading, webid] : identified) {
        stored += storeReadingWhole(*database, *reading, webid) ? 1 : 0;
    }
    // A commit that fails leaves the file as it was: the connection's end takes the changes back.
    return runStatement(*database, "COMMIT") ? stored : 0;
}

unsigned ClientAssignments::saveUploadedClientSpreads(const Json& spreadlist, Database& database) {
    if (!spreadlist.is_array()) {
        return 0;
    }
    unsigned inserted = 0;
    for (const Json& spread : spreadlist) {
        const auto webid = serviceID(foundation::jsonMember(spread, "id"));
        auto known = webid ? database.openRS("SELECT webid FROM spreads WHERE webid = ?") : nullptr;
        if (!known || !known->bind(1, *webid) || known->step()) {
            continue;
        }
        BoundColumns columns;
        columns.add("webid", *webid)
            .add("type", serviceNumber(foundation::jsonMember(spread, "type")))
            .add("deck", serviceNumber(foundation::jsonMember(spread, "deck")))
            .addIfNotEmpty("cards", text(spread, "cards"))
            .addIfNotEmpty("numerology", text(spread, "numerology"));
        inserted += columns.insert(database, "spreads") ? 1 : 0;
    }
    return inserted;
}

bool ClientAssignments::update(ClientAssignment& assignment) {
    // A change never makes the file: without one there is no row to write back to.
    const auto file = assignmentsDBPath();
    const std::string reading = "Client assignment " + std::to_string(assignment.webid);
    Database database;
    if (!foundation::FileManager::fileExists(file) || !database.openDB(file.string())) {
        foundation::Log::message(reading + " not written back: the desk's file could not be opened");
        return false;
    }
    // Committed without waiting for the disk: a tap that leaves an editor answers once the row is in
    // the file system, which an end of the app keeps, and the queue flushes the file and its
    // folder (the journal's removal) afterwards. Only an end of the system before that flush may
    // lose the change, or leave the file to be read again from the service.
    if (!runStatement(database, "PRAGMA synchronous = OFF") ||
        !claimFor(database, UserAccount::getMorvaneUserAccountEmailAddr().value_or(""))) {
        foundation::Log::message(reading + " not written back: the desk's file is not its account's");
        return false;
    }
    const bool written = writeBack(database, assignment);
    if (!written) {
        foundation::Log::message("Error writing back " + reading + ": " +
                                 database.getLastErrorMsg().value_or("unknown error"));
    }
    database.closeDB();
    writeThroughQueue().flush(file);
    return written;
}

foundation::WriteThroughQueue& ClientAssignments::writeThroughQueue() {
    static foundation::WriteThroughQueue queue(foundation::Bundle::main().identifier() +
                                               ".desk.writethrough");
    return queue;
}

std::vector<std::shared_ptr<ClientAssignment>> ClientAssignments::getInProgressAssignments() {
    return readAssignmentsWithSpreads("SELECT * FROM assignments WHERE status IN (1, 3, 5, 2)", std::nullopt);
}

std::vector<std::shared_ptr<ClientAssignment>>
ClientAssignments::getPreviousReadingsForClient(unsigned client) {
    // With their spreads, so an earlier reading can show its spread beside it.
    return readAssignmentsWithSpreads("SELECT * FROM assignments WHERE client = ?", client);
}

std::shared_ptr<ClientAssignment> ClientAssignments::extractAssignmentFromDBResult(DatabaseStatement& row) {
    auto assignment = std::make_shared<ClientAssignment>();
    const auto number = [&](int column) {
        return static_cast<unsigned>(std::clamp<long long>(row.columnInt(column), 0, UINT_MAX));
    };
    const auto date = [&](int column) {
        return foundation::Date(static_cast<double>(row.columnInt(column)));
    };
    assignment->qup = row.columnText(Qup);
    assignment->rup = row.columnText(Rup);
    assignment->rds = row.columnText(Rds);
    std::string attachments = row.columnText(Attachments);
    std::erase_if(attachments, [](char c) { return c == '\n' || c == '\r'; });
    if (auto parsed = foundation::parseJson(attachments); parsed && parsed->is_object()) {
        assignment->attachments = std::move(parsed);
    }
    assignment->webid = number(Webid);
    assignment->status = number(Status);
    assignment->client = number(Client);
    assignment->spreads = row.columnText(Spreads);
    assignment->started = date(Started);
    assignment->completed = date(Completed);
    assignment->lastedit = date(Lastedit);
    if (!row.columnIsNull(Saved)) {
        assignment->saved = row.columnText(Saved);
    }
    assignment->question = row.columnText(Question);
    assignment->preamble = row.columnText(Preamble);
    assignment->interpretation = row.columnText(Interpretation);
    assignment->feedback = row.columnText(Feedback);
    assignment->additional = row.columnText(Additional);
    assignment->credits = number(Credits);
    assignment->package = row.columnText(Package);
    assignment->firstname = row.columnText(Firstname);
    assignment->dob = row.columnText(Dob);
    return assignment;
}

std::shared_ptr<UserSpread> ClientAssignments::extractSpreadFromDBResult(DatabaseStatement& row) {
    auto spread = std::make_shared<UserSpread>();
    spread->webid = static_cast<std::uint32_t>(std::clamp<long long>(row.columnInt(0), 0, UINT_MAX));
    spread->type = static_cast<std::uint32_t>(std::clamp<long long>(row.columnInt(1), 0, UINT_MAX));
    spread->deck = TarotDecks::getInstance().getDeckWithID(
        static_cast<unsigned>(std::clamp<long long>(row.columnInt(2), 0, UINT_MAX)));
    spread->cards = UserSpread::extractTarotCardsFromString(row.columnText(3), spread->deck);
    if (const std::string numerology = row.columnText(4); !numerology.empty()) {
        spread->numerology = numerologyEntries(numerology, spread->type);
    }
    return spread;
}

void ClientAssignments::syncReadingWithWebsite(const std::shared_ptr<ClientAssignment>& assignment,
                                               SyncSuccess success, SyncFailure failure) {
    ServiceRequest request("clients", "sync");
    request.add("readingID", static_cast<long long>(assignment->webid))
        .add("edited", wholeSeconds(assignment->lastedit))
        .add("clock", wholeSeconds(foundation::Date::now()))
        .addIfNotEmpty("saved", assignment->draft());
    request.send(
        [assignment, success, failure](const Json& answer) {
            const std::string status = ServiceRequest::status(answer);
            if (status == "error") {
                const std::string error = ServiceRequest::error(answer);
                failure(error.empty() ? "Unknown error" : error, false);
                return;
            }
            if (status != "update") {
                success(false);
                return;
            }
            if (assignment->status == 1) {
                assignment->status = 3;
            }
            assignment->saved = text(answer, "saved");
            update(*assignment);
            success(true);
        },
        [failure](const services::HttpError&) { failure("Network connection failed.", true); },
        [success] { success(false); });
}
