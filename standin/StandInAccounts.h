#pragma once

#include "standin/MemoryBudget.h"
#include "standin/ServiceDatabase.h"
#include "standin/StandInReadings.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The accounts of the stand-in service: registration and password recovery, the balance and
// groups an account signs in to, the account each device's push token is linked to, and the saved
// spreads an account keeps in step with the app (private/sync). Works on the service's database
// under the service's lock, except where a member says it needs none.
//
// A sync answers with all of the account's spreads, up to megabytes of them. Their text is made
// once for each revision of them and shared, read-only, by every answer in flight that sends that
// revision, so that many syncs at once that change nothing cost one copy of it, read once.
class StandInAccounts final {
  public:
    using Json = nlohmann::json;
    // A form field of the request by name ("" when absent).
    using Field = std::function<std::string(const std::string& name)>;

    // The most saved spreads one sync takes, and the longest text of them; a larger sync is refused
    // whole. Each spread is kept as the text it came in, so a sync costs about its text.
    static constexpr std::size_t largestSync = 5000;
    static constexpr std::size_t largestSyncText = 4 * 1024 * 1024;
    // What one account keeps at most: a sync that would take it past either is refused whole, so
    // that the answer of every sync (all the account's spreads) stays well within what the app reads.
    static constexpr std::size_t largestStore = 10000;
    static constexpr std::size_t largestStoreText = 8 * 1024 * 1024;

    // What a sync stores, read from its form's text before the lock: the spreads' creation times
    // and records (views into that text, which must outlive them), or the refusal that ends it.
    struct SyncedSpreads {
        std::vector<std::pair<std::string, std::string_view>> rows;
        Json refusal;
    };

    // The text of all of an account's saved spreads as a sync answers with them (a JSON array),
    // with the share of the server's memory that counts it once for all the answers that send it.
    struct StoredSpreads {
        std::string text;
        long long revision = 0;
        MemoryBudget::Share share;
    };
    // A sync's answer: its JSON, and the account's spreads when it is "ok" (none otherwise).
    struct SyncAnswer {
        Json answer;
        std::shared_ptr<const StoredSpreads> spreads;
    };

    // `readings` gives the reading records a sync answers with.
    StandInAccounts(ServiceDatabase& database, StandInReadings& readings);

    // Adds an account with a password hash already made (reader id 0 for none); answers its id.
    long long create(const std::string& email, const std::string& passwordHash, long long credits,
                     const std::string& groups, long long readerID);
    long long credits(const std::string& email);
    // The e-mail of the account a device's push token is linked to; empty for none.
    std::string deviceAccount(const std::string& token);

    // register/notifications; `account` is null unless the request's credentials were verified.
    Json registerDevice(const Json& account, const Field& field);
    // private/credits
    Json balance(const Json& account);
    // Needs no lock.
    static SyncedSpreads readSpreads(std::string_view text);
    // private/sync: keeps the rows (a row the account holds already as it is stays as it is) and
    // answers with the account's readings and spreads. `reservation`, the share of memory taken
    // for the answer, counts the spreads' text when this sync makes it and is given back when the
    // text of the account's current spreads is still held by another answer.
    SyncAnswer sync(const Json& account, const SyncedSpreads& synced, MemoryBudget::Share reservation);
    // The text of a sync's answer up to where its spreads' text follows (then "}"), made without
    // the lock; empty for an answer that holds no spreads (a refusal).
    static std::string syncAnswerHead(const Json& answer);
    // The checks of a registration form; null when it may go on. Needs no lock.
    static Json registrationRefusal(const Field& field);
    // accounts/register, with the new password's hash made before the lock.
    Json registerAccount(const Field& field, const std::string& passwordHash);
    // accounts/recover
    Json recover(const Field& field);

  private:
    std::shared_ptr<const StoredSpreads> storedSpreads(const Json& accountID,
                                                       MemoryBudget::Share& reservation);

    ServiceDatabase& database;
    StandInReadings& readings;
    // The spreads' text each account's answers in flight hold, by account id; a text no answer
    // holds any more is gone.
    std::map<long long, std::weak_ptr<const StoredSpreads>> shared;
};
