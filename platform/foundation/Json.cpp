#include "platform/foundation/Json.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace foundation {

namespace {

std::string_view withoutLeadingBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    return text;
}

// Nesting of arrays and objects outside strings, walked before parsing: a text nested too deeply is
// refused without building any of it, and a text within the limit is parsed by the plain parser,
// which is much faster than one that calls back at every value.
bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

std::string jsonText(const Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

long long jsonInteger(const Json& value) {
    constexpr auto largest = std::numeric_limits<long long>::max();
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        return number <= static_cast<unsigned long long>(largest) ? static_cast<long long>(number) : 0;
    }
    if (value.is_number_integer()) {
        return value.get<long long>();
    }
    if (value.is_number()) {
        // 2^63 is exact as a double; NaN fails both comparisons.
        constexpr double bound = 9223372036854775808.0;
        const double number = value.get<double>();
        return number >= -bound && number < bound ? static_cast<long long>(number) : 0;
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_string()) {
        errno = 0;
        const long long number = std::strtoll(value.get_ref<const std::string&>().c_str(), nullptr, 10);
        return errno == ERANGE ? 0 : number;
    }
    return 0;
}

double jsonDouble(const Json& value) {
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_string()) {
        return std::strtod(value.get_ref<const std::string&>().c_str(), nullptr);
    }
    return 0;
}

std::optional<Date> jsonDate(const Json& secondsSince1970) {
    if (!secondsSince1970.is_number()) {
        return std::nullopt;
    }
    const Date date(secondsSince1970.get<double>());
    return date.isWithinCalendarRange() ? std::optional(date) : std::nullopt;
}

bool jsonBool(const Json& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        return value.get<double>() != 0;
    }
    if (!value.is_string()) {
        return false;
    }
    std::string_view text = withoutLeadingBlanks(value.get_ref<const std::string&>());
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.front() == '0') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    char first = text.front();
    return first == 'Y' || first == 'y' || first == 'T' || first == 't' || (first >= '1' && first <= '9');
}

const Json& jsonMember(const Json& value, std::string_view key) {
    static const Json null;
    if (!value.is_object()) {
        return null;
    }
    auto found = value.find(key);
    return found == value.end() ? null : *found;
}

std::optional<Json> parseJson(std::string_view text) {
    if (nestsDeeperThan(text, maximumJsonDepth)) {
        return std::nullopt;
    }
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::string dumpJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace foundation
