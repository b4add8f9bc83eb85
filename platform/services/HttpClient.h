#pragma once

#include "platform/foundation/Json.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace services {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

// One part of a multipart body: a form-data part when `fileName` is empty, else a file part.
struct HttpPart {
    std::string name;
    std::string data;
    std::string fileName;
    std::string mimeType;
};

struct HttpResponse {
    long statusCode = 0;
    // The media type without parameters, in lower case ("application/json").
    std::string contentType;
    std::string body;
};

// Why a request failed: no answer at all (statusCode 0), an error status, or an answer that is
// not what was asked for. The description names the reason, never a request's fields.
struct HttpError {
    std::string description;
    long statusCode = 0;
};

// How much of a JSON answer a route can hold: its text's bytes, and its values (an object, an
// array, a string, a number each), which cost many times their text once built. A longer answer is
// refused before it is built, and nothing past the limit of bytes is kept.
struct JsonAnswerLimit {
    std::size_t bytes = 0;
    std::size_t values = 0;
};

// How long the client waits. Tests shorten them.
struct HttpTimeLimits {
    // A request other than a download gives up after this long in all: its answer is small.
    std::chrono::milliseconds answerTime{60000};
    // A download has no total limit, as a large package takes long on a slow link, but an attempt
    // gives up when no byte arrives for this long (to within a second), and when it cannot
    // connect within `answerTime`.
    std::chrono::seconds stallTime{30};
    // How often a download that broke off is taken up again where it stopped.
    int resumes = 3;
};

// The app's HTTP client on libcurl: form and multipart POSTs that answer a JSON object, and plain
// GETs. Any number of requests run at once on one worker thread; every handler runs on the main
// queue, and the main run loop counts requests in flight as outside work, so tests that run the
// loop until idle see their answers. Certificates are checked for https; only http and https are
// spoken; a request gives up as `HttpTimeLimits` say. Every answer has a size limit, and one over
// it fails without more than the limit being kept. A GET (a download too) follows a redirect only
// within the server it was sent to (same scheme, host and port); any other redirect fails.
// Requests are never retried here, except that a download that broke off (stalled or cut) asks for
// the rest of its answer a few times before it fails: only of the same file (If-Range with the
// first answer's validator, and the same size), else for all of it again. Two versions of a file
// are never spliced: a part (206) that was not asked for is a failure, and a part that is not the
// one asked for, or does not carry the validator of the file the download began with, is not
// taken, and the download starts over without a range. One shared instance; start requests from
// any thread.
class HttpClient {
  public:
    using JsonSuccess = std::function<void(const foundation::Json& answer)>;
    using ResponseSuccess = std::function<void(const HttpResponse& response)>;
    using Failure = std::function<void(const HttpError& error)>;
    // The share of the answer received so far, 0 to 1; only reported when the size is announced.
    using Progress = std::function<void(double fraction)>;

    // The largest JSON answer: a heavy user's synchronised readings and spreads.
    static constexpr std::size_t largestJsonAnswer = 32u * 1024 * 1024;
    // The largest picture a GET is expected to bring.
    static constexpr std::size_t largestPicture = 16u * 1024 * 1024;
    static constexpr int largestRedirectCount = 5;

    static HttpClient& shared();
    HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

    // The answer reaches `success` only with a 2xx status, a JSON content type ("application/json",
    // "text/json" or "text/javascript") and a body that is a JSON object within `limit`; all else is
    // a failure.
    void postForm(const std::string& url, const HttpFields& fields, const JsonAnswerLimit& limit,
                  JsonSuccess success, Failure failure);
    void postMultipart(const std::string& url, const HttpFields& fields, std::vector<HttpPart> parts,
                       const JsonAnswerLimit& limit, JsonSuccess success, Failure failure);
    // A form POST whose answer is a page: any whole 2xx answer of at most `maximumBytes` reaches
    // `success`, whatever its type; all else is a failure.
    void postFormForPage(const std::string& url, const HttpFields& fields, std::size_t maximumBytes,
                         ResponseSuccess success, Failure failure);
    // Any whole 2xx answer of at most `maximumBytes` reaches `success`; error statuses, transport
    // errors, parts and longer answers are failures.
    void get(const std::string& url, std::size_t maximumBytes, ResponseSuccess success, Failure failure);
    // A GET whose answer may not exceed `maximumBytes` (a longer one fails, without keeping more
    // than that), with progress reports on the main queue as the body arrives.
    void download(const std::string& url, std::size_t maximumBytes, Progress progress,
                  ResponseSuccess success, Failure failure);

    // For requests started from now on.
    void setTimeLimits(const HttpTimeLimits& limits);
    HttpTimeLimits timeLimits();

    static bool isJsonContentType(std::string_view mediaType);
    // application/x-www-form-urlencoded text of the fields, UTF-8 percent-encoded.
    static std::string formEncode(const HttpFields& fields);
    static std::string percentEncode(std::string_view text);

    // One request's state, known only to the client's source.
    struct Transfer;

  private:
    void start(std::unique_ptr<Transfer> transfer);
    void work();
    void finish(Transfer& transfer, int curlResult);
    static bool resume(Transfer& transfer, int curlResult);

    void* multi = nullptr;
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    HttpTimeLimits limits;
    std::thread worker;
};

} // namespace services
