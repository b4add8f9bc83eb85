/*
 * Turns an app URL into an AppURLRoute in parse: splitURL isolates host and path, queryDictionary
 * splits the query, and decimalID checks the reading id. Only two host and path pairs are
 * recognised; for "tarot" "/reading" the "task" value chooses between refreshing the balance and
 * opening a reading. Every rejected case returns the default route with Action::None and id 0.
 */
#include "app/shell/AppURLRoute.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>

namespace {

struct URLParts {
    std::string_view host;
    std::string_view path;
};

// "scheme://host/path?query#fragment": the host and path, or nothing for a URL without "://".
URLParts splitURL(std::string_view url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        return {};
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    // Query and fragment are cut first, so a "/" inside them is never taken for the path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return {rest, {}};
    }
    return {rest.substr(0, slash), rest.substr(slash)};
}

// A positive decimal id; 0 for anything else, which routes nowhere.
unsigned decimalID(const std::string& text) {
    // At most 10 digits keeps stoull in range; only the UINT_MAX check below can still reject a
    // value such as "4294967296". "-5", "+5" and "" give 0.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return 0;
    }
    const unsigned long long id = std::stoull(text);
    return id <= UINT_MAX ? static_cast<unsigned>(id) : 0;
}

} // namespace

std::map<std::string, std::string> AppURLRoute::queryDictionary(std::string_view url) {
    std::map<std::string, std::string> query;
    const auto start = url.find('?');
    if (start == std::string_view::npos) {
        return query;
    }
    std::string_view rest = url.substr(start + 1);
    rest = rest.substr(0, rest.find('#'));
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view piece = rest.substr(0, amp);
        // The last piece takes the rest; empty pieces from "&&" hold no "=" and are skipped.
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        const auto equals = piece.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view value = piece.substr(equals + 1);
        // For "?a=1&b&c=2=3&a=4#f" the result is {a: "4", c: "2"}.
        query[std::string(piece.substr(0, equals))] = std::string(value.substr(0, value.find('=')));
    }
    return query;
}

AppURLRoute AppURLRoute::parse(std::string_view url) {
    static constexpr std::array<std::string_view, 6> readingTasks = {"question",   "spread",    "media",
                                                                     "additional", "submitted", "receipt"};
    const URLParts parts = splitURL(url);
    if (parts.host == "account" && parts.path == "/update") {
        return {Action::RefreshBalance, 0};
    }
    if (parts.host != "tarot" || parts.path != "/reading") {
        return {};
    }
    auto query = queryDictionary(url);
    // operator[] inserts an empty value when "task" is absent, and an empty task matches no case
    // below.
    const std::string& task = query["task"];
    // These two tasks refresh the balance with no id needed.
    if (task == "rejection" || task == "cancelled") {
        return {Action::RefreshBalance, 0};
    }
    const unsigned id = decimalID(query["id"]);
    if (id == 0 || std::find(readingTasks.begin(), readingTasks.end(), task) == readingTasks.end()) {
        return {};
    }
    return {Action::OpenReading, id};
}
