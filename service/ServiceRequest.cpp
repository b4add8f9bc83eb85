/*
 * Builds and sends the app's requests to the web service. Each request points at a row of a static
 * protocol table, and that row picks the transport, the stored credentials to attach, whether the
 * app version goes along, the success word and the answer size limit. Fields collect in order as
 * the request is built. send and sendForPage then go through dispatch, which holds back a request
 * whose sign-in has ended, reports a missing service address as a failure, and wraps the callbacks
 * so that answers landing after that sign-in are dropped. The service address is process-wide
 * state read by every request.
 */
#include "service/ServiceRequest.h"

#include "app/Device.h"
#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "service/UserAccount.h"

#include <algorithm>
#include <stdexcept>

namespace {

using A = ServiceAnswer;
using C = ServiceCredentials;
using T = ServiceTransport;

// The protocol: every (view, task) pair the app sends.
const std::vector<ServiceTask> protocolTable = {
    {"register", "notifications", T::Https, C::WhenStored, false, "ok", A::Short},
    {"private", "credits", T::Https, C::Required, false, "ok", A::Short},
    {"private", "sync", T::Https, C::Required, false, "ok", A::Store},
    {"accounts", "register", T::Https, C::None, false, "OK", A::Short},
    {"accounts", "recover", T::Http, C::None, false, "OK", A::Short},
    {"tarotreaders", "listall", T::Http, C::EmailWhenStored, false, "", A::Store},
    {"tarotreaders", "guideprice", T::Https, C::None, false, "ok", A::Short},
    {"public", "packages", T::Https, C::None, false, "", A::Store},
    {"packages", "enquire", T::Https, C::Required, true, "ok", A::Store},
    {"packages", "reading", T::Https, C::Required, true, "ok", A::Short},
    {"reading", "enquire", T::Https, C::Required, true, "ok", A::Store},
    {"reading", "spreadreading", T::Https, C::Required, true, "ok", A::Short},
    {"reading", "upload", T::Https, C::Required, true, "ok", A::Short},
    {"reading", "refresh", T::Https, C::Required, true, "change", A::Store},
    {"reading", "fetch", T::Https, C::Required, true, "ok", A::Store},
    {"reading", "addspread", T::Https, C::Required, true, "ok", A::Short},
    {"reading", "reply", T::Https, C::Required, false, "ok", A::Short},
    {"reading", "photo", T::Https, C::Required, false, "ok", A::Short},
    {"clients", "upload", T::Https, C::Required, false, "ok", A::Short},
    {"clients", "sync", T::Https, C::Required, false, "update", A::Store},
    {"clients", "submit", T::Https, C::Required, false, "ok", A::Short},
    {"clients", "reply", T::Https, C::Required, false, "ok", A::Short},
    {"clients", "close", T::Https, C::Required, false, "ok", A::Short},
    {"clients", "question", T::Https, C::Required, false, "ok", A::Short},
    {"clients", "reject", T::Https, C::Required, false, "ok", A::Short},
    {"decks", "all", T::Http, C::None, false, "", A::Store},
};

// The signed-in pages of the website, which the table's requests do not include.
const ServiceTask signedInPageTask = {"website", "page", T::Https, C::Required, false, "", A::Short};

// A function-local static, empty until setServiceURL is called; every request reads its base
// address here.
std::string& configuredServiceURL() {
    static std::string url;
    return url;
}

// An absent stored value and an empty one are treated alike, both as "".
std::string storedText(const std::optional<std::string>& value) {
    return value.value_or("");
}

} // namespace

// row points into the static table, so it stays valid for as long as any request exists.
ServiceRequest::ServiceRequest(std::string_view view, std::string_view task) : row(findTask(view, task)) {
    if (!row) {
        throw std::logic_error("not a service request: " + std::string(view) + "/" + std::string(task));
    }
    // Fields go out in the order added: the four fixed ones, then the credentials, then the app
    // version, then whatever the caller adds.
    add("format", "raw");
    add("option", "com_mobileapp");
    add("view", std::string(view));
    add("task", std::string(task));
    addStoredCredentials();
    if (row->appVersion) {
        add("appversion", foundation::Bundle::main().shortVersion());
    }
}

