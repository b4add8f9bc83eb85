#pragma once

#include "standin/PasswordCheck.h"
#include "standin/PasswordHash.h"
#include "standin/QueueLock.h"
#include "standin/ServiceDatabase.h"
#include "standin/StandInDesk.h"
#include "standin/StandInReadings.h"
#include "standin/StandInServer.h"
#include "standin/StandInShop.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class StandInAccounts;
class StandInOrders;

struct StandInOptions {
    // Whether the service keeps every request it receives for `journal()`: for tests only.
    enum class Journal { Off, Kept };

    // A file, or ":memory:" for a database that lives as long as the service.
    std::string database = ":memory:";
    PasswordHash::Cost hashCost = PasswordHash::Cost::Interactive;
    Journal journal = Journal::Off;
    ServerLimits limits = {};
    // New accounts one address may register in ten minutes. Every app on this machine comes from
    // 127.0.0.1, so on the loopback this is the limit of all of them together.
    int registrationsPerAddress = PasswordCheck::defaultRegistrationsPerAddress;
};

// What a test asks the next request of one (view, task) to suffer instead of a plain answer.
struct StandInFault {
    enum class Kind {
        // The answer comes after `seconds`.
        Slow,
        // HTTP 503 with a JSON body.
        Refuse,
        // The usual answer, served as text/html.
        WrongContentType,
        // The request is carried out, but the connection closes before the answer's body.
        DropConnection,
        // The request is carried out, and a JSON array stands in place of the answer.
        WrongShape,
    };
    Kind kind;
    double seconds = 0;
};

// One request as the service received it (tests read them; nothing is logged).
struct StandInRequest {
    std::string view;
    std::string task;
    std::multimap<std::string, std::string> fields;
    // Multipart file parts: name to file name.
    std::map<std::string, std::string> files;
};

// A stand-in for the maker's web service on 127.0.0.1: the endpoint "index.php" answering the
// app's requests from its own SQLite database (accounts with hashed passwords, readers, prices,
// packages, readings, saved spreads, device registrations, shop decks), and the web pages the app
// shows. It checks the credentials of every authenticated request and lets only readers reach
// their clients' readings; a reading's page shows only to its client and its reader. A new database is filled
// with the demo content and accounts. Requests are served on the server's threads within its limits;
// passwords are checked on those threads, the database is then used one request at a time.
class StandInService final {
  public:
    static constexpr char demoClientEmail[] = "client@morvane.test";
    static constexpr char demoClientPassword[] = "moonlight-demo";
    static constexpr char demoReaderEmail[] = "isolde@morvane.test";
    static constexpr char demoReaderPassword[] = "starlight-demo";
    // The longest message (a question, reply, reading or draft) taken in one field, in bytes of
    // UTF-8, and the largest form body, which carries it percent-encoded.
    static constexpr std::size_t largestMessage = 512 * 1024;
    static constexpr std::size_t largestForm = 4 * largestMessage;
    // The most fields (or multipart parts) a request may have: the app's forms have a dozen or two.
    static constexpr std::size_t largestFieldCount = 100;
    static std::string tooLargeText() { return "A message can be at most 512 KB long."; }

    explicit StandInService(StandInOptions options = {});
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // Listens on 127.0.0.1 (port 0 picks a free one) and answers the port; throws when it cannot.
    int start(int port = 0);
    void stop();
    // "http://127.0.0.1:<port>/"
    std::string url() const;

    // Adds an account (groups as the service sends them, reader id 0 for none); answers its id.
    long long createAccount(const std::string& email, const std::string& password, long long credits,
                            const std::string& groups, long long readerID = 0);
    long long credits(const std::string& email);
    // The e-mail of the account a device's push token is linked to; empty for none.
    std::string deviceAccount(const std::string& token);

    // Runs `change` on the readings under the service's lock: what a reader does, in tests and the demo.
    void changeReadings(const std::function<void(StandInReadings& readings)>& change);

    // The reader's draft of a reading as the website holds it (edited: seconds since 1970).
    void setDeskDraft(long long readingID, const std::string& saved, long long edited);
    std::string deskDraft(long long readingID);

    void addFault(const std::string& view, const std::string& task, StandInFault fault);
    // Drops the faults no request has met yet.
    void clearFaults();
    // Empty unless the options keep the journal.
    std::vector<StandInRequest> journal() const;
    StandInShop& shop() { return *store; }
    void clearJournal();

  private:
    struct Call;
    struct Route;
    using Json = nlohmann::json;

    void createDatabase();
    void route();
    void serveEndpoint(Call& call, const std::map<std::string, std::string>& fileNames,
                       const std::string& address, httplib::Response& response);
    void serveReadingPage(Call& call, const std::string& readingID, const std::string& address,
                          httplib::Response& response);
    void servePage(const httplib::Request& request, httplib::Response& response);
    void servePicture(const std::string& name, httplib::Response& response);
    std::optional<StandInFault> takeFault(const std::string& view, const std::string& task);
    static const Route* findRoute(const Call& call);
    void signIn(Call& call, const Route* route, const std::string& address);
    Json answer(Call& call, const Route* route);
    bool loadAccount(Call& call);

    void readSyncedSpreads(Call& call, const std::string& address);
    static void writeSyncAnswer(const Call& call, const Json& answer, const std::string& type,
                                httplib::Response& response);
    void hashNewPassword(Call& call, const std::string& address);
    static Json readersDesk(StandInService& service, Call& call);
    Json deckCatalogue();
    std::string imageURL(const std::string& name) const;

    StandInOptions options;
    std::unique_ptr<ServiceDatabase> database;
    std::unique_ptr<StandInReadings> conversations;
    std::unique_ptr<StandInAccounts> accounts;
    std::unique_ptr<StandInOrders> orders;
    std::unique_ptr<StandInDesk> desk;
    PasswordCheck passwords;
    std::unique_ptr<StandInServer> server;
    std::thread listener;
    int port = 0;
    mutable QueueLock mutex;
    std::map<std::string, std::deque<StandInFault>> faults;
    std::vector<StandInRequest> requests;
    std::unique_ptr<StandInShop> store;
};
