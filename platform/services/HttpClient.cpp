#include "platform/services/HttpClient.h"

#include "platform/foundation/Blanks.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>

namespace services {

namespace {

const CurlLibrary& curl() {
    return CurlLibrary::shared();
}

enum class AnswerKind { JsonObject, AnyBody };

std::string lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::string lowerMediaType(std::string_view header) {
    return lowered(foundation::Blanks::trimmed(header.substr(0, header.find(';'))));
}

std::optional<std::size_t> number(std::string_view text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// What an answer says of itself in its head, read afresh for each answer (a redirect's, each
// attempt's of a download).
struct AnswerHead {
    long status = 0;
    std::string entityTag;
    std::string lastModified;
    std::optional<std::size_t> length;
    // Of a part ("Content-Range: bytes first-last/total"): where it starts and the size of the whole.
    std::optional<std::size_t> partFirst;
    std::optional<std::size_t> partTotal;

    // What tells one version of the file from another: a strong entity tag, else the date of its
    // last change; empty when the answer gives neither (a weak tag cannot ask for a part).
    std::string validator() const { return entityTag.empty() ? lastModified : entityTag; }

    void read(std::string_view name, std::string_view value) {
        if (name == "etag" && !value.starts_with("W/")) {
            entityTag = value;
        } else if (name == "last-modified") {
            lastModified = value;
        } else if (name == "content-length") {
            length = number(value);
        } else if (name == "content-range" && value.starts_with("bytes ")) {
            value.remove_prefix(6);
            const auto dash = value.find('-');
            const auto slash = value.find('/');
            if (dash != std::string_view::npos && slash != std::string_view::npos && dash < slash) {
                partFirst = number(value.substr(0, dash));
                partTotal = number(value.substr(slash + 1));
            }
        }
    }
};

} // namespace

// One request from its start to its handlers: the curl handle with what it points at, the answer
// as it arrives, and the handlers to run on the main queue.
struct HttpClient::Transfer {
    Transfer() : easy(curl().easyInit()) {}
    ~Transfer() {
        if (mime) {
            curl().mimeFree(mime);
        }
        if (headers) {
            curl().slistFreeAll(headers);
        }
        curl().easyCleanup(easy);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* easy;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string requestBody;
    std::vector<HttpPart> parts;
    std::string answer;
    char errorText[CURL_ERROR_SIZE] = {};
    AnswerHead head;
    // The head of the answer now arriving was checked against what was asked, at its first byte.
    bool headChecked = false;
    // Why an answer that came is not taken; empty while nothing is wrong with it.
    std::string refusal;
    // The part that came is not the rest of the file begun: the download asks for all of it again.
    bool startOver = false;
    AnswerKind kind = AnswerKind::JsonObject;
    std::size_t maximumBytes = largestJsonAnswer;
    std::size_t maximumValues = 0;
    bool tooLarge = false;
    int redirectsLeft = 0;
    // A download: limited by its stalls instead of its total time, and taken up again when it breaks off.
    bool stallLimited = false;
    int resumesLeft = 0;
    // Where the current attempt of a download that was taken up again starts in the answer: the
    // part it asked for. 0 when it asked for the whole answer.
    std::size_t resumedAt = 0;
    // What the download's whole answer said of the file: only the rest of that same file is
    // taken when it is asked for again.
    std::string validator;
    std::optional<std::size_t> total;
    // No byte for this long ends the attempt.
    std::chrono::steady_clock::duration stallTime{};
    std::chrono::steady_clock::time_point lastByteAt;
    curl_off_t receivedInAttempt = 0;
    bool stalled = false;
    Progress progress;
    double reported = -1;
    JsonSuccess jsonSuccess;
    ResponseSuccess responseSuccess;
    Failure failure;
};

namespace {

std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* transfer) {
    auto& into = *static_cast<HttpClient::Transfer*>(transfer);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        into.head = {};
        into.headChecked = false;
        const auto code = line.find(' ');
        into.head.status = code == std::string_view::npos
                               ? 0
                               : static_cast<long>(number(line.substr(code + 1, 3)).value_or(0));
        return line.size();
    }
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        into.head.read(lowered(foundation::Blanks::trimmed(line.substr(0, colon))),
                       foundation::Blanks::trimmed(line.substr(colon + 1)));
    }
    return line.size();
}

// At the first byte of an answer with a success status: a part is taken only when it is the part
// asked for of the file the download began, and says so by its validator (a part that names none
// may be of a file changed since); a whole answer (the first, or the file sent again from
// its start because it changed or the server sends no parts) replaces what came before.
bool acceptAnswer(HttpClient::Transfer& transfer) {
    transfer.headChecked = true;
    const AnswerHead& head = transfer.head;
    if (head.status < 200 || head.status > 299) {
        return true;
    }
    if (head.status == 206) {
        if (transfer.resumedAt == 0) {
            transfer.refusal = "a part of the answer came that was not asked for";
            return false;
        }
        transfer.startOver = head.partFirst != transfer.resumedAt || head.partTotal != transfer.total ||
                             head.validator() != transfer.validator;
        return !transfer.startOver;
    }
    transfer.answer.clear();
    transfer.resumedAt = 0;
    transfer.reported = -1;
    transfer.validator = head.validator();
    transfer.total = head.length;
    return true;
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* transfer) {
    auto& into = *static_cast<HttpClient::Transfer*>(transfer);
    if (!into.headChecked && !acceptAnswer(into)) {
        return 0; // ends the transfer with a write error
    }
    if (into.answer.size() + size * count > into.maximumBytes) {
        into.tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    into.answer.append(data, size * count);
    return size * count;
}

// Ends an attempt that has had no byte for the stall time: measured here from the last byte, as
// libcurl's own speed check averages over a window of its own and notices a stall seconds late.
// Reports every whole per cent once, so a fast answer does not flood the main queue.
int watchDownload(void* transfer, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto& into = *static_cast<HttpClient::Transfer*>(transfer);
    const auto now = std::chrono::steady_clock::now();
    if (received != into.receivedInAttempt) {
        into.receivedInAttempt = received;
        into.lastByteAt = now;
    } else if (now - into.lastByteAt >= into.stallTime) {
        into.stalled = true;
        return 1; // ends the attempt
    }
    if (total <= 0 || !into.progress) {
        return 0;
    }
    const auto before = static_cast<double>(into.resumedAt);
    const double fraction =
        std::min(1.0, (before + static_cast<double>(received)) / (before + static_cast<double>(total)));
    if (fraction - into.reported >= 0.01 || (fraction == 1.0 && into.reported < 1.0)) {
        into.reported = fraction;
        foundation::RunLoop::main().post([progress = into.progress, fraction] { progress(fraction); });
    }
    return 0;
}

// Scheme, host and port of an absolute URL, in lower case; empty when it does not parse.
std::string origin(const std::string& url) {
    CURLU* parsed = curl().url();
    std::string text;
    if (curl().urlSet(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
            char* value = nullptr;
            if (curl().urlGet(parsed, part, &value, CURLU_DEFAULT_PORT) != CURLUE_OK) {
                text.clear();
                break;
            }
            text += value;
            text += ' ';
            curl().free(value);
        }
    }
    curl().urlCleanup(parsed);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Sets up the next attempt: for the rest of the answer from `offset` on, only if it is still the
// same file (If-Range), or for the whole answer again from nothing.
void askFrom(HttpClient::Transfer& transfer, std::size_t offset) {
    transfer.resumedAt = offset;
    transfer.receivedInAttempt = 0;
    transfer.lastByteAt = std::chrono::steady_clock::now();
    if (transfer.headers) {
        curl().slistFreeAll(transfer.headers);
        transfer.headers = nullptr;
    }
    if (offset == 0) {
        transfer.answer.clear();
        transfer.reported = -1;
        curl().easySetopt(transfer.easy, CURLOPT_RANGE, nullptr);
        curl().easySetopt(transfer.easy, CURLOPT_HTTPHEADER, nullptr);
        return;
    }
    curl().easySetopt(transfer.easy, CURLOPT_RANGE, (std::to_string(offset) + "-").c_str());
    transfer.headers = curl().slistAppend(nullptr, ("If-Range: " + transfer.validator).c_str());
    curl().easySetopt(transfer.easy, CURLOPT_HTTPHEADER, transfer.headers);
}

// Points the transfer at the place its answer redirects to, when that lies on the same server.
bool followRedirect(HttpClient::Transfer& transfer) {
    long status = 0;
    curl().easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    const char* location = nullptr;
    curl().easyGetinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location);
    if (transfer.redirectsLeft <= 0 || status < 300 || status > 399 || !location) {
        return false;
    }
    const std::string from = origin(transfer.url);
    if (from.empty() || origin(location) != from) {
        return false;
    }
    --transfer.redirectsLeft;
    transfer.url = location;
    askFrom(transfer, 0);
    curl().easySetopt(transfer.easy, CURLOPT_URL, transfer.url.c_str());
    return true;
}

} // namespace

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    // The main loop outlives the client: it is made first, so it is destroyed last.
    foundation::RunLoop::main();
    curl().globalInit(CURL_GLOBAL_DEFAULT);
    multi = curl().multiInit();
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    curl().multiWakeup(multi);
    if (worker.joinable()) {
        worker.join();
    }
    curl().multiCleanup(multi);
}

