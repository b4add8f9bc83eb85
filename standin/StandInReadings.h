#pragma once

#include "standin/ServiceDatabase.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The client's side of the stand-in service's readings: the reading records it sends, and the
// conversation a client carries on in them (list, fetch, refresh, reply, a requested photo and a
// requested new spread), with the photos served back as attachments. Also the changes a test or
// the demo makes in a reader's place. Works on the service's database under the service's lock.
class StandInReadings final {
  public:
    using Json = nlohmann::json;

    // `baseURL` answers the service's address ("http://127.0.0.1:<port>/") when asked.
    StandInReadings(ServiceDatabase& database, std::function<std::string()> baseURL);

    Json readingRecord(const Json& row) const;
    // Reading ids start at 1, as on a fresh service.
    long long nextReadingID();

    Json upload(const Json& account);
    Json fetch(const Json& account, const std::string& readingID);
    Json refresh(const Json& account, const std::string& readingID, const std::string& status,
                 const std::string& statechanged);
    // The client's answer to a question (status 2) or to the interpretation (4 and 6).
    Json reply(const Json& account, const std::string& readingID, const std::string& message);
    // The photo a reader asked for (status 8), as a JPEG file.
    Json photo(const Json& account, const std::string& readingID, const std::string& jpeg);
    // The new spread a reader asked for (status 9), as the app's saved-spread record.
    Json addSpread(const Json& account, const std::string& readingID, const std::string& spread);

    // What the reading's page says of where the reading stands.
    static std::string stageText(long long status);

    // The bytes of a photo sent with a reading, by its number and the key of its address; none for
    // an unknown one or a wrong key.
    std::optional<std::string> photoBytes(long long photoID, const std::string& key);

    // In a reader's place (tests, demo): a new reading of the account by that e-mail, and changes of
    // a reading's "status", "preamble", "interpretation", "additional", "rup" or "attachments".
    long long addReading(const std::string& email, long long readerID, const Json& fields);
    void changeReading(long long readingID, const Json& changes);
    // Keeps a JPEG of at most `largestPhoto` as the reading's next picture of that kind and answers
    // its title ("Photo 2"); none when it is no such picture.
    std::optional<std::string> attachPicture(long long readingID, const std::string& jpeg,
                                             const std::string& kind);

    static constexpr std::size_t largestPhoto = 8 * 1024 * 1024;

  private:
    Json ownReading(const Json& account, const std::string& readingID);
    Json answerWithReading(long long readingID);
    // Appends the client's message where the conversation stands: before the interpretation it
    // answers the reader's question, after it it is feedback. Answers the status that follows.
    long long appendClientMessage(const Json& row, const std::string& message);

    ServiceDatabase& database;
    std::function<std::string()> baseURL;
};
