#include "standin/StandInAccounts.h"

#include "platform/foundation/Json.h"
#include "standin/ServiceFields.h"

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

StandInAccounts::Json StandInAccounts::sync(const Json& account, const SyncedSpreads& synced,
                                            std::string& spreads) {
    const Json accountID = account["id"];
    try {
        database.transaction([&] {
            for (const auto& [created, record] : synced.rows) {
                database.execute(
                    "INSERT OR REPLACE INTO spreads (account_id, created, record) VALUES (?, ?, ?)",
                    {accountID, created, std::string(record)});
            }
            const Json kept = database.queryRow("SELECT COUNT(*) AS count, COALESCE(SUM(LENGTH(CAST(record "
                                                "AS BLOB))), 0) AS bytes FROM spreads "
                                                "WHERE account_id = ?",
                                                {accountID});
            if (kept["count"].get<std::size_t>() > largestStore ||
                kept["bytes"].get<std::size_t>() > largestStoreText) {
                throw StoreFull{syncRefusal(
                    "An account keeps at most " + std::to_string(largestStore) + " saved spreads and " +
                    std::to_string(largestStoreText / 1024 / 1024) + " MB of them on the service.")};
            }
        });
    } catch (const StoreFull& full) {
        return full.refusal;
    }
    database.eachText("SELECT record FROM spreads WHERE account_id = ? ORDER BY created", {accountID},
                      [&spreads](std::string_view record) {
                          spreads += spreads.empty() ? "" : ",";
                          spreads += record;
                      });
    Json records = Json::array();
    for (const Json& row :
         database.query("SELECT * FROM readings WHERE account_id = ? ORDER BY id", {accountID})) {
        records.push_back(readings.readingRecord(row));
    }
    return {{"status", "ok"}, {"readings", records}};
}

std::string StandInAccounts::syncAnswer(const Json& answer, const std::string& spreads) {
    std::string text = answer.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (!answer.is_object() || answer.value("status", "") != "ok") {
        return text;
    }
    text.pop_back();
    text += ",\"spreads\":";
    if (!ServiceFields::isUtf8(spreads)) {
        // Spreads stored before their text was checked are read and written again, stray bytes replaced.
        return text +
               Json::parse("[" + spreads + "]", nullptr, false)
                   .dump(-1, ' ', false, Json::error_handler_t::replace) +
               "}";
    }
    text.reserve(text.size() + spreads.size() + 3);
    text += "[";
    text += spreads;
    text += "]}";
    return text;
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
