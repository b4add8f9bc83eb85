#include "platform/foundation/Json.h"

#include <cctype>
#include <cstdlib>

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
    if (value.is_number_integer()) {
        return value.get<long long>();
    }
    if (value.is_number()) {
        return static_cast<long long>(value.get<double>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_string()) {
        return std::strtoll(value.get_ref<const std::string&>().c_str(), nullptr, 10);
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
