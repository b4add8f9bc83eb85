/*
 * Stateless helpers for protocol values: validators for UTF-8 and decimal ids, JSON readers that
 * return a discarded value instead of throwing, and arrayElements, which splits an array's text
 * into element views by scanning quotes and brackets through valueEnd rather than parsing. The
 * views point into the caller's text, which must outlive them.
 */
#include "standin/ServiceFields.h"

#include "platform/foundation/Blanks.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <ctime>
#include <sstream>

nlohmann::json ServiceFields::failure(const std::string& status, const std::string& error) {
    return {{"status", status}, {"error", error}};
}

std::string ServiceFields::nowText() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // gmtime_r fills the caller's parts rather than a shared buffer, so concurrent calls don't
    // interfere.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

bool ServiceFields::isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = byte(at);
        // Bytes 0x80 to 0xC1 can't lead: they are continuations, or C0 and C1, which could only
        // start overlong two-byte forms.
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0 || at + length > text.size()) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            if ((byte(at + i) & 0xC0) != 0x80) {
                return false;
            }
        }
        // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
        const unsigned char second = length > 1 ? byte(at + 1) : 0x80;
        // E.g. E0 80 80 is an overlong NUL and ED A0 80 the surrogate U+D800; both fail here.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
            return false;
        }
        at += length;
    }
    return true;
}

std::optional<long long> ServiceFields::decimal(const std::string& text) {
    // At most 18 digits, so every accepted text fits a long long; signs, spaces and empty texts
    // are refused, and "007" gives 7.
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), ::isdigit)) {
        return std::nullopt;
    }
    return std::stoll(text);
}

nlohmann::json ServiceFields::parseJson(std::string_view text) {
    return foundation::parseJson(text).value_or(nlohmann::json(nlohmann::json::value_t::discarded));
}

std::string ServiceFields::appendMessage(const std::string& arrayText, const std::string& message) {
    nlohmann::json messages = nlohmann::json::array();
    if (!arrayText.empty()) {
        nlohmann::json parsed = parseJson(arrayText);
        // E.g. hello becomes ["hello", message], the array text ["a"] becomes ["a", message], and
        // an empty text gives [message].
        messages = parsed.is_array() ? parsed : nlohmann::json::array({arrayText});
    }
    messages.push_back(message);
    return messages.dump();
}

bool ServiceFields::listHas(const std::string& commaList, const std::string& item) {
    std::stringstream stream(commaList);
    // Entries are compared whole and untrimmed: "2,10" holds "10" but neither "1" nor " 10".
    for (std::string entry; std::getline(stream, entry, ',');) {
        if (entry == item) {
            return true;
        }
    }
    return false;
}

namespace {

// The white space JSON allows between its tokens.
constexpr std::string_view jsonBlanks = " \t\n\r";

// Where the value starting at `at` ends: at the ',' or ']' that follows it at its own level, or at
// the end of the text when it never does.
std::size_t valueEnd(std::string_view text, std::size_t at) {
    std::size_t depth = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            for (++at; at < text.size() && text[at] != '"'; ++at) {
                // Skips the character after a backslash, so an escaped quote doesn't end the
                // string.
                at += text[at] == '\\' ? 1 : 0;
            }
        } else if (c == '[' || c == '{') {
            // Brackets and braces share one depth, so a comma inside an object or nested array is
            // not a separator.
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        } else if ((c == ',' || c == ']') && depth == 0) {
            return at;
        }
    }
    return text.size();
}

} // namespace

std::optional<std::vector<std::string_view>> ServiceFields::arrayElements(std::string_view text,
                                                                          std::size_t most) {
    text = foundation::Blanks::trimmed(text, jsonBlanks);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        return std::nullopt;
    }
    std::vector<std::string_view> elements;
    if (foundation::Blanks::trimmed(text.substr(1, text.size() - 2), jsonBlanks).empty()) {
        return elements;
    }
    // Stops once most + 1 elements are found, so the caller sees the surplus without the rest
    // being scanned.
    for (std::size_t at = 1; elements.size() <= most;) {
        const std::size_t end = valueEnd(text, at);
        const std::string_view element = foundation::Blanks::trimmed(text.substr(at, end - at), jsonBlanks);
        // Reaching the end means the closing ']' was taken by nesting, as in "[[1]"; an empty
        // element comes from "[1,,2]" or "[1,]".
        if (end == text.size() || element.empty()) {
            return std::nullopt;
        }
        elements.push_back(element);
        if (text[end] == ']') {
            // A ']' at this level must be the last character: "[1]2]" is refused, while
            // "[1,[2,3]]" yields 1 and [2,3].
            return end + 1 == text.size() ? std::optional(std::move(elements)) : std::nullopt;
        }
        at = end + 1;
    }
    return elements;
}
