#include "platform/foundation/Json.h"

#include <algorithm>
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

// The events of one object's text, kept only where a named member's value is at hand.
class MemberReader final : public nlohmann::json_sax<Json> {
  public:
    MemberReader(std::span<const std::string_view> keys,
                 const std::function<void(std::size_t, Json&&)>& member)
        : keys(keys), member(member) {}

    std::size_t members = 0;
    bool isObject = false;

    bool null() override { return take(Json()); }
    bool boolean(bool value) override { return take(Json(value)); }
    bool number_integer(number_integer_t value) override { return take(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return take(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return take(Json(value)); }
    bool string(string_t& value) override { return take(Json(std::move(value))); }
    bool binary(binary_t&) override { return take(Json::array()); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        if (depth == 1) {
            ++members;
            const auto found = std::find(keys.begin(), keys.end(), name);
            named = found == keys.end() ? std::nullopt : std::optional(std::size_t(found - keys.begin()));
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    // A value straight inside the object goes to its member; deeper values belong to a nested one.
    bool take(Json&& value) {
        if (depth == 1 && named) {
            member(*named, std::move(value));
        }
        return depth > 0;
    }
    bool open(bool object) {
        if (depth == 0) {
            isObject = object;
        } else if (depth == 1) {
            take(Json::array());
        }
        ++depth;
        return isObject;
    }
    bool close() {
        --depth;
        return true;
    }

    std::span<const std::string_view> keys;
    const std::function<void(std::size_t, Json&&)>& member;
    int depth = 0;
    std::optional<std::size_t> named;
};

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

std::optional<std::size_t> readJsonMembers(std::string_view text, std::span<const std::string_view> keys,
                                           const std::function<void(std::size_t, Json&&)>& member) {
    if (nestsDeeperThan(text, maximumJsonDepth)) {
        return std::nullopt;
    }
    MemberReader reader(keys, member);
    if (!Json::sax_parse(text, &reader, nlohmann::detail::input_format_t::json, true, false) ||
        !reader.isObject) {
        return std::nullopt;
    }
    return reader.members;
}

std::string dumpJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace foundation
