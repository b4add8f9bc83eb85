#include "standin/StandInAccounts.h"

#include "standin/ServiceFields.h"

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
    // A device is linked to the account whose credentials it sends, unless another account holds
    // it: it moves only with the credentials of the account it is linked to, or once that account
    // has logged out on it, which the device says by registering without credentials. With wrong
    // credentials it still registers and keeps the account it had.
    const Json linked = database.queryRow("SELECT account_id FROM devices WHERE token = ?", {token});
    const Json holder = linked.is_null() ? Json() : linked["account_id"];
    const bool anonymous = field("email").empty() && field("password").empty();
    const Json linkTo = account.is_null()  ? (anonymous ? Json() : holder)
                        : holder.is_null() ? account["id"]
                                           : holder;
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

StandInAccounts::SyncedSpreads StandInAccounts::readSpreads(const std::string& text) {
    const Json spreads = ServiceFields::parseJson(text);
    if (!spreads.is_array()) {
        return {.rows = {},
                .refusal = ServiceFields::failure("Sync Error", "The saved spreads could not be read.")};
    }
    if (spreads.size() > largestSync) {
        return {.rows = {},
                .refusal =
                    ServiceFields::failure("Sync Error", "At most " + std::to_string(largestSync) +
                                                             " saved spreads can be synchronised at once.")};
    }
    SyncedSpreads read{.rows = Json::array(), .refusal = {}};
    for (const Json& spread : spreads) {
        if (spread.is_object() && spread.contains("created")) {
            const Json& created = spread["created"];
            read.rows.push_back(
                {created.is_string() ? created.get<std::string>() : created.dump(), spread.dump()});
        }
    }
    return read;
}

StandInAccounts::Json StandInAccounts::sync(const Json& account, const Json& rows) {
    const Json accountID = account["id"];
    std::vector<std::vector<Json>> values;
    for (const Json& row : rows) {
        values.push_back({accountID, row[0], row[1]});
    }
    database.transaction([&] {
        database.executeEach("INSERT OR REPLACE INTO spreads (account_id, created, record) VALUES (?, ?, ?)",
                             values);
    });
    Json stored = Json::array();
    for (const Json& row :
         database.query("SELECT record FROM spreads WHERE account_id = ? ORDER BY created", {accountID})) {
        stored.push_back(ServiceFields::parseJson(row["record"].get<std::string>()));
    }
    Json records = Json::array();
    for (const Json& row :
         database.query("SELECT * FROM readings WHERE account_id = ? ORDER BY id", {accountID})) {
        records.push_back(readings.readingRecord(row));
    }
    return {{"status", "ok"}, {"spreads", stored}, {"readings", records}};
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
