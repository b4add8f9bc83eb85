#pragma once

#include "standin/ServiceDatabase.h"
#include "standin/StandInReadings.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

// The reader's desk side of the stand-in service (view "clients"): the readings assigned to a reader
// account, the website's copy of the reader's draft of each, and the reader's answers to the client
// (interpretation, reply, close, question, rejection), each allowed only in the reading's states
// that take it. Works on the service's database under the service's lock.
class StandInDesk final {
  public:
    using Json = nlohmann::json;
    // A form field of the request by name ("" when absent).
    using Field = std::function<std::string(const std::string& name)>;

    // `readings` writes the reading records the desk shares with the client.
    StandInDesk(ServiceDatabase& database, StandInReadings& readings);

    // Answers clients/<task> for an authenticated account.
    Json answer(const std::string& task, const Json& account, const Field& field);

    // The draft as the website holds it, edited there at `edited` (seconds since 1970, service time).
    void setWebsiteDraft(long long readingID, const std::string& saved, long long edited);
    std::string websiteDraft(long long readingID);

  private:
    Json upload(const Json& account);
    Json sync(const Json& reading, const Field& field);
    Json act(const std::string& task, const Json& reading, const Field& field);
    Json assignment(const Json& row);
    Json spreadlist(const std::string& spreads, long long accountID);

    ServiceDatabase& database;
    StandInReadings& readings;
};
