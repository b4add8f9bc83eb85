#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/HttpClient.h"
#include "service/AccountSignIn.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ServiceTransport { Https, Http };

// Which stored credentials a request carries.
enum class ServiceCredentials {
    None,
    // Both, always: the caller checks hasCredentials() first where a missing login must stop it.
    Required,
    // Each of the two only when stored and non-empty.
    WhenStored,
    // Only the e-mail, when stored.
    EmailWhenStored,
};

// What an answer can hold: a status with a few fields, or an account's or the service's records
// (the synchronised spreads and readings, a reader's desk, the lists of readers and packages).
enum class ServiceAnswer { Short, Store };

// One (view, task) pair of the service's protocol: how it travels, what it carries, the `status`
// word of its success, and what its answer can hold.
struct ServiceTask {
    std::string_view view;
    std::string_view task;
    ServiceTransport transport;
    ServiceCredentials credentials;
    bool appVersion;
    std::string_view successWord;
    ServiceAnswer answer;
};

// One request to the service's endpoint "index.php": the fixed fields ("format" "raw", "option"
// "com_mobileapp", the view and task), the stored credentials and the app version as the pair's
// row of the protocol table says, the request's own fields, and multipart parts for the uploads.
// Every sender builds its request here and reads the answer's success word from here, so the
// protocol is written down once. A page of the website shown only to a signed-in account is
// fetched here too, with the same credentials.
// A request that carries an account's credentials is made for the sign-in current when it is made
// (or for the one its sender names): it goes out and answers only while that sign-in lasts. Once
// the account has logged out or another has signed in, its answer and failure are dropped and
// logged here, for every sender alike, and the sender hears only `dropped`, to let go of what
// waits for it. Main thread only.
class ServiceRequest {
  public:
    using Answer = std::function<void(const foundation::Json& answer)>;
    using Dropped = std::function<void()>;
    using PageAnswer = std::function<void(const std::string& html)>;

    // The largest web page the service sends for one request.
    static constexpr std::size_t largestPage = 1024 * 1024;

    // The pair must be a row of the table (a programming error otherwise).
    ServiceRequest(std::string_view view, std::string_view task);
    // A step of something begun for `signIn` (an order's submission, a registration's answer): it
    // is not sent once that sign-in has ended, as the credentials stored are then another's.
    ServiceRequest(std::string_view view, std::string_view task, AccountSignIn signIn);

    // A page of the service's website shown only to a signed-in account: a POST of the stored
    // credentials alone to the page's own address (`pageURL` of `query`), so that they never go into
    // an address. Made for the sign-in current now; sent with `sendForPage`.
    static ServiceRequest signedInPage(const std::vector<std::pair<std::string, std::string>>& query);

    static const std::vector<ServiceTask>& tasks();
    static const ServiceTask* findTask(std::string_view view, std::string_view task);

    // The service's base address ("http://127.0.0.1:8080/"); requests over plain http go to the same
    // host with the scheme http. Empty: no service is configured and every request fails.
    static void setServiceURL(std::string url);
    static const std::string& serviceURL();
    static std::string endpointURL(ServiceTransport transport);
    // A GET page of the endpoint with its query, over the given transport.
    static std::string pageURL(ServiceTransport transport,
                               const std::vector<std::pair<std::string, std::string>>& query);

    // Both stored credentials are non-empty.
    static bool hasCredentials();
    // The push token as the service takes it: lower-case hexadecimal of its bytes.
    static std::string deviceTokenText(const std::string& tokenBytes);

    // Sends these credentials instead of the stored ones (a login with what the user typed); the
    // answer is for the sign-in current now, which the login it answers ends.
    ServiceRequest& setCredentials(const std::string& email, const std::string& password);
    ServiceRequest& add(std::string name, std::string value);
    ServiceRequest& add(std::string name, long long value);
    // Added only when `value` is non-empty.
    ServiceRequest& addIfNotEmpty(std::string name, std::string value);
    // "token", "device" and "decks", when a push token is stored.
    ServiceRequest& addDeviceTrio();
    // "DOB" in the given format, when a birth date is stored.
    ServiceRequest& addBirthDate(const std::string& format);
    ServiceRequest& addPart(services::HttpPart part);

    const ServiceTask& task() const { return *row; }
    const services::HttpFields& fields() const { return form; }
    std::optional<std::string> field(std::string_view name) const;
    std::string url() const { return address.empty() ? endpointURL(row->transport) : address; }

    // `answer` receives every JSON object the service answers; `failure` transport failures, error
    // statuses and answers that are not JSON objects; `dropped` a request whose sign-in ended
    // before it went out or before it was answered (on the main queue, never within this call).
    void send(Answer answer, services::HttpClient::Failure failure, Dropped dropped = {}) const;
    // For a signed-in page: `answer` receives the page's text (a 2xx answer of at most `largestPage`
    // bytes, whatever its type); `failure` and `dropped` as for `send`.
    void sendForPage(PageAnswer answer, services::HttpClient::Failure failure, Dropped dropped = {}) const;
    bool succeeded(const foundation::Json& answer) const;

    // The answer's "status" and "error" texts (empty when absent or not texts).
    static std::string status(const foundation::Json& answer);
    static std::string error(const foundation::Json& answer);

    // The answers of each kind: a longer one is refused before it is read whole or built.
    static constexpr services::JsonAnswerLimit shortAnswer{4 * 1024 * 1024, 256 * 1024};
    static constexpr services::JsonAnswerLimit storeAnswer{services::HttpClient::largestJsonAnswer,
                                                           1024 * 1024};

    // The longest message the service takes in one field (a reply, a reading, a draft), in bytes
    // of UTF-8; a longer one is refused before it is sent.
    static constexpr std::size_t largestMessage = 512 * 1024;
    static bool fitsInOneMessage(const std::string& text) { return text.size() <= largestMessage; }
    // What to tell the user when a text is too long to send.
    static std::string tooLongText(const std::string& text);
    // A failure the service itself answered (an HTTP error status), said as its refusal; none for
    // a connection that failed, which the caller reports as such.
    static std::optional<std::string> refusalText(const services::HttpError& failure);

  private:
    ServiceRequest(const ServiceTask& page, std::string pageAddress);
    void addStoredCredentials();
    // Runs `handler` while the request's sign-in lasts, else drops what it was given.
    template <typename Handler> Handler forSignIn(Handler handler, Dropped dropped) const;
    // Sends with `post` (client, address, answer, failure) unless the sign-in has ended or no service
    // is configured.
    template <typename Success, typename Post>
    void dispatch(Success answer, services::HttpClient::Failure failure, Dropped dropped, Post post) const;
    static void drop(const ServiceTask& task, const Dropped& dropped);

    const ServiceTask* row;
    std::optional<AccountSignIn> madeFor;
    // A signed-in page's address; empty for a request of the endpoint.
    std::string address;
    services::HttpFields form;
    std::vector<services::HttpPart> parts;
};
