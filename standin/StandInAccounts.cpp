#include "standin/StandInAccounts.h"

#include "platform/foundation/Json.h"
#include "standin/ServiceFields.h"

#include <algorithm>
#include <optional>

StandInAccounts::StandInAccounts(ServiceDatabase& database, StandInReadings& readings)
    : database(database), readings(readings) {}

long long StandInAccounts::create(const std::string& email, const std::string& passwordHash,
                                  long long credits, const std::string& groups, long long readerID) {
    database.execute(
        "INSERT INTO accounts (username, email, firstname, name, password_hash, credits, groups, "
        "reader_id) VALUES (?, ?, '', '', ?, ?, ?, ?)",
        {email, email, passwordHash, credits, groups, readerID ? Json(readerID) : Json()});
    return database.lastInsertRowID();
}

long long StandInAccounts::credits(const std::string& email) {
    const Json row = database.queryRow("SELECT credits FROM accounts WHERE email = ?", {email});
    return row.is_null() ? 0 : row["credits"].get<long long>();
}

std::string StandInAccounts::deviceAccount(const std::string& token) {
    const Json row = database.queryRow("SELECT accounts.email FROM devices JOIN accounts ON accounts.id = "
                                       "devices.account_id WHERE token = ?",
                                       {token});
    return row.is_null() ? std::string() : row["email"].get<std::string>();
}

StandInAccounts::Json StandInAccounts::registerDevice(const Json& account, const Field& field) {
    const std::string token = field("token");
    if (token.empty() || token.size() > 200) {
        return ServiceFields::failure("Error", "No device token.");
    }
    // A device follows the account that last signed in on it: the credentials it sends, once
    // verified, link it to their account, whoever held it before (only the device knows its token).
    // Wrong credentials leave it with the account it had, and a device whose user logged out
    // registers without credentials and is linked to nobody.
    const bool anonymous = field("email").empty() && field("password").empty();
    Json linkTo = account.is_null() ? Json() : account["id"];
    if (account.is_null() && !anonymous) {
        const Json linked = database.queryRow("SELECT account_id FROM devices WHERE token = ?", {token});
        linkTo = linked.is_null() ? Json() : linked["account_id"];
    }
    database.execute("INSERT OR REPLACE INTO devices (token, device, decks, account_id, registered) VALUES "
                     "(?, ?, ?, ?, ?)",
                     {token, ServiceFields::decimal(field("device")).value_or(10),
                      ServiceFields::decimal(field("decks")).value_or(0), linkTo, ServiceFields::nowText()});
    return {{"status", "ok"}};
}

StandInAccounts::Json StandInAccounts::balance(const Json& account) {
    return {{"status", "ok"},
            {"email", account["email"]},
            {"credits", account["credits"]},
            {"groups", account["groups"]}};
}

namespace {

nlohmann::json syncRefusal(const std::string& error) {
    return ServiceFields::failure("Sync Error", error);
}

// A refusal that ends a sync's transaction, so that nothing of it is kept.
struct StoreFull {
    nlohmann::json refusal;
};

} // namespace

// The spreads are counted before any is read, and each is read on its own without being built,
// so that no text, however it is shaped, costs more than its own length.
StandInAccounts::SyncedSpreads StandInAccounts::readSpreads(std::string_view text) {
    if (text.size() > largestSyncText) {
        return {.rows = {},
                .refusal = syncRefusal("The saved spreads are too large to synchronise at once.")};
    }
    const auto elements = ServiceFields::arrayElements(text, largestSync);
    if (!elements) {
        return {.rows = {}, .refusal = syncRefusal("The saved spreads could not be read.")};
    }
    if (elements->size() > largestSync) {
        return {.rows = {},
                .refusal = syncRefusal("At most " + std::to_string(largestSync) +
                                       " saved spreads can be synchronised at once.")};
    }
    static constexpr std::string_view created[] = {"created"};
    SyncedSpreads read;
    for (const std::string_view element : *elements) {
        std::optional<std::string> time;
        const auto members =
            foundation::readJsonMembers(element, created, [&time](std::size_t, Json&& value) {
                time = value.is_string() ? value.get<std::string>() : value.dump();
            });
        if (!members) {
            return {.rows = {}, .refusal = syncRefusal("The saved spreads could not be read.")};
        }
        if (time) {
            read.rows.emplace_back(std::move(*time), element);
        }
    }
    return read;
}

StandInAccounts::SyncAnswer StandInAccounts::sync(const Json& account, const SyncedSpreads& synced,
                                                  MemoryBudget::Share reservation) {
    const Json accountID = account["id"];
    std::shared_ptr<const StoredSpreads> spreads;
    try {
        database.transaction([&] {
            for (const auto& [created, record] : synced.rows) {
                // A spread the account keeps as it is is not written again: a sync that changes
                // nothing leaves the account's revision, and its answer, as they were.
                const std::string text(record);
                database.execute(
                    "INSERT OR REPLACE INTO spreads (account_id, created, record) SELECT ?, ?, ? "
                    "WHERE NOT EXISTS (SELECT 1 FROM spreads WHERE account_id = ? AND "
                    "created = ? AND record = ?)",
                    {accountID, created, text, accountID, created, text});
            }
            spreads = storedSpreads(accountID, reservation);
        });
    } catch (const StoreFull& full) {
        return {full.refusal, nullptr};
    }
    // Only once committed: a text of rows rolled back would pass for the revision that follows.
    std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
    shared[accountID.get<long long>()] = spreads;
    Json records = Json::array();
    for (const Json& row :
         database.query("SELECT * FROM readings WHERE account_id = ? ORDER BY id", {accountID})) {
        records.push_back(readings.readingRecord(row));
    }
    return {{{"status", "ok"}, {"readings", records}}, spreads};
}

