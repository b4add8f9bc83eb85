#include "standin/StandInService.h"

#include "standin/FormDecoder.h"
#include "standin/ServiceContent.h"
#include "standin/ServiceFields.h"
#include "standin/ServicePictures.h"
#include "standin/StandInMarketplace.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <httplib.h>
#include <sodium.h>
#include <sstream>
#include <stdexcept>

namespace {

using Json = nlohmann::json;

// The endpoint reads its body itself: the HTTP library refuses form bodies over 8 KB by itself, far
// less than a person writes in a reading, and would keep the form twice (the body and its fields).
// A form of up to `largestForm` bytes is decoded into the request's fields as it arrives, a multipart
// body into its fields and files; at most `largestFieldCount` fields either way. The refusal's
// text when the body is larger, has more fields or breaks off; empty when it was read.
std::string readForm(const httplib::Request& request, const httplib::ContentReader& reader,
                     std::multimap<std::string, std::string>& fields,
                     std::map<std::string, std::string>& files,
                     std::map<std::string, std::string>& fileNames) {
    const std::string tooManyFields = "The request has too many fields.";
    std::size_t count = 0;
    if (request.is_multipart_form_data()) {
        std::string* current = nullptr;
        const bool whole = reader(
            [&](const httplib::MultipartFormData& part) {
                if (++count > StandInService::largestFieldCount) {
                    return false;
                }
                if (part.filename.empty()) {
                    current = &fields.emplace(part.name, std::string())->second;
                } else {
                    fileNames[part.name] = part.filename;
                    current = &(files[part.name] = std::string());
                }
                return true;
            },
            [&](const char* data, std::size_t length) {
                current->append(data, length);
                return true;
            });
        return whole                                       ? std::string()
               : count > StandInService::largestFieldCount ? tooManyFields
                                                           : StandInService::tooLargeText();
    }
    const auto declared = ServiceFields::decimal(request.get_header_value("Content-Length"));
    FormDecoder form(fields, StandInService::largestFieldCount,
                     std::min<std::size_t>(declared.value_or(0), StandInService::largestForm));
    std::size_t read = 0;
    bool tooMany = false;
    const bool whole = reader([&](const char* data, std::size_t length) {
        read += length;
        tooMany = !form.take({data, length});
        return !tooMany && read <= StandInService::largestForm;
    });
    if (tooMany || (whole && !form.finish())) {
        return tooManyFields;
    }
    if (!whole) {
        return StandInService::tooLargeText();
    }
    return {};
}

std::string htmlEscape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
           "content=\"width=device-width\"><title>" +
           htmlEscape(title) +
           "</title><style>body{font-family:sans-serif;margin:12px;color:#222}h1{font-size:20px}"
           "blockquote{border-left:3px solid #8a6fb3;margin:8px 0;padding:4px "
           "10px}</style></head><body><h1>" +
           htmlEscape(title) + "</h1>" + body + "</body></html>";
}

const std::string loginError = "Your email address and password were not recognised.";