// A page request carries none of the fixed fields, only the credentials its task asks for.
ServiceRequest::ServiceRequest(const ServiceTask& page, std::string pageAddress)
    : row(&page), address(std::move(pageAddress)) {
    addStoredCredentials();
}

// signedInPageTask is Required, so the page is made for the current sign-in. If no service is
// configured, pageURL is empty, url() then falls back to an endpoint that is also empty, and
// dispatch reports the failure.
ServiceRequest ServiceRequest::signedInPage(const std::vector<std::pair<std::string, std::string>>& query) {
    return ServiceRequest(signedInPageTask, pageURL(signedInPageTask.transport, query));
}

void ServiceRequest::addStoredCredentials() {
    const std::string email = storedText(UserAccount::getMorvaneUserAccountEmailAddr());
    const std::string password = storedText(UserAccount::getMorvaneUserAccountPassword());
    // Only Required records a sign-in here; WhenStored, EmailWhenStored and None leave madeFor
    // unset, so their answers are never dropped unless a caller sets credentials or names a
    // sign-in.
    switch (row->credentials) {
    case C::None:
        break;
    // Both fields are added even when empty, so the service always sees the two names for these
    // rows.
    case C::Required:
        add("email", email);
        add("password", password);
        madeFor = AccountSignIn::current();
        break;
    // The two checks are independent: a stored e-mail with an empty password sends the e-mail
    // alone.
    case C::WhenStored:
        addIfNotEmpty("email", email);
        addIfNotEmpty("password", password);
        break;
    case C::EmailWhenStored:
        addIfNotEmpty("email", email);
        break;
    }
}

ServiceRequest::ServiceRequest(std::string_view view, std::string_view task, AccountSignIn signIn)
    : ServiceRequest(view, task) {
    // This overrides whatever addStoredCredentials set, and it also gates rows that carry no
    // credentials, such as accounts/register.
    madeFor = signIn;
}

const std::vector<ServiceTask>& ServiceRequest::tasks() {
    return protocolTable;
}

// A linear search that returns the first matching row, or null for a pair not in the table.
const ServiceTask* ServiceRequest::findTask(std::string_view view, std::string_view task) {
    const auto found = std::find_if(protocolTable.begin(), protocolTable.end(), [&](const ServiceTask& row) {
        return row.view == view && row.task == task;
    });
    return found == protocolTable.end() ? nullptr : &*found;
}

void ServiceRequest::setServiceURL(std::string url) {
    // A trailing slash is appended so that endpointURL can add "index.php" directly; an empty
    // address stays empty and means no service.
    if (!url.empty() && url.back() != '/') {
        url += '/';
    }
    configuredServiceURL() = std::move(url);
}

const std::string& ServiceRequest::serviceURL() {
    return configuredServiceURL();
}

std::string ServiceRequest::endpointURL(ServiceTransport transport) {
    std::string base = serviceURL();
    if (base.empty()) {
        return {};
    }
    if (transport == T::Http && base.starts_with("https://")) {
        base.replace(0, 5, "http");
    }
    return base + "index.php";
}

std::string ServiceRequest::pageURL(ServiceTransport transport,
                                    const std::vector<std::pair<std::string, std::string>>& query) {
    const std::string endpoint = endpointURL(transport);
    // The query is form-encoded after "?", and an empty endpoint yields an empty page address.
    return endpoint.empty() ? std::string() : endpoint + "?" + services::HttpClient::formEncode(query);
}

bool ServiceRequest::hasCredentials() {
    return UserAccount::isUserLoggedIn();
}