// The text that answers in flight hold when it is of the current revision; otherwise made anew,
// written in place once, and counted in the memory `reservation` took for it. The rows are counted
// while they are read, and a store past what an account keeps is refused (StoreFull).
std::shared_ptr<const StandInAccounts::StoredSpreads>
StandInAccounts::storedSpreads(const Json& accountID, MemoryBudget::Share& reservation) {
    const Json row =
        database.queryRow("SELECT revision FROM spread_revisions WHERE account_id = ?", {accountID});
    const long long revision = row.is_null() ? 0 : row["revision"].get<long long>();
    if (const auto found = shared.find(accountID.get<long long>()); found != shared.end()) {
        if (auto current = found->second.lock(); current && current->revision == revision) {
            reservation.reset();
            return current;
        }
    }
    auto made = std::make_shared<StoredSpreads>();
    made->revision = revision;
    std::string& text = made->text;
    // Room for the most an account keeps, so that the text is never moved while it grows; pages
    // it does not fill take no memory.
    text.reserve(largestStoreText + largestStore + 2);
    text += "[";
    std::size_t count = 0;
    std::size_t bytes = 0;
    database.eachText("SELECT record FROM spreads WHERE account_id = ? ORDER BY created", {accountID},
                      [&](std::string_view record) {
                          text += count++ == 0 ? "" : ",";
                          text += record;
                          bytes += record.size();
                      });
    if (count > largestStore || bytes > largestStoreText) {
        throw StoreFull{syncRefusal("An account keeps at most " + std::to_string(largestStore) +
                                    " saved spreads and " + std::to_string(largestStoreText / 1024 / 1024) +
                                    " MB of them on the service.")};
    }
    text += "]";
    if (!ServiceFields::isUtf8(text)) {
        // Spreads stored before their text was checked are read and written again, stray bytes replaced.
        text = Json::parse(text, nullptr, false).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    reservation.giveBack(reservation.size() - std::min(reservation.size(), text.size()));
    made->share = std::move(reservation);
    return made;
}

std::string StandInAccounts::syncAnswerHead(const Json& answer) {
    if (!answer.is_object() || answer.value("status", "") != "ok") {
        return {};
    }
    std::string text = answer.dump(-1, ' ', false, Json::error_handler_t::replace);
    text.pop_back();
    return text + ",\"spreads\":";
}

StandInAccounts::Json StandInAccounts::registrationRefusal(const Field& field) {
    const std::string email = field("email");
    const std::string password = field("password");
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('.', at) == std::string::npos ||
        email.size() > 200) {
        return ServiceFields::failure("Registration Error", "Please give a valid email address.");
    }
    if (password != field("password2")) {
        return ServiceFields::failure("Registration Error", "The two passwords do not match.");
    }
    if (password.size() < 6) {
        return ServiceFields::failure("Registration Error",
                                      "Please choose a password of at least 6 characters.");
    }
    if (field("name").find_first_not_of(' ') == std::string::npos) {
        return ServiceFields::failure("Registration Error", "Please give your name.");
    }
    return nullptr;
}

StandInAccounts::Json StandInAccounts::registerAccount(const Field& field, const std::string& passwordHash) {
    const std::string email = field("email");
    std::string username = field("username");
    if (username.empty()) {
        username = email;
    }
    if (!database
             .queryRow("SELECT id FROM accounts WHERE email = ? OR username = ? OR email = ? OR username = ?",
                       {email, email, username, username})
             .is_null()) {
        return ServiceFields::failure("Registration Error",
                                      "An account with this email address already exists.");
    }
    const std::string dob = field("DOB");
    database.execute(
        "INSERT INTO accounts (username, email, firstname, name, password_hash, credits, groups, "
        "newsletter, dob) VALUES (?, ?, ?, ?, ?, 0, '2', ?, ?)",
        {username, email, field("firstname"), field("name"), passwordHash, field("newsletter") == "1" ? 1 : 0,
         dob.empty() ? Json() : Json(dob)});
    return {{"status", "OK"},
            {"message", "Thank you for registering. Log in with your email address and password."}};
}

StandInAccounts::Json StandInAccounts::recover(const Field& field) {
    const std::string email = field("email");
    if (email.find('@') == std::string::npos) {
        return ServiceFields::failure("Error", "Please give the email address of your account.");
    }
    // The answer is the same whether or not an account matches, so it tells nobody who is registered.
    if (!database.queryRow("SELECT id FROM accounts WHERE email = ?", {email}).is_null()) {
        database.execute("INSERT INTO recoveries (email, requested) VALUES (?, ?)",
                         {email, ServiceFields::nowText()});
    }
    return {{"status", "OK"}};
}
