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
    // The parser itself keeps its own stack, so it walks any depth; discarding the first value past
    // the limit keeps the deep part from ever being built, and the flag refuses the whole text.
    bool tooDeep = false;
    auto limitDepth = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= maximumJsonDepth) {
            tooDeep = true;
        }
        return !tooDeep;
    };
    Json value = Json::parse(text, limitDepth, false);
    if (tooDeep || value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::string dumpJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace foundation
