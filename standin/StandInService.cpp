#include "standin/StandInService.h"

#include "standin/FormDecoder.h"
#include "standin/ServiceContent.h"
#include "standin/ServiceFields.h"
#include "standin/ServicePictures.h"
#include "standin/StandInAccounts.h"
#include "standin/StandInMarketplace.h"
#include "standin/StandInOrders.h"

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
// body into its fields and files; at most `largestFieldCount` fields either way. A body refused on
// the way is still read to its end (the server bounds its size and time) and dropped, so that the
// refusal reaches a client that is still sending: closing with its bytes unread would reset the
// connection before it read the answer. The refusal's text when the body is larger, has more fields
// or breaks off; empty when it was read.
std::string readForm(const httplib::Request& request, const httplib::ContentReader& reader,
                     std::multimap<std::string, std::string>& fields,
                     std::map<std::string, std::string>& files,
                     std::map<std::string, std::string>& fileNames) {
    const std::string tooManyFields = "The request has too many fields.";
    std::string refusal;
    std::size_t count = 0;
    const std::size_t declared =
        ServiceFields::decimal(request.get_header_value("Content-Length")).value_or(0);
    if (request.is_multipart_form_data()) {
        std::string* current = nullptr;
        std::size_t read = 0;
        const bool whole = reader(
            [&](const httplib::MultipartFormData& part) {
                current = nullptr;
                if (++count > StandInService::largestFieldCount) {
                    refusal = tooManyFields;
                } else if (part.filename.empty()) {
                    current = &fields.emplace(part.name, std::string())->second;
                } else {
                    fileNames[part.name] = part.filename;
                    current = &(files[part.name] = std::string());
                }
                return true;
            },
            [&](const char* data, std::size_t length) {
                read += length;
                if (!current) {
                    return true;
                }
                // A part that grows large is likely the form's one large field: it takes room for
                // the rest of the body at once instead of doubling its room again and again.
                if (current->size() >= 64 * 1024 && current->capacity() - current->size() < length) {
                    current->reserve(current->size() + length + (declared > read ? declared - read : 0));
                }
                current->append(data, length);
                return true;
            });
        return whole ? refusal : StandInService::tooLargeText();
    }
    FormDecoder form(fields, StandInService::largestFieldCount,
                     std::min(declared, StandInService::largestForm));
    std::size_t read = 0;
    const bool whole = reader([&](const char* data, std::size_t length) {
        read += length;
        if (!refusal.empty()) {
            return true;
        }
        if (!form.take({data, length})) {
            refusal = tooManyFields;
        } else if (read > StandInService::largestForm) {
            refusal = StandInService::tooLargeText();
        }
        return true;
    });
    if (!whole) {
        return StandInService::tooLargeText();
    }
    if (refusal.empty() && !form.finish()) {
        return tooManyFields;
    }
    return refusal;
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

// The address of a reading's page names it in its query; the page is answered only to a POST that
// signs in, so that the credentials travel in the body and never in an address.
bool isReadingPage(const httplib::Request& request) {
    return request.get_param_value("option") == "com_tarot" && request.get_param_value("view") == "reading" &&
           request.get_param_value("task") == "appview";
}

// The same for every request that may not see the page, whatever the reason: it tells nothing of
// the reading, not even whether it exists.
void refuseReadingPage(httplib::Response& response) {
    response.status = 403;
    response.set_content(page("Sign in", "<p>Sign in to the app with the account of this reading to see "
                                         "its page.</p>"),
                         "text/html; charset=utf-8");
}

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
    // What a route works out before the service's lock is taken (a sync's spreads, a new
    // password's hash), and the refusal that ends the request when that fails.
    StandInAccounts::SyncedSpreads synced;
    std::string newHash;
    Json refusal;
    // The text of the account's spreads that a sync answers with, shared with its other syncs.
    std::shared_ptr<const StandInAccounts::StoredSpreads> spreads;
    // The share of the server's memory that a large answer is made in; `busy` when there was none.
    std::optional<MemoryBudget::Share> answerShare;
    bool busy = false;

    // A field's text where it is kept ("" when absent), for a field read in place.
    std::string_view fieldView(const std::string& name) const {
        const auto found = fields.find(name);
        if (found != fields.end()) {
            return found->second;
        }
        const auto part = parts.find(name);
        return part == parts.end() ? std::string_view() : std::string_view(part->second);
    }
    std::string field(const std::string& name) const { return std::string(fieldView(name)); }
    // The fields by name, for the parts of the service that read them.
    std::function<std::string(const std::string&)> reader() const {
        return [this](const std::string& name) { return field(name); };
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
    Json (*handler)(StandInService& service, Call& call);
    // Slow work of the request that needs no database, done before the service's lock is taken.
    void (StandInService::*prepare)(Call&, const std::string& address) = nullptr;
    // Writes an answer too large to be built under the lock, after it, as `type`; the answer's
    // JSON otherwise.
    void (*write)(const Call& call, const Json& answer, const std::string& type,
                  httplib::Response& response) = nullptr;
};

StandInService::StandInService(StandInOptions options)
    : options(std::move(options)), database(std::make_unique<ServiceDatabase>(this->options.database)),
      passwords(this->options.registrationsPerAddress),
      server(std::make_unique<StandInServer>(this->options.limits)) {
    conversations = std::make_unique<StandInReadings>(*database, [this] { return url(); });
    accounts = std::make_unique<StandInAccounts>(*database, *conversations);
    orders = std::make_unique<StandInOrders>(*database, *conversations,
                                             [this](const std::string& name) { return imageURL(name); });
    createDatabase();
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
    return accounts->create(email, hash, credits, groups, readerID);
}

long long StandInService::credits(const std::string& email) {
    std::lock_guard lock(mutex);
    return accounts->credits(email);
}

std::string StandInService::deviceAccount(const std::string& token) {
    std::lock_guard lock(mutex);
    return accounts->deviceAccount(token);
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
        if (isReadingPage(request)) {
            serveReadingPage(call, request.get_param_value("id"), request.remote_addr, response);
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
    if (call.busy) {
        response.status = 503;
        response.set_header("Retry-After", "1");
    }
    const bool wrongType = fault && fault->kind == StandInFault::Kind::WrongContentType;
    const std::string type = wrongType ? "text/html" : "application/json; charset=utf-8";
    if (route && route->write) {
        route->write(call, body, type, response);
        return;
    }
    // Set in place: the answer is not copied again.
    response.body = jsonText(body);
    response.set_header("Content-Type", type);
}

// The answer's own text around the account's spreads' text, which the server sends from where it
// is, shared with the account's other syncs, instead of a copy for each.
void StandInService::writeSyncAnswer(const Call& call, const Json& answer, const std::string& type,
                                     httplib::Response& response) {
    std::string head = StandInAccounts::syncAnswerHead(answer);
    if (head.empty() || !call.spreads) {
        response.body = jsonText(answer);
        response.set_header("Content-Type", type);
        return;
    }
    const std::shared_ptr<const std::string> spreads(call.spreads, &call.spreads->text);
    StandInServer::shareAnswer(spreads, std::chrono::duration<double>::zero());
    const std::size_t length = head.size() + spreads->size() + 1;
    response.set_content_provider(
        length, type,
        [head = std::move(head), spreads](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            const std::string_view pieces[] = {head, *spreads, "}"};
            for (const std::string_view piece : pieces) {
                if (offset >= piece.size()) {
                    offset -= piece.size();
                    continue;
                }
                const std::size_t count = std::min(length, piece.size() - offset);
                if (!sink.write(piece.data() + offset, count)) {
                    return false;
                }
                length -= count;
                offset = 0;
                if (length == 0) {
                    break;
                }
            }
            return true;
        });
}

const StandInService::Route* StandInService::findRoute(const Call& call) {
    constexpr auto anyone = Route::Access::Anyone;
    constexpr auto signedIn = Route::Access::SignedIn;
    using Self = StandInService;
    static const Route routes[] = {
        {"register", "notifications", Route::Access::AnyoneOrSignedIn,
         [](Self& s, Call& c) { return s.accounts->registerDevice(c.account, c.reader()); }},
        {"private", "credits", signedIn, [](Self& s, Call& c) { return s.accounts->balance(c.account); }},
        {"private", "sync", signedIn,
         [](Self& s, Call& c) {
             auto synced = s.accounts->sync(
                 c.account, c.synced, c.answerShare ? std::move(*c.answerShare) : MemoryBudget::Share());
             c.spreads = std::move(synced.spreads);
             return synced.answer;
         },
         &Self::readSyncedSpreads, &writeSyncAnswer},
        {"accounts", "register", anyone,
         [](Self& s, Call& c) { return s.accounts->registerAccount(c.reader(), c.newHash); },
         &Self::hashNewPassword},
        {"accounts", "recover", anyone, [](Self& s, Call& c) { return s.accounts->recover(c.reader()); }},
        {"tarotreaders", "listall", anyone, [](Self& s, Call&) { return s.orders->listReaders(); }},
        {"tarotreaders", "guideprice", anyone,
         [](Self& s, Call& c) { return s.orders->guidePrice(c.reader()); }},
        {"public", "packages", anyone, [](Self& s, Call&) { return s.orders->packages(); }},
        {"packages", "enquire", signedIn,
         [](Self& s, Call& c) { return s.orders->enquirePackage(c.account, c.reader()); }},
        {"packages", "reading", signedIn,
         [](Self& s, Call& c) { return s.orders->orderPackage(c.account, c.reader()); }},
        {"reading", "enquire", signedIn,
         [](Self& s, Call& c) { return s.orders->enquireSpread(c.account, c.reader()); }},
        {"reading", "spreadreading", signedIn,
         [](Self& s, Call& c) { return s.orders->orderSpread(c.account, c.reader()); }},
        {"reading", "upload", signedIn, [](Self& s, Call& c) { return s.conversations->upload(c.account); }},
        {"reading", "fetch", signedIn,
         [](Self& s, Call& c) { return s.conversations->fetch(c.account, c.field("reading_id")); }},
        {"reading", "refresh", signedIn,
         [](Self& s, Call& c) {
             return s.conversations->refresh(c.account, c.field("reading_id"), c.field("status"),
                                             c.field("statechanged"));
         }},
        {"reading", "reply", signedIn,
         [](Self& s, Call& c) {
             return s.conversations->reply(c.account, c.field("reading_id"), c.field("question"));
         }},
        {"reading", "photo", signedIn,
         [](Self& s, Call& c) {
             return s.conversations->photo(c.account, c.field("reading"), c.field("imagedata"));
         }},
        {"reading", "addspread", signedIn,
         [](Self& s, Call& c) {
             return s.conversations->addSpread(c.account, c.field("reading"), c.field("spread"));
         }},
        {"clients", "upload", signedIn, &Self::readersDesk},
        {"clients", "sync", signedIn, &Self::readersDesk},
        {"clients", "submit", signedIn, &Self::readersDesk},
        {"clients", "reply", signedIn, &Self::readersDesk},
        {"clients", "close", signedIn, &Self::readersDesk},
        {"clients", "question", signedIn, &Self::readersDesk},
        {"clients", "reject", signedIn, &Self::readersDesk},
        {"clients", "askspread", signedIn, &Self::readersDesk},
        {"clients", "askphoto", signedIn, &Self::readersDesk},
        {"decks", "all", anyone, [](Self& s, Call&) { return s.deckCatalogue(); }},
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
        if (call.credentials == PasswordCheck::Outcome::Busy) {
            return ServiceFields::failure("Too Many Attempts",
                                          "Many sign-ins are being checked just now: please try again in a "
                                          "moment.");
        }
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
    return route->handler(*this, call);
}

// Reads the spreads into the rows they are stored as, without the lock, and takes the share of
// memory the answer may need (the largest store an account keeps, twice while it is made) before
// anything is kept: a sync without one is answered busy and leaves the account as it was.
void StandInService::readSyncedSpreads(Call& call, const std::string&) {
    call.synced = StandInAccounts::readSpreads(call.fieldView("spreads"));
    call.refusal = call.synced.refusal;
    if (!call.refusal.is_null()) {
        return;
    }
    const std::size_t answerBytes = StandInAccounts::largestStoreText + call.fieldView("spreads").size();
    call.answerShare = server->budget().take(2 * answerBytes);
    call.busy = !call.answerShare;
    if (call.busy) {
        call.refusal = ServiceFields::failure("Busy", "The service is busy: please try again in a moment.");
    }
}

// The form's checks and the new password's slow hash, without the lock; the handler then only
// looks for an account with the address and adds the new one.
void StandInService::hashNewPassword(Call& call, const std::string& address) {
    call.refusal = StandInAccounts::registrationRefusal(call.reader());
    if (!call.refusal.is_null()) {
        return;
    }
    const PasswordCheck::NewHash made = passwords.hashNew(address, call.field("password"), options.hashCost);
    if (made.busy) {
        call.refusal = ServiceFields::failure(
            "Too Many Attempts",
            "Many accounts are being registered just now: please try again in a minute.");
    } else if (made.throttled) {
        call.refusal = ServiceFields::failure(
            "Too Many Attempts", "Too many accounts were registered from here lately: please try "
                                 "again later.");
    } else if (made.hash.empty()) {
        call.refusal = ServiceFields::failure("Registration Error",
                                              "The account could not be created. Please try again later.");
    }
    call.newHash = made.hash;
}

void StandInService::changeReadings(const std::function<void(StandInReadings& readings)>& change) {
    std::lock_guard lock(mutex);
    change(*conversations);
}

StandInService::Json StandInService::readersDesk(StandInService& service, Call& call) {
    return service.desk->answer(call.task, call.account, call.reader());
}

StandInService::Json StandInService::deckCatalogue() {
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

// The reading's page, for its client or its reader, signed in with the same fields and the same
// check as the other reading routes.
void StandInService::serveReadingPage(Call& call, const std::string& readingID, const std::string& address,
                                      httplib::Response& response) {
    static const Route readingPage{"reading", "appview", Route::Access::SignedIn, nullptr};
    signIn(call, &readingPage, address);
    Json row;
    {
        std::lock_guard lock(mutex);
        if (loadAccount(call)) {
            row = database->queryRow(
                "SELECT readings.title, readings.status, readers.name FROM readings JOIN readers ON "
                "readers.id = readings.reader_id WHERE readings.id = ? AND (readings.account_id = ? OR "
                "readings.reader_id = ?)",
                {ServiceFields::decimal(readingID).value_or(0), call.account["id"],
                 call.account["reader_id"]});
        }
    }
    if (row.is_null()) {
        refuseReadingPage(response);
        return;
    }
    response.set_content(page(row["title"].get<std::string>(),
                              "<p>Your reader: " + htmlEscape(row["name"].get<std::string>()) + "</p><p>" +
                                  htmlEscape(StandInReadings::stageText(row["status"].get<long long>())) +
                                  "</p>"),
                         "text/html; charset=utf-8");
}

void StandInService::servePage(const httplib::Request& request, httplib::Response& response) {
    if (isReadingPage(request)) {
        refuseReadingPage(response);
        return;
    }
    const auto param = [&](const char* name) { return request.get_param_value(name); };
    std::lock_guard lock(mutex);
    std::string html;
    if (param("view") == "tarotreaders" && param("task") == "testimonials") {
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