std::string ServiceRequest::deviceTokenText(const std::string& tokenBytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    // Each byte gives two digits, high nibble first: bytes 0x0A and 0xFF become "0aff".
    for (unsigned char byte : tokenBytes) {
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

ServiceRequest& ServiceRequest::setCredentials(const std::string& email, const std::string& password) {
    // Removing every earlier "email" and "password" entry first keeps a single pair of each in the
    // form, because add never replaces a field.
    std::erase_if(form,
                  [](const auto& entry) { return entry.first == "email" || entry.first == "password"; });
    add("email", email);
    // The request becomes tied to the current sign-in even if its row carries no credentials.
    madeFor = AccountSignIn::current();
    return add("password", password);
}

ServiceRequest& ServiceRequest::add(std::string name, std::string value) {
    form.emplace_back(std::move(name), std::move(value));
    return *this;
}

ServiceRequest& ServiceRequest::add(std::string name, long long value) {
    return add(std::move(name), std::to_string(value));
}

// The value is checked as given; a value of only spaces still counts as non-empty and is added.
ServiceRequest& ServiceRequest::addIfNotEmpty(std::string name, std::string value) {
    return value.empty() ? *this : add(std::move(name), std::move(value));
}

ServiceRequest& ServiceRequest::addDeviceTrio() {
    // With no stored token, none of the three fields is added.
    const std::string token = storedText(UserDefaults::getDeviceToken());
    if (token.empty()) {
        return *this;
    }
    // The built-in deck is not counted; with no deck installed at all the count stays 0.
    const long long decks =
        std::max<long long>(static_cast<long long>(TarotDecks::getInstance().installed().size()) - 1, 0);
    // For example, three installed decks send a decks count of 2.
    add("token", deviceTokenText(token));
    add("device", static_cast<long long>(Device::hardware()));
    return add("decks", decks);
}

ServiceRequest& ServiceRequest::addBirthDate(const std::string& format) {
    const auto birthDate = UserDefaults::getUserDateOfBirth();
    if (!birthDate) {
        return *this;
    }
    // When no birth date is stored, no DOB field is added at all.
    return add("DOB", foundation::DateFormatter(format).stringFromDate(*birthDate));
}

ServiceRequest& ServiceRequest::addPart(services::HttpPart part) {
    parts.push_back(std::move(part));
    return *this;
}

std::optional<std::string> ServiceRequest::field(std::string_view name) const {
    const auto found =
        std::find_if(form.begin(), form.end(), [&](const auto& entry) { return entry.first == name; });
    // Returns the first entry of that name, so after duplicate add calls the earliest value wins.
    return found == form.end() ? std::nullopt : std::optional<std::string>(found->second);
}

template <typename Handler> Handler ServiceRequest::forSignIn(Handler handler, Dropped dropped) const {
    // A request not tied to a sign-in keeps the caller's handler unchanged.
    if (!madeFor) {
        return handler;
    }
    // The wrapper keeps a copy of the sign-in and the row pointer. It checks the sign-in again
    // when the answer lands, because the user may have logged out while the request was in flight.
    return [signIn = *madeFor, task = row, handler = std::move(handler),
            dropped = std::move(dropped)](const auto& landed) {
        if (!signIn.isCurrent()) {
            drop(*task, dropped);
        } else if (handler) {
            handler(landed);
        }
    };
}

void ServiceRequest::drop(const ServiceTask& task, const Dropped& dropped) {
    // The log names the pair and the reason the answer is dropped; dropped then lets the sender
    // release whatever waits for the answer.
    foundation::Log::message("The answer to " + std::string(task.view) + "/" + std::string(task.task) +
                             " is dropped: the account it was made for is no longer signed in");
    if (dropped) {
        dropped();
    }
}

template <typename Success, typename Post>
void ServiceRequest::dispatch(Success answer, services::HttpClient::Failure failure, Dropped dropped,
                              Post post) const {
    // This check comes before the send, so a request for an ended sign-in never goes out with
    // another account's credentials.
    if (madeFor && !madeFor->isCurrent()) {
        // The drop is posted rather than called, so `dropped` runs on the main queue after this
        // call returns.
        foundation::RunLoop::main().post([task = row, dropped] { drop(*task, dropped); });
        return;
    }
    // Both callbacks share the same `dropped`, so either one landing late reports the drop.
    answer = forSignIn(std::move(answer), dropped);
    failure = forSignIn(std::move(failure), dropped);
    const std::string endpoint = url();
    if (endpoint.empty()) {
        foundation::Log::message("No web service is configured; " + std::string(row->view) + "/" +
                                 std::string(row->task) + " is not sent");
        // The missing-service failure is also posted, so callers never hear back within send
        // itself.
        foundation::RunLoop::main().post([failure] {
            if (failure) {
                failure({"no web service is configured", 0});
            }
        });
        return;
    }
    // post is called synchronously here, while the request still exists.
    post(services::HttpClient::shared(), endpoint, std::move(answer), std::move(failure));
}

void ServiceRequest::send(Answer answer, services::HttpClient::Failure failure, Dropped dropped) const {
    dispatch(std::move(answer), std::move(failure), std::move(dropped),
             [this](services::HttpClient& client, const std::string& endpoint, Answer landed,
                    services::HttpClient::Failure failed) {
                 // Store rows get the larger limit because their answers carry whole record sets;
                 // every other row gets shortAnswer.
                 const services::JsonAnswerLimit& limit =
                     row->answer == ServiceAnswer::Store ? storeAnswer : shortAnswer;
                 // Any added part switches the request to a multipart body; the form fields go
                 // along in both cases.
                 if (parts.empty()) {
                     client.postForm(endpoint, form, limit, std::move(landed), std::move(failed));
                 } else {
                     client.postMultipart(endpoint, form, parts, limit, std::move(landed), std::move(failed));
                 }
             });
}

void ServiceRequest::sendForPage(PageAnswer answer, services::HttpClient::Failure failure,
                                 Dropped dropped) const {
    // The page answer is adapted to a raw-response handler that passes on only the body text; an
    // empty answer callback is ignored.
    services::HttpClient::ResponseSuccess page =
        [answer = std::move(answer)](const services::HttpResponse& response) {
            if (answer) {
                answer(response.body);
            }
        };
    dispatch(std::move(page), std::move(failure), std::move(dropped),
             [this](services::HttpClient& client, const std::string& endpoint,
                    services::HttpClient::ResponseSuccess landed, services::HttpClient::Failure failed) {
                 // Pages are capped at largestPage, and no JSON limit applies.
                 client.postFormForPage(endpoint, form, largestPage, std::move(landed), std::move(failed));
             });
}

bool ServiceRequest::succeeded(const foundation::Json& answer) const {
    // A row with an empty success word never counts as succeeded. The comparison is exact:
    // accounts/register succeeds only on "OK", not "ok", and reading/refresh only on "change".
    return !row->successWord.empty() && status(answer) == row->successWord;
}

std::string ServiceRequest::status(const foundation::Json& answer) {
    return foundation::jsonText(foundation::jsonMember(answer, "status"));
}

std::string ServiceRequest::error(const foundation::Json& answer) {
    return foundation::jsonText(foundation::jsonMember(answer, "error"));
}

std::string ServiceRequest::tooLongText(const std::string& text) {
    // The sizes are in KB, and the text's size is rounded up: a 600000-byte text gives
    // (600000+1023)/1024 = 586 KB against a limit of 512.
    return "The service takes at most " + std::to_string(largestMessage / 1024) +
           " KB in one message; this one is " + std::to_string((text.size() + 1023) / 1024) +
           " KB. Your text is kept: shorten it and send it again.";
}

std::optional<std::string> ServiceRequest::refusalText(const services::HttpError& failure) {
    // A status code of 0 means the service gave no answer, so there is no refusal to report.
    if (failure.statusCode == 0) {
        return std::nullopt;
    }
    if (failure.statusCode == 413) {
        return std::string("The service refused it as too large (HTTP 413). Your text is kept.");
    }
    // Any other code is shown as given, for example "HTTP 500".
    return "The service refused it (HTTP " + std::to_string(failure.statusCode) + "). Your text is kept.";
}