bool HttpClient::isJsonContentType(std::string_view mediaType) {
    const std::string type = lowerMediaType(mediaType);
    return type == "application/json" || type == "text/json" || type == "text/javascript";
}

std::string HttpClient::percentEncode(std::string_view text) {
    return foundation::PercentEncoding::encode(text);
}

std::string HttpClient::formEncode(const HttpFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) {
            body += '&';
        }
        body += percentEncode(name) + '=' + percentEncode(value);
    }
    return body;
}

namespace {

std::unique_ptr<HttpClient::Transfer> formTransfer(const std::string& url, const HttpFields& fields,
                                                   HttpClient::Failure failure) {
    auto transfer = std::make_unique<HttpClient::Transfer>();
    transfer->url = url;
    transfer->requestBody = HttpClient::formEncode(fields);
    transfer->failure = std::move(failure);
    curl().easySetopt(transfer->easy, CURLOPT_POSTFIELDS, transfer->requestBody.c_str());
    curl().easySetopt(transfer->easy, CURLOPT_POSTFIELDSIZE_LARGE,
                      static_cast<curl_off_t>(transfer->requestBody.size()));
    return transfer;
}

} // namespace

void HttpClient::postForm(const std::string& url, const HttpFields& fields, const JsonAnswerLimit& limit,
                          JsonSuccess success, Failure failure) {
    auto transfer = formTransfer(url, fields, std::move(failure));
    transfer->maximumBytes = limit.bytes;
    transfer->maximumValues = limit.values;
    transfer->jsonSuccess = std::move(success);
    start(std::move(transfer));
}

