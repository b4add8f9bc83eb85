#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the stand-in service reads and writes the values of its protocol: refusals, whole decimal
// ids, the service's date texts, and the message lists kept as JSON arrays of texts. Any thread.
class ServiceFields final {
  public:
    ServiceFields() = delete;

    // A refusal: its status word and the error the app shows.
    static nlohmann::json failure(const std::string& status, const std::string& error);
    // "yyyy-MM-dd HH:mm:ss", now, in UTC.
    static std::string nowText();
    // Well-formed UTF-8: no stray or overlong sequences, no surrogates, nothing above U+10FFFF.
    static bool isUtf8(std::string_view text);
    // Whole decimal numbers only; anything else is no id.
    static std::optional<long long> decimal(const std::string& text);
    // JSON text from a request or the database, refused unread (a discarded value, as a malformed
    // text parses) when it nests deeper than the app allows: copying or writing a deeper value
    // recurses once per level and would overflow the stack.
    static nlohmann::json parseJson(std::string_view text);
    // The texts of the elements of the JSON array a text holds, found without reading them: at most
    // `most + 1`, so that an array that is too long is known to be so without going through it all.
    // nullopt when the text is no array; the elements themselves are left for the caller to read.
    static std::optional<std::vector<std::string_view>> arrayElements(std::string_view text,
                                                                      std::size_t most);
    // The message list with one more message; a plain text that is not a list counts as one message.
    static std::string appendMessage(const std::string& arrayText, const std::string& message);
    // Whether a comma-separated list ("2,10") holds the item.
    static bool listHas(const std::string& commaList, const std::string& item);
};
