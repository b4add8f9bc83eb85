#include "platform/foundation/Json.h"

#include "platform/foundation/Blanks.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <utility>

namespace foundation {

namespace {

// Nesting of arrays and objects outside strings, and the number of values, walked before parsing:
// a text nested too deeply or holding too many values is refused without building any of it, and a text
// within the limit is parsed by the plain parser, which is much faster than one that calls back at every
// value.
bool outgrows(std::string_view text, int limit, std::size_t valueLimit = SIZE_MAX) {
    int depth = 0;
    // Every value but the first follows a comma or opens a container: counting those bounds the
    // values, each of which costs far more once built than its few bytes of text.
    std::size_t values = 1;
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
        } else if (c == '[' || c == '{' || c == ',') {
            if (++values > valueLimit || (c != ',' && ++depth > limit)) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The events of a text of records (one object, or an array of objects), kept only where a named
// member of a record is at hand.
class RecordReader final : public nlohmann::json_sax<Json> {
  public:
    // `recordDepth`: 0 when the text is the record, 1 when it is an array of records.
    RecordReader(std::span<const std::string_view> keys,
                 const std::function<void(std::size_t, Json&&)>& member, int recordDepth,
                 const std::function<void()>* recordEnd)
        : keys(keys), member(member), recordEnd(recordEnd), recordDepth(recordDepth) {}

    // The record's members, named or not, of a lone record; the array's elements of records.
    std::size_t count = 0;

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
        if (inRecord && depth == recordDepth + 1) {
            count += recordDepth == 0 ? 1 : 0;
            const auto found = std::find(keys.begin(), keys.end(), name);
            named = found == keys.end() ? std::nullopt : std::optional(std::size_t(found - keys.begin()));
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    // A value straight inside a record goes to its member; deeper values belong to a nested one.
    bool take(Json&& value) {
        if (inRecord && depth == recordDepth + 1 && named) {
            member(*named, std::move(value));
        }
        count += recordDepth == 1 && depth == 1 ? 1 : 0;
        return depth > 0;
    }
    bool open(bool object) {
        if (depth == 0 && object != (recordDepth == 0)) {
            return false; // not the shape asked for
        }
        if (depth == recordDepth) {
            count += recordDepth == 1 ? 1 : 0;
            inRecord = object;
            named.reset();
        } else if (depth == recordDepth + 1) {
            take(Json::array());
        }
        ++depth;
        return true;
    }
    bool close() {
        --depth;
        if (depth == recordDepth && std::exchange(inRecord, false) && recordEnd) {
            (*recordEnd)();
        }
        return true;
    }

    std::span<const std::string_view> keys;
    const std::function<void(std::size_t, Json&&)>& member;
    const std::function<void()>* recordEnd;
    int recordDepth;
    int depth = 0;
    bool inRecord = false;
    std::optional<std::size_t> named;
};

// Reads a text of records with `reader`; the reader's count, or nullopt for any text parseJson
// would refuse and for a text of another shape.
std::optional<std::size_t> readRecords(std::string_view text, RecordReader& reader) {
    if (outgrows(text, maximumJsonDepth) ||
        !Json::sax_parse(text, &reader, nlohmann::detail::input_format_t::json, true, false)) {
        return std::nullopt;
    }
    return reader.count;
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
    std::string_view text = Blanks::trimmed(value.get_ref<const std::string&>());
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
    if (outgrows(text, maximumJsonDepth)) {
        return std::nullopt;
    }
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

bool holdsMoreJsonValuesThan(std::string_view text, std::size_t limit) {
    return outgrows(text, std::numeric_limits<int>::max(), limit);
}

std::optional<std::size_t> readJsonMembers(std::string_view text, std::span<const std::string_view> keys,
                                           const std::function<void(std::size_t, Json&&)>& member) {
    RecordReader reader(keys, member, 0, nullptr);
    return readRecords(text, reader);
}

std::optional<std::size_t> readJsonRecords(std::string_view text, std::span<const std::string_view> keys,
                                           const std::function<void(std::size_t, Json&&)>& member,
                                           const std::function<void()>& recordEnd) {
    RecordReader reader(keys, member, 1, &recordEnd);
    return readRecords(text, reader);
}

std::string dumpJson(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace foundation