void HttpClient::postFormForPage(const std::string& url, const HttpFields& fields, std::size_t maximumBytes,
                                 ResponseSuccess success, Failure failure) {
    auto transfer = formTransfer(url, fields, std::move(failure));
    transfer->kind = AnswerKind::AnyBody;
    transfer->maximumBytes = maximumBytes;
    transfer->responseSuccess = std::move(success);
    start(std::move(transfer));
}

void HttpClient::postMultipart(const std::string& url, const HttpFields& fields, std::vector<HttpPart> parts,
                               const JsonAnswerLimit& limit, JsonSuccess success, Failure failure) {
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->maximumBytes = limit.bytes;
    transfer->maximumValues = limit.values;
    transfer->jsonSuccess = std::move(success);
    transfer->failure = std::move(failure);
    for (const auto& [name, value] : fields) {
        transfer->parts.push_back({name, value, {}, {}});
    }
    std::move(parts.begin(), parts.end(), std::back_inserter(transfer->parts));
    transfer->mime = curl().mimeInit(transfer->easy);
    for (const HttpPart& part : transfer->parts) {
        curl_mimepart* mimePart = curl().mimeAddpart(transfer->mime);
        curl().mimeName(mimePart, part.name.c_str());
        curl().mimeData(mimePart, part.data.data(), part.data.size());
        if (!part.fileName.empty()) {
            curl().mimeFilename(mimePart, part.fileName.c_str());
        }
        if (!part.mimeType.empty()) {
            curl().mimeType(mimePart, part.mimeType.c_str());
        }
    }
    curl().easySetopt(transfer->easy, CURLOPT_MIMEPOST, transfer->mime);
    start(std::move(transfer));
}