// Service texts stored before input was checked may hold bytes that are not UTF-8: they are
// replaced in the answer rather than failing it.
std::string jsonText(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void wipe(std::string& secret) {
    sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace

// One request to the endpoint: its fields and parts, and the account it was made with.
struct StandInService::Call {
    std::string view;
    std::string task;
    std::multimap<std::string, std::string> fields;
    std::map<std::string, std::string> parts;
    PasswordCheck::Outcome credentials = PasswordCheck::Outcome::Wrong;
    long long accountID = 0;
    Json account;
    // What a route works out before the service's lock is taken (a parsed form, a new password's
    // hash), and the refusal that ends the request when that fails.
    Json prepared;
    std::string newHash;
    Json refusal;

    std::string field(const std::string& name) const {
        const auto found = fields.find(name);
        if (found != fields.end()) {
            return found->second;
        }
        const auto part = parts.find(name);
        return part == parts.end() ? std::string() : part->second;
    }
};

// One request of the endpoint and who may send it.
struct StandInService::Route {
    enum class Access {
        Anyone,
        SignedIn,
        // Anyone, and the account's credentials when the request carries a password.
        AnyoneOrSignedIn,
    };
    const char* view;
    const char* task;
    Access access;
    Json (StandInService::*handler)(Call&);
    // Slow work of the request that needs no database, done before the service's lock is taken.
    void (StandInService::*prepare)(Call&, const std::string& address) = nullptr;
};

StandInService::StandInService(StandInOptions options)
    : options(std::move(options)), database(std::make_unique<ServiceDatabase>(this->options.database)),
      server(std::make_unique<StandInServer>(this->options.limits)) {
    createDatabase();
    conversations = std::make_unique<StandInReadings>(*database, [this] { return url(); });
    desk = std::make_unique<StandInDesk>(*database, *conversations);
    store = std::make_unique<StandInShop>(*database, mutex);
    route();
}

StandInService::~StandInService() {
    stop();
}

void StandInService::createDatabase() {
    database->executeScript(std::string(ServiceContent::schema));
    if (!database->queryRow("SELECT id FROM readers LIMIT 1").is_null()) {
        return;
    }
    database->executeScript("BEGIN;" + std::string(ServiceContent::demo) + "COMMIT;");
    createAccount(demoClientEmail, demoClientPassword, 5000, "2");
    createAccount(demoReaderEmail, demoReaderPassword, 0, "2,10", 1);
}

long long StandInService::createAccount(const std::string& email, const std::string& password,
                                        long long credits, const std::string& groups, long long readerID) {
    const std::string hash = PasswordHash::hash(password, options.hashCost);
    if (hash.empty()) {
        throw std::runtime_error("cannot hash a password");
    }
    std::lock_guard lock(mutex);
    database->execute(
        "INSERT INTO accounts (username, email, firstname, name, password_hash, credits, groups, "
        "reader_id) VALUES (?, ?, '', '', ?, ?, ?, ?)",
        {email, email, hash, credits, groups, readerID ? Json(readerID) : Json()});
    return database->lastInsertRowID();
}

long long StandInService::credits(const std::string& email) {
    std::lock_guard lock(mutex);
    const Json row = database->queryRow("SELECT credits FROM accounts WHERE email = ?", {email});
    return row.is_null() ? 0 : row["credits"].get<long long>();
}

std::string StandInService::deviceAccount(const std::string& token) {
    std::lock_guard lock(mutex);
    const Json row = database->queryRow("SELECT accounts.email FROM devices JOIN accounts ON accounts.id = "
                                        "devices.account_id WHERE token = ?",
                                        {token});
    return row.is_null() ? std::string() : row["email"].get<std::string>();
}

int StandInService::start(int wanted) {
    port = server->bindLoopback(wanted);
    if (port <= 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(wanted));
    }
    listener = std::thread([this] { server->listen_after_bind(); });
    // The socket listens from the bind on; waiting for the loop to run keeps an early stop() from being lost.
    while (!server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port;
}

void StandInService::stop() {
    server->stopServing();
    if (listener.joinable()) {
        listener.join();
    }
}

std::string StandInService::url() const {
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

std::string StandInService::imageURL(const std::string& name) const {
    return url() + "img/" + name;
}

void StandInService::setDeskDraft(long long readingID, const std::string& saved, long long edited) {
    std::lock_guard lock(mutex);
    desk->setWebsiteDraft(readingID, saved, edited);
}

std::string StandInService::deskDraft(long long readingID) {
    std::lock_guard lock(mutex);
    return desk->websiteDraft(readingID);
}

void StandInService::addFault(const std::string& view, const std::string& task, StandInFault fault) {
    std::lock_guard lock(mutex);
    faults[view + "/" + task].push_back(fault);
}

void StandInService::clearFaults() {
    std::lock_guard lock(mutex);
    faults.clear();
}

std::optional<StandInFault> StandInService::takeFault(const std::string& view, const std::string& task) {
    std::lock_guard lock(mutex);
    auto& queue = faults[view + "/" + task];
    if (queue.empty()) {
        return std::nullopt;
    }
    StandInFault fault = queue.front();
    queue.pop_front();
    return fault;
}

std::vector<StandInRequest> StandInService::journal() const {
    std::lock_guard lock(mutex);
    return requests;
}

void StandInService::clearJournal() {
    std::lock_guard lock(mutex);
    requests.clear();
}

void StandInService::route() {
    // What went wrong stays in the service: the answer says only that it could not be given.
    server->set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content(ServiceFields::failure("Error", "The service could not answer.").dump(),
                                 "application/json");
        });
    server->Post("/index.php", [this](const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& reader) {
        Call call;
        std::map<std::string, std::string> fileNames;
        if (const std::string refusal = readForm(request, reader, call.fields, call.parts, fileNames);
            !refusal.empty()) {
            response.status = 413;
            response.set_content(ServiceFields::failure("Too Large", refusal).dump(), "application/json");
            return;
        }
        serveEndpoint(call, fileNames, request.remote_addr, response);
    });
    server->Get("/index.php", [this](const httplib::Request& request, httplib::Response& response) {
        servePage(request, response);
    });
    // The key in the address is handed out only in the reading's records, which only its client
    // and its reader receive.
    server->Get(R"(/attachment/([0-9]{1,12})-([0-9a-f]{32})\.jpg)", [this](const httplib::Request& request,
                                                                           httplib::Response& response) {
        std::lock_guard lock(mutex);
        const auto bytes = conversations->photoBytes(std::stoll(request.matches[1]), request.matches[2]);
        if (!bytes) {
            response.status = 404;
            return;
        }
        response.set_content(*bytes, "image/jpeg");
    });
    // Only names of the form "<reader alias>.png" or "deck<id>.png"; the pattern admits no path.
    StandInMarketplace(StandInMarketplace::defaultClip()).route(*server);
    server->Get(R"(/img/([a-z0-9]{1,40})\.png)",
                [this](const httplib::Request& request, httplib::Response& response) {
                    servePicture(request.matches[1], response);
                });
    store->route(*server);
}

void StandInService::serveEndpoint(Call& call, const std::map<std::string, std::string>& fileNames,
                                   const std::string& address, httplib::Response& response) {
    call.view = call.field("view");
    call.task = call.field("task");
    if (options.journal == StandInOptions::Journal::Kept) {
        std::lock_guard lock(mutex);
        requests.push_back({call.view, call.task, call.fields, fileNames});
    }
    if (call.field("format") != "raw" || call.field("option") != "com_mobileapp") {
        response.status = 400;
        response.set_content(ServiceFields::failure("Error", "Not a request of the app.").dump(),
                             "application/json");
        return;
    }
    // Text is checked once, here, so that nothing stored can later break an answer.
    if (!std::all_of(call.fields.begin(), call.fields.end(),
                     [](const auto& field) { return ServiceFields::isUtf8(field.second); })) {
        response.set_content(
            ServiceFields::failure("Error", "The request holds text that is not UTF-8.").dump(),
            "application/json");
        return;
    }
    for (const char* message : {"question", "message", "saved", "squestion", "rquestion"}) {
        if (call.field(message).size() > largestMessage) {
            response.set_content(ServiceFields::failure("Message Too Long", tooLargeText()).dump(),
                                 "application/json");
            return;
        }
    }
    const auto fault = takeFault(call.view, call.task);
    if (fault && fault->kind == StandInFault::Kind::Slow) {
        std::this_thread::sleep_for(std::chrono::duration<double>(fault->seconds));
    }
    if (fault && fault->kind == StandInFault::Kind::Refuse) {
        response.status = 503;
        response.set_content(ServiceFields::failure("Busy", "The service is busy.").dump(),
                             "application/json");
        return;
    }
    const Route* route = findRoute(call);
    signIn(call, route, address);
    // Nothing is worked out for a request whose credentials failed.
    if (route && route->prepare && (route->access != Route::Access::SignedIn || call.accountID != 0)) {
        (this->*route->prepare)(call, address);
    }
    Json body;
    {
        std::lock_guard lock(mutex);
        try {
            body = answer(call, route);
        } catch (const std::exception&) {
            response.status = 500;
            body = ServiceFields::failure("Error", "The service could not answer.");
        }
    }
    if (fault && fault->kind == StandInFault::Kind::DropConnection) {
        response.set_content_provider(64, "application/json",
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    if (fault && fault->kind == StandInFault::Kind::WrongShape) {
        body = Json::array({body});
    }
    const bool wrongType = fault && fault->kind == StandInFault::Kind::WrongContentType;
    response.set_content(jsonText(body), wrongType ? "text/html" : "application/json; charset=utf-8");
}

const StandInService::Route* StandInService::findRoute(const Call& call) {
    constexpr auto anyone = Route::Access::Anyone;
    constexpr auto signedIn = Route::Access::SignedIn;
    static const Route routes[] = {
        {"register", "notifications", Route::Access::AnyoneOrSignedIn, &StandInService::registerDevice},
        {"private", "credits", signedIn, &StandInService::credits},
        {"private", "sync", signedIn, &StandInService::sync, &StandInService::readSyncedSpreads},
        {"accounts", "register", anyone, &StandInService::registerAccount, &StandInService::hashNewPassword},
        {"accounts", "recover", anyone, &StandInService::recover},
        {"tarotreaders", "listall", anyone, &StandInService::listReaders},
        {"tarotreaders", "guideprice", anyone, &StandInService::guidePrice},
        {"public", "packages", anyone, &StandInService::packages},
        {"packages", "enquire", signedIn, &StandInService::enquirePackage},
        {"packages", "reading", signedIn, &StandInService::orderPackage},
        {"reading", "enquire", signedIn, &StandInService::enquireSpread},
        {"reading", "spreadreading", signedIn, &StandInService::orderSpread},
        {"reading", "upload", signedIn, &StandInService::uploadReadings},
        {"reading", "fetch", signedIn, &StandInService::fetchReading},
        {"reading", "refresh", signedIn, &StandInService::refreshReading},
        {"reading", "reply", signedIn, &StandInService::replyToReading},
        {"reading", "photo", signedIn, &StandInService::sendReadingPhoto},
        {"reading", "addspread", signedIn, &StandInService::addReadingSpread},
        {"clients", "upload", signedIn, &StandInService::readersDesk},
        {"clients", "sync", signedIn, &StandInService::readersDesk},
        {"clients", "submit", signedIn, &StandInService::readersDesk},
        {"clients", "reply", signedIn, &StandInService::readersDesk},
        {"clients", "close", signedIn, &StandInService::readersDesk},
        {"clients", "question", signedIn, &StandInService::readersDesk},
        {"clients", "reject", signedIn, &StandInService::readersDesk},
        {"clients", "askspread", signedIn, &StandInService::readersDesk},
        {"clients", "askphoto", signedIn, &StandInService::readersDesk},
        {"decks", "all", anyone, &StandInService::deckCatalogue},
    };
    const auto found = std::find_if(std::begin(routes), std::end(routes), [&](const Route& route) {
        return call.view == route.view && call.task == route.task;
    });
    return found == std::end(routes) ? nullptr : found;
}

// Checks the request's credentials before the service's lock is taken, so that slow checks run
// side by side; the password is wiped from the request once checked.
void StandInService::signIn(Call& call, const Route* route, const std::string& address) {
    auto [first, last] = call.fields.equal_range("password");
    const bool given = first != last && !first->second.empty();
    if (!route || (route->access != Route::Access::SignedIn &&
                   (route->access != Route::Access::AnyoneOrSignedIn || !given))) {
        return;
    }
    const std::string login = call.field("email");
    Json account;
    {
        std::lock_guard lock(mutex);
        account = database->queryRow("SELECT id, password_hash FROM accounts WHERE email = ? OR username = ?",
                                     {login, login});
    }
    const long long id = account.is_null() ? 0 : account["id"].get<long long>();
    const std::string hash = account.is_null() ? std::string() : account["password_hash"].get<std::string>();
    call.credentials = passwords.check(login, address, id, hash, given ? first->second : std::string());
    call.accountID = call.credentials == PasswordCheck::Outcome::Verified ? id : 0;
    for (auto field = first; field != last; ++field) {
        wipe(field->second);
    }
    call.fields.erase(first, last);
}

bool StandInService::loadAccount(Call& call) {
    if (call.accountID == 0) {
        return false;
    }
    call.account = database->queryRow("SELECT * FROM accounts WHERE id = ?", {call.accountID});
    if (call.account.is_null()) {
        return false;
    }
    call.account.erase("password_hash");
    return true;
}

StandInService::Json StandInService::answer(Call& call, const Route* route) {
    if (!route) {
        return ServiceFields::failure("Error", "This request is not available on this service.");
    }
    if (route->access == Route::Access::SignedIn && !loadAccount(call)) {
        return call.credentials == PasswordCheck::Outcome::Throttled
                   ? ServiceFields::failure("Too Many Attempts",
                                            "Too many sign-ins with a wrong password: please wait a minute "
                                            "and try again.")
                   : ServiceFields::failure("Login Error", loginError);
    }
    if (route->access == Route::Access::AnyoneOrSignedIn) {
        loadAccount(call);
    }
    if (!call.refusal.is_null()) {
        return call.refusal;
    }
    return (this->*route->handler)(call);
}

StandInService::Json StandInService::registerDevice(Call& call) {
    const std::string token = call.field("token");
    if (token.empty() || token.size() > 200) {
        return ServiceFields::failure("Error", "No device token.");
    }
    // A device is linked to the account whose credentials it sends, unless another account holds
    // it: it moves only with the credentials of the account it is linked to, or once that account
    // has logged out on it, which the device says by registering without credentials. With wrong
    // credentials it still registers and keeps the account it had.
    const Json linked = database->queryRow("SELECT account_id FROM devices WHERE token = ?", {token});
    const Json holder = linked.is_null() ? Json() : linked["account_id"];
    const bool anonymous = call.field("email").empty() && call.field("password").empty();
    const Json account = call.account.is_null() ? (anonymous ? Json() : holder)
                         : holder.is_null()     ? call.account["id"]
                                                : holder;
    database->execute("INSERT OR REPLACE INTO devices (token, device, decks, account_id, registered) VALUES "
                      "(?, ?, ?, ?, ?)",
                      {token, ServiceFields::decimal(call.field("device")).value_or(10),
                       ServiceFields::decimal(call.field("decks")).value_or(0), account,
                       ServiceFields::nowText()});
    return {{"status", "ok"}};
}

StandInService::Json StandInService::credits(Call& call) {
    return {{"status", "ok"},
            {"email", call.account["email"]},
            {"credits", call.account["credits"]},
            {"groups", call.account["groups"]}};
}

// Reads the spreads into the rows they are stored as (created, record), without the lock.
void StandInService::readSyncedSpreads(Call& call, const std::string&) {
    const Json spreads = ServiceFields::parseJson(call.field("spreads"));
    if (!spreads.is_array()) {
        call.refusal = ServiceFields::failure("Sync Error", "The saved spreads could not be read.");
        return;
    }
    if (spreads.size() > largestSync) {
        call.refusal =
            ServiceFields::failure("Sync Error", "At most " + std::to_string(largestSync) +
                                                     " saved spreads can be synchronised at once.");
        return;
    }
    call.prepared = Json::array();
    for (const Json& spread : spreads) {
        if (spread.is_object() && spread.contains("created")) {
            const Json& created = spread["created"];
            call.prepared.push_back(
                {created.is_string() ? created.get<std::string>() : created.dump(), spread.dump()});
        }
    }
}

StandInService::Json StandInService::sync(Call& call) {
    const Json accountID = call.account["id"];
    std::vector<std::vector<Json>> rows;
    for (const Json& row : call.prepared) {
        rows.push_back({accountID, row[0], row[1]});
    }
    database->transaction([&] {
        database->executeEach("INSERT OR REPLACE INTO spreads (account_id, created, record) VALUES (?, ?, ?)",
                              rows);
    });
    Json stored = Json::array();
    for (const Json& row :
         database->query("SELECT record FROM spreads WHERE account_id = ? ORDER BY created", {accountID})) {
        stored.push_back(ServiceFields::parseJson(row["record"].get<std::string>()));
    }
    Json readings = Json::array();
    for (const Json& row :
         database->query("SELECT * FROM readings WHERE account_id = ? ORDER BY id", {accountID})) {
        readings.push_back(readingRecord(row));
    }
    return {{"status", "ok"}, {"spreads", stored}, {"readings", readings}};
}

// The form's checks and the new password's slow hash, without the lock; the handler then only
// looks for an account with the address and adds the new one.
void StandInService::hashNewPassword(Call& call, const std::string& address) {
    call.refusal = registrationRefusal(call);
    if (!call.refusal.is_null()) {
        return;
    }
    const PasswordCheck::NewHash made = passwords.hashNew(address, call.field("password"), options.hashCost);
    if (made.throttled) {
        call.refusal = ServiceFields::failure(
            "Too Many Attempts", "Too many accounts were registered from here lately: please try "
                                 "again later.");
    } else if (made.hash.empty()) {
        call.refusal = ServiceFields::failure("Registration Error",
                                              "The account could not be created. Please try again later.");
    }
    call.newHash = made.hash;
}

StandInService::Json StandInService::registrationRefusal(const Call& call) {
    const std::string email = call.field("email");
    const std::string password = call.field("password");
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('.', at) == std::string::npos ||
        email.size() > 200) {
        return ServiceFields::failure("Registration Error", "Please give a valid email address.");
    }
    if (password != call.field("password2")) {
        return ServiceFields::failure("Registration Error", "The two passwords do not match.");
    }
    if (password.size() < 6) {
        return ServiceFields::failure("Registration Error",
                                      "Please choose a password of at least 6 characters.");
    }
    if (call.field("name").find_first_not_of(' ') == std::string::npos) {
        return ServiceFields::failure("Registration Error", "Please give your name.");
    }
    return nullptr;
}

StandInService::Json StandInService::registerAccount(Call& call) {
    const std::string email = call.field("email");
    std::string username = call.field("username");
    if (username.empty()) {
        username = email;
    }
    if (!database
             ->queryRow(
                 "SELECT id FROM accounts WHERE email = ? OR username = ? OR email = ? OR username = ?",
                 {email, email, username, username})
             .is_null()) {
        return ServiceFields::failure("Registration Error",
                                      "An account with this email address already exists.");
    }
    const std::string dob = call.field("DOB");
    database->execute(
        "INSERT INTO accounts (username, email, firstname, name, password_hash, credits, groups, "
        "newsletter, dob) VALUES (?, ?, ?, ?, ?, 0, '2', ?, ?)",
        {username, email, call.field("firstname"), call.field("name"), call.newHash,
         call.field("newsletter") == "1" ? 1 : 0, dob.empty() ? Json() : Json(dob)});
    return {{"status", "OK"},
            {"message", "Thank you for registering. Log in with your email address and password."}};
}

StandInService::Json StandInService::recover(Call& call) {
    const std::string email = call.field("email");
    if (email.find('@') == std::string::npos) {
        return ServiceFields::failure("Error", "Please give the email address of your account.");
    }
    // The answer is the same whether or not an account matches, so it tells nobody who is registered.
    if (!database->queryRow("SELECT id FROM accounts WHERE email = ?", {email}).is_null()) {
        database->execute("INSERT INTO recoveries (email, requested) VALUES (?, ?)",
                          {email, ServiceFields::nowText()});
    }
    return {{"status", "OK"}};
}

StandInService::Json StandInService::readerRecord(const Json& row) const {
    Json reader = row;
    reader.erase("testimonials");
    const std::string alias = row["alias"].get<std::string>();
    reader["picture"] = imageURL(alias + ".png");
    reader["flag"] = "";
    reader["reversed_cards"] = row["reversed_cards"].get<long long>() != 0;
    return reader;
}

StandInService::Json StandInService::listReaders(Call&) {
    Json readers = Json::object();
    for (const Json& row : database->query("SELECT * FROM readers ORDER BY id")) {
        readers["r" + std::to_string(row["id"].get<long long>())] = readerRecord(row);
    }
    return readers;
}

StandInService::Json StandInService::guidePrice(Call& call) {
    const auto spread = ServiceFields::decimal(call.field("spread"));
    const Json price =
        spread ? database->queryRow("SELECT * FROM prices WHERE spread = ?", {*spread}) : Json();
    if (price.is_null()) {
        return ServiceFields::failure("Error", "There is no reading price for this spread.");
    }
    return {{"status", "ok"},
            {"spread", price["spread"]},
            {"credits", price["credits"]},
            {"productID", price["productID"]}};
}

StandInService::Json StandInService::packages(Call&) {
    Json list = Json::array();
    for (Json row :
         database->query("SELECT packages.*, readers.name AS reader_name, readers.alias AS alias FROM "
                         "packages JOIN readers ON readers.id = packages.reader_id ORDER BY ordering")) {
        row["reader_photo"] = imageURL(row["alias"].get<std::string>() + ".png");
        row.erase("alias");
        list.push_back(std::move(row));
    }
    Json mediums = Json::object();
    for (const Json& row : database->query("SELECT * FROM mediums ORDER BY id")) {
        const std::string id = std::to_string(row["id"].get<long long>());
        mediums[id] = {{"id", id}, {"title", row["title"]}, {"description", row["description"]}};
    }
    const Json attachTypes = {{"1",
                               {{"title", "Your palm"},
                                {"guide", "Photograph the palm of your writing hand in good light."},
                                {"maxsize", 800}}}};
    return {{"packages", list}, {"mediums", mediums}, {"attachtypes", attachTypes}};
}

StandInService::Json StandInService::orderRefusal(const Json& account, const Json& reader, long long price) {
    if (reader.is_null()) {
        return ServiceFields::failure("Error", "This reader is not known.");
    }
    if (reader["status"].get<long long>() != 3) {
        return {{"status", "Reader Unavailable"},
                {"error", reader["name"].get<std::string>() + " is not taking orders at the moment."},
                {"reader", "Unavailable"}};
    }
    const long long balance = account["credits"].get<long long>();
    if (balance < price) {
        return ServiceFields::failure("Insufficient Credits", "This reading costs " + std::to_string(price) +
                                                                  " credits and your balance is " +
                                                                  std::to_string(balance) + ".");
    }
    return nullptr;
}

StandInService::Json StandInService::enquirePackage(Call& call) {
    const auto id = ServiceFields::decimal(call.field("package"));
    const Json package = id ? database->queryRow("SELECT * FROM packages WHERE id = ?", {*id}) : Json();
    if (package.is_null()) {
        return ServiceFields::failure("Error", "This reading package is no longer offered.");
    }
    const Json reader = database->queryRow("SELECT * FROM readers WHERE id = ?", {package["reader_id"]});
    if (Json refusal = orderRefusal(call.account, reader, package["credits"].get<long long>());
        !refusal.is_null()) {
        return refusal;
    }
    endResendWindow("package|" + call.account["id"].dump() + "|" + std::to_string(*id) + "|");
    const std::string product = package["skproductid"].get<std::string>();
    return {{"status", "ok"},
            {"credits", call.account["credits"]},
            {"productID", product.empty() ? "None" : product}};
}

// A submission sent again after its answer was lost comes within minutes, while the reading it
// made still waits for its reader, and without an enquiry of its own; the same order any later,
// after a new enquiry, or once the reader has answered, is the client asking again and gets a
// reading of its own.
StandInService::Json StandInService::resentOrder(const std::string& orderKey) {
    return database->queryRow("SELECT * FROM readings WHERE order_key = ? AND status IN (1, 8, 9) AND "
                              "started >= datetime('now', ?)",
                              {orderKey, "-" + std::to_string(resendWindowMinutes) + " minutes"});
}

// A genuine order always enquires first, so an enquiry ends the resend window of the orders whose
// keys start with `keyPrefix` (an account's orders of one package or one spread).
void StandInService::endResendWindow(const std::string& keyPrefix) {
    database->execute("UPDATE readings SET order_key = NULL WHERE substr(order_key, 1, ?) = ?",
                      {static_cast<long long>(keyPrefix.size()), keyPrefix});
}

StandInService::Json StandInService::placeReading(const Json& account, const Json& reader,
                                                  const Json& reading, long long price,
                                                  const std::string& orderKey) {
    // A resend finds its reading and is not charged twice.
    const Json existing = resentOrder(orderKey);
    if (!existing.is_null()) {
        return existing;
    }
    const std::string now = ServiceFields::nowText();
    long long id = 0;
    database->transaction([&] {
        // The earlier reading of the same order stays as it is, no longer the one a resend finds.
        database->execute("UPDATE readings SET order_key = NULL WHERE order_key = ?", {orderKey});
        database->execute("UPDATE accounts SET credits = credits - ? WHERE id = ?", {price, account["id"]});
        database->execute(
            "INSERT INTO readings (id, account_id, reader_id, package, title, status, format, spreads, "
            "question, credits, started, statechanged, order_key) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)",
            {conversations->nextReadingID(), account["id"], reader["id"], reading["package"],
             reading["title"], reading["status"], reading["format"], reading["spreads"], reading["question"],
             price, now, now, orderKey});
        id = database->lastInsertRowID();
    });
    return database->queryRow("SELECT * FROM readings WHERE id = ?", {id});
}

StandInService::Json StandInService::orderPackage(Call& call) {
    const auto id = ServiceFields::decimal(call.field("package"));
    const Json package = id ? database->queryRow("SELECT * FROM packages WHERE id = ?", {*id}) : Json();
    if (package.is_null()) {
        return ServiceFields::failure("Error", "This reading package is no longer offered.");
    }
    const Json reader = database->queryRow("SELECT * FROM readers WHERE id = ?", {package["reader_id"]});
    const long long price = package["credits"].get<long long>();
    if (Json refusal = orderRefusal(call.account, reader, price); !refusal.is_null()) {
        return refusal;
    }
    const std::string question = call.field("question");
    const std::string medium = call.field("medium");
    const std::string formats = package["formats"].get<std::string>();
    if (!medium.empty() && !ServiceFields::listHas(formats, medium)) {
        return ServiceFields::failure("Error", "This reading package is not offered in that medium.");
    }
    // Without a medium the reading comes in the package's first.
    const std::string format = medium.empty() ? formats.substr(0, formats.find(',')) : medium;
    const Json reading = {{"package", package["title"]},
                          {"title", package["title"]},
                          {"status", package["uploads"].get<std::string>().empty() ? 1 : 8},
                          {"format", ServiceFields::decimal(format).value_or(1)},
                          {"spreads", ""},
                          {"question", question.empty() ? std::string() : Json::array({question}).dump()}};
    const std::string key =
        "package|" + call.account["id"].dump() + "|" + std::to_string(*id) + "|" + medium + "|" + question;
    const Json row = placeReading(call.account, reader, reading, price, key);
    // The photo the package asks for is the reading's request in force from the start.
    if (const std::string uploads = package["uploads"].get<std::string>(); !uploads.empty()) {
        conversations->changeReading(row["id"].get<long long>(), {{"rup", uploads}});
    }
    const Json balance =
        database->queryRow("SELECT credits FROM accounts WHERE id = ?", {call.account["id"]});
    return {{"status", "ok"}, {"credits", balance["credits"]}, {"reading", readingRecord(row)}};
}

StandInService::Json StandInService::spreadRefusal(const Call& call) {
    const auto spread = ServiceFields::decimal(call.field("spread"));
    const auto readerID = ServiceFields::decimal(call.field("reader"));
    const Json reader =
        readerID ? database->queryRow("SELECT * FROM readers WHERE id = ?", {*readerID}) : Json();
    const Json price =
        spread ? database->queryRow("SELECT * FROM prices WHERE spread = ?", {*spread}) : Json();
    if (price.is_null() ||
        (!reader.is_null() &&
         !ServiceFields::listHas(reader["paid_spreads"].get<std::string>(), std::to_string(*spread)))) {
        return ServiceFields::failure("Error", "This reader does not read this spread.");
    }
    return orderRefusal(call.account, reader, price["credits"].get<long long>());
}

StandInService::Json StandInService::enquireSpread(Call& call) {
    if (Json refusal = spreadRefusal(call); !refusal.is_null()) {
        return refusal;
    }
    const std::string spread = call.field("spread");
    endResendWindow("spread|" + call.account["id"].dump() + "|" + spread + "|");
    return {{"status", "ok"},
            {"email", call.account["email"]},
            {"credits", call.account["credits"]},
            {"productID",
             database->queryRow("SELECT productID FROM prices WHERE spread = ?", {spread})["productID"]}};
}

StandInService::Json StandInService::orderSpread(Call& call) {
    if (Json refusal = spreadRefusal(call); !refusal.is_null()) {
        return refusal;
    }
    const long long spread = *ServiceFields::decimal(call.field("spread"));
    const Json reader = database->queryRow("SELECT * FROM readers WHERE id = ?",
                                           {*ServiceFields::decimal(call.field("reader"))});
    const long long price =
        database->queryRow("SELECT credits FROM prices WHERE spread = ?", {spread})["credits"];
    const std::string key = "spread|" + call.account["id"].dump() + "|" + call.field("spread") + "|" +
                            call.field("cards") + "|" + call.field("reader") + "|" + call.field("pid") + "|" +
                            call.field("rquestion");
    const Json existing = resentOrder(key);
    long long spreadID =
        existing.is_null() ? 0 : ServiceFields::decimal(existing["spreads"].get<std::string>()).value_or(0);
    if (spreadID == 0) {
        spreadID = ownSpread(call.account, call.field("pid"));
    }
    if (spreadID == 0) {
        const Json record = {{"type", spread},
                             {"cards", call.field("cards")},
                             {"deck", call.field("deck")},
                             {"question", call.field("squestion")},
                             {"numerology", call.field("numerology")}};
        // Each order's spread is a row of its own, also when the same spread is ordered again after
        // its first reading was answered.
        const Json next = database->queryRow("SELECT COALESCE(MAX(id), 0) + 1 AS id FROM spreads");
        database->execute("INSERT INTO spreads (account_id, created, record) VALUES (?, ?, ?)",
                          {call.account["id"], "order " + next["id"].dump() + " " + key, record.dump()});
        spreadID = database->lastInsertRowID();
    }
    const std::string question = call.field("rquestion");
    const Json reading = {{"package", "Tarot consultation with " + reader["name"].get<std::string>()},
                          {"title", "Tarot consultation with " + reader["name"].get<std::string>()},
                          {"status", 1},
                          {"format", 1},
                          {"spreads", std::to_string(spreadID)},
                          {"question", question.empty() ? std::string() : Json::array({question}).dump()}};
    const Json row = placeReading(call.account, reader, reading, price, key);
    const Json balance =
        database->queryRow("SELECT credits FROM accounts WHERE id = ?", {call.account["id"]});
    return {{"status", "ok"},
            {"credits", balance["credits"]},
            {"spreadID", spreadID},
            {"readingID", row["id"]},
            {"spreadRef", "SPR-" + std::to_string(spreadID)},
            {"readerID", reader["id"]},
            {"reading", readingRecord(row)}};
}

long long StandInService::ownSpread(const Json& account, const std::string& pid) const {
    // A spread the app already knows by its web id keeps its row; an id of another account's spread,
    // or of none, is not taken and the order gets a row of its own.
    const auto id = ServiceFields::decimal(pid);
    if (!id) {
        return 0;
    }
    const Json row =
        database->queryRow("SELECT id FROM spreads WHERE id = ? AND account_id = ?", {*id, account["id"]});
    return row.is_null() ? 0 : row["id"].get<long long>();
}

StandInService::Json StandInService::readingRecord(const Json& row) const {
    return conversations->readingRecord(row);
}

StandInService::Json StandInService::uploadReadings(Call& call) {
    return conversations->upload(call.account);
}

StandInService::Json StandInService::fetchReading(Call& call) {
    return conversations->fetch(call.account, call.field("reading_id"));
}

StandInService::Json StandInService::refreshReading(Call& call) {
    return conversations->refresh(call.account, call.field("reading_id"), call.field("status"),
                                  call.field("statechanged"));
}

StandInService::Json StandInService::replyToReading(Call& call) {
    return conversations->reply(call.account, call.field("reading_id"), call.field("question"));
}

StandInService::Json StandInService::sendReadingPhoto(Call& call) {
    return conversations->photo(call.account, call.field("reading"), call.field("imagedata"));
}

StandInService::Json StandInService::addReadingSpread(Call& call) {
    return conversations->addSpread(call.account, call.field("reading"), call.field("spread"));
}

void StandInService::changeReadings(const std::function<void(StandInReadings& readings)>& change) {
    std::lock_guard lock(mutex);
    change(*conversations);
}

StandInService::Json StandInService::readersDesk(Call& call) {
    return desk->answer(call.task, call.account,
                        [&call](const std::string& name) { return call.field(name); });
}

StandInService::Json StandInService::deckCatalogue(Call&) {
    Json decks = Json::object();
    for (Json row : database->query("SELECT * FROM decks ORDER BY salesrank")) {
        const std::string id = std::to_string(row["deckID"].get<long long>());
        row["cover"] = imageURL("deck" + id + ".png");
        row["webpage"] = url() + "index.php?option=com_tarot&view=decks&task=page&deck=" + id;
        row["free"] = row["free"].get<long long>() != 0;
        row["version"] = std::to_string(row["version"].get<long long>());
        decks["d" + id] = std::move(row);
    }
    return decks;
}

void StandInService::servePicture(const std::string& name, httplib::Response& response) {
    std::string picture;
    {
        std::lock_guard lock(mutex);
        if (!database->queryRow("SELECT id FROM readers WHERE alias = ?", {name}).is_null()) {
            picture = ServicePictures::portrait(name);
        } else if (name.starts_with("deck") &&
                   !database
                        ->queryRow("SELECT deckID FROM decks WHERE deckID = ?",
                                   {ServiceFields::decimal(name.substr(4)).value_or(0)})
                        .is_null()) {
            picture = ServicePictures::cover(name);
        }
    }
    if (picture.empty()) {
        response.status = 404;
        return;
    }
    response.set_content(picture, "image/png");
}

void StandInService::servePage(const httplib::Request& request, httplib::Response& response) {
    const auto param = [&](const char* name) { return request.get_param_value(name); };
    std::lock_guard lock(mutex);
    std::string html;
    if (param("option") == "com_tarot" && param("view") == "reading" && param("task") == "appview") {
        const Json row =
            database->queryRow("SELECT readings.title, readings.status, readers.name FROM readings JOIN "
                               "readers ON readers.id = readings.reader_id WHERE readings.id = ?",
                               {ServiceFields::decimal(param("id")).value_or(0)});
        if (!row.is_null()) {
            html = page(row["title"].get<std::string>(),
                        "<p>Your reader: " + htmlEscape(row["name"].get<std::string>()) + "</p><p>" +
                            htmlEscape(StandInReadings::stageText(row["status"].get<long long>())) + "</p>");
        }
    } else if (param("view") == "tarotreaders" && param("task") == "testimonials") {
        const Json row =
            database->queryRow("SELECT name, testimonials FROM readers WHERE alias = ?", {param("alias")});
        if (!row.is_null()) {
            std::string quotes;
            std::stringstream stream(row["testimonials"].get<std::string>());
            for (std::string quote; std::getline(stream, quote, '|');) {
                quotes += "<blockquote>" + htmlEscape(quote) + "</blockquote>";
            }
            html = page("What clients say about " + row["name"].get<std::string>(),
                        quotes.empty() ? "<p>No testimonials yet.</p>" : quotes);
        }
    } else if (param("view") == "public" && param("task") == "feedback") {
        html = page("Feedback", "<p>Tell us what you think of Morvane: write to the support address in the "
                                "app's settings. Every message is read.</p>");
    } else if (param("view") == "decks" && param("task") == "page") {
        const Json row =
            database->queryRow("SELECT deckID, title, artists, description FROM decks WHERE deckID = ?",
                               {ServiceFields::decimal(param("deck")).value_or(0)});
        if (!row.is_null()) {
            const std::string cover =
                imageURL("deck" + std::to_string(row["deckID"].get<long long>()) + ".png");
            html = page(row["title"].get<std::string>(),
                        "<p><img src=\"" + cover + "\" alt=\"\" width=\"160\"></p><p>By " +
                            htmlEscape(row["artists"].get<std::string>()) + "</p><p>" +
                            htmlEscape(row["description"].get<std::string>()) + "</p>");
        }
    } else if (param("view") == "decks" && param("task") == "samples") {
        // The app names the deck by its product id.
        const Json row =
            database->queryRow("SELECT title, description FROM decks WHERE productID = ? OR deckID = ?",
                               {param("deck"), ServiceFields::decimal(param("deck")).value_or(0)});
        if (!row.is_null()) {
            html = page(row["title"].get<std::string>() + " samples",
                        "<p>" + htmlEscape(row["description"]) + "</p>");
        }
    }
    if (html.empty()) {
        response.status = 404;
        response.set_content(page("Not found", "<p>There is no such page.</p>"), "text/html; charset=utf-8");
        return;
    }
    response.set_content(html, "text/html; charset=utf-8");
}