void HttpClient::setTimeLimits(const HttpTimeLimits& wanted) {
    std::lock_guard lock(mutex);
    limits = wanted;
}

HttpTimeLimits HttpClient::timeLimits() {
    std::lock_guard lock(mutex);
    return limits;
}

void HttpClient::get(const std::string& url, std::size_t maximumBytes, ResponseSuccess success,
                     Failure failure) {
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->kind = AnswerKind::AnyBody;
    transfer->maximumBytes = maximumBytes;
    transfer->redirectsLeft = largestRedirectCount;
    transfer->responseSuccess = std::move(success);
    transfer->failure = std::move(failure);
    curl().easySetopt(transfer->easy, CURLOPT_HTTPGET, 1L);
    start(std::move(transfer));
}

void HttpClient::download(const std::string& url, std::size_t maximumBytes, Progress progress,
                          ResponseSuccess success, Failure failure) {
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->kind = AnswerKind::AnyBody;
    transfer->maximumBytes = maximumBytes;
    transfer->redirectsLeft = largestRedirectCount;
    transfer->progress = std::move(progress);
    transfer->responseSuccess = std::move(success);
    transfer->failure = std::move(failure);
    const HttpTimeLimits now = timeLimits();
    transfer->stallLimited = true;
    transfer->resumesLeft = now.resumes;
    transfer->stallTime = now.stallTime;
    transfer->lastByteAt = std::chrono::steady_clock::now();
    curl().easySetopt(transfer->easy, CURLOPT_HTTPGET, 1L);
    curl().easySetopt(transfer->easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(now.answerTime.count()));
    curl().easySetopt(transfer->easy, CURLOPT_NOPROGRESS, 0L);
    curl().easySetopt(transfer->easy, CURLOPT_XFERINFOFUNCTION, &watchDownload);
    curl().easySetopt(transfer->easy, CURLOPT_XFERINFODATA, transfer.get());
    start(std::move(transfer));
}

void HttpClient::start(std::unique_ptr<Transfer> transfer) {
    CURL* easy = transfer->easy;
    curl().easySetopt(easy, CURLOPT_URL, transfer->url.c_str());
    curl().easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // An announced size over the limit fails before the body comes.
    curl().easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maximumBytes));
    curl().easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!transfer->stallLimited) {
        curl().easySetopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeLimits().answerTime.count()));
    }
    curl().easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easySetopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl().easySetopt(easy, CURLOPT_HEADERFUNCTION, &readHeader);
    curl().easySetopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl().easySetopt(easy, CURLOPT_WRITEFUNCTION, &appendBody);
    curl().easySetopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl().easySetopt(easy, CURLOPT_PRIVATE, transfer.get());
    foundation::RunLoop::main().queueWorkAdded();
    {
        std::lock_guard lock(mutex);
        incoming.push_back(std::move(transfer));
        if (!worker.joinable()) {
            worker = std::thread([this] { work(); });
        }
    }
    curl().multiWakeup(multi);
}

void HttpClient::work() {
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (stopping) {
                break;
            }
            for (auto& transfer : incoming) {
                curl().multiAddHandle(multi, transfer->easy);
                running.emplace(transfer->easy, std::move(transfer));
            }
            incoming.clear();
        }
        int active = 0;
        curl().multiPerform(multi, &active);
        int left = 0;
        while (CURLMsg* message = curl().multiInfoRead(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            CURL* easy = message->easy_handle;
            const int result = message->data.result;
            curl().multiRemoveHandle(multi, easy);
            if ((result == CURLE_OK && followRedirect(*running.at(easy))) ||
                resume(*running.at(easy), result)) {
                curl().multiAddHandle(multi, easy);
                continue;
            }
            auto node = running.extract(easy);
            finish(*node.mapped(), result);
        }
        curl().multiPoll(multi, nullptr, 0, 1000, nullptr);
    }
    // Requests cut short by the client's end are given up without handlers.
    for (auto& [easy, transfer] : running) {
        curl().multiRemoveHandle(multi, easy);
        foundation::RunLoop::main().queueWorkDone();
    }
    std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        foundation::RunLoop::main().queueWorkDone();
    }
    incoming.clear();
}

// A download that broke off (stalled or cut) after part of its answer asks for the rest of the same
// file: the server sends that part only while the file is the one whose start came, else the
// whole file again. Without a validator and a size of the file to hold the part to, it starts over
// from nothing, and so it does when the part that came is not the rest of that file: that costs
// no attempt of its own, as asking for the part did.
bool HttpClient::resume(Transfer& transfer, int curlResult) {
    if (transfer.startOver) {
        transfer.startOver = false;
        askFrom(transfer, 0);
        return true;
    }
    const bool brokeOff = transfer.stalled || curlResult == CURLE_OPERATION_TIMEDOUT ||
                          curlResult == CURLE_PARTIAL_FILE || curlResult == CURLE_RECV_ERROR ||
                          curlResult == CURLE_GOT_NOTHING;
    const long status = transfer.head.status;
    if (!transfer.stallLimited || transfer.tooLarge || !transfer.refusal.empty() || !brokeOff ||
        (status != 200 && status != 206) || transfer.resumesLeft <= 0) {
        return false;
    }
    --transfer.resumesLeft;
    transfer.stalled = false;
    const bool sameFileCanBeAsked = !transfer.validator.empty() && transfer.total;
    askFrom(transfer, sameFileCanBeAsked ? transfer.answer.size() : 0);
    return true;
}

void HttpClient::finish(Transfer& transfer, int curlResult) {
    HttpResponse response;
    response.body = std::move(transfer.answer);
    curl().easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    const char* contentType = nullptr;
    curl().easyGetinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &contentType);
    response.contentType = lowerMediaType(contentType ? contentType : "");

    HttpError error;
    std::optional<foundation::Json> json;
    const bool success = response.statusCode >= 200 && response.statusCode <= 299;
    if (!transfer.refusal.empty()) {
        error = {transfer.refusal, response.statusCode};
    } else if (transfer.tooLarge || curlResult == CURLE_FILESIZE_EXCEEDED) {
        error.description = "answer is larger than " + std::to_string(transfer.maximumBytes) + " bytes";
    } else if (transfer.stalled) {
        error.description =
            "nothing arrived for " +
            std::to_string(std::chrono::ceil<std::chrono::seconds>(transfer.stallTime).count()) + " s";
    } else if (curlResult != CURLE_OK) {
        error.description = transfer.errorText[0] ? transfer.errorText
                                                  : curl().easyStrerror(static_cast<CURLcode>(curlResult));
    } else if (!success) {
        error = {"HTTP status " + std::to_string(response.statusCode), response.statusCode};
    } else if (response.statusCode == 206 && transfer.resumedAt == 0) {
        error = {"a part of the answer came that was not asked for", response.statusCode};
    } else if (transfer.total && response.body.size() != *transfer.total) {
        error = {"the answer is not whole", response.statusCode};
    } else if (transfer.kind == AnswerKind::JsonObject) {
        if (!isJsonContentType(response.contentType)) {
            error = {"answer is not JSON but " +
                         (response.contentType.empty() ? "untyped" : response.contentType),
                     response.statusCode};
        } else if (foundation::holdsMoreJsonValuesThan(response.body, transfer.maximumValues)) {
            error = {"answer holds more than " + std::to_string(transfer.maximumValues) + " values",
                     response.statusCode};
        } else if (json = foundation::parseJson(response.body); !json || !json->is_object()) {
            error = {"answer is not a JSON object", response.statusCode};
            json.reset();
        }
    }

    std::function<void()> handler;
    if (!error.description.empty()) {
        handler = [failure = std::move(transfer.failure), error] {
            if (failure) {
                failure(error);
            }
        };
    } else if (transfer.kind == AnswerKind::JsonObject) {
        handler = [success = std::move(transfer.jsonSuccess), answer = std::move(*json)] {
            if (success) {
                success(answer);
            }
        };
    } else {
        handler = [success = std::move(transfer.responseSuccess), response = std::move(response)] {
            if (success) {
                success(response);
            }
        };
    }
    foundation::RunLoop::main().post(std::move(handler));
    foundation::RunLoop::main().queueWorkDone();
}

} // namespace services
