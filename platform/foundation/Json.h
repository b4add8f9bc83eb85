#pragma once

#include "platform/foundation/Date.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace foundation {

using Json = nlohmann::json;

// Tolerant readers: a null, an absent member or a value of another kind reads as the empty value
// of the kind asked for, so no caller tests for null separately.

// The text of a string value; "" for anything else (numbers are not turned into text).
std::string jsonText(const Json& value);
// Numbers (truncated), bools as 0/1, and texts that start with a decimal number; else 0. A number
// or text beyond the range of long long is refused like a value of another kind (0).
long long jsonInteger(const Json& value);
double jsonDouble(const Json& value);
// A number of seconds since 1970 within the calendar's range; nullopt for anything else.
std::optional<Date> jsonDate(const Json& secondsSince1970);
// true for true, a non-zero number, or a text starting with Y, y, T, t or a digit 1-9.
bool jsonBool(const Json& value);
// The member of an object; a static null for an absent key or a value that is not an object.
const Json& jsonMember(const Json& value, std::string_view key);
// The deepest nesting of arrays and objects a parsed text may have. Copying, comparing and dumping
// a value recurse once per level, so a deeper value from outside would overflow the stack.
inline constexpr int maximumJsonDepth = 128;

// nullopt for empty or malformed text and for values nested deeper than maximumJsonDepth (never built);
// never throws.
std::optional<Json> parseJson(std::string_view text);
// Whether a text holds more than `limit` values (an object, an array, a string, a number each; a
// few more for a malformed one), counted without building any: each costs many times its text
// once built, so an answer from outside is held to what its reader can take before it is parsed.
bool holdsMoreJsonValuesThan(std::string_view text, std::size_t limit);
// Reads the members named in `keys` of the object a text holds, without building the object: for
// loads of many records that need only their fields. `member` gets the key's index and the value;
// a nested array or object arrives as an empty array, which every reader above takes as it takes
// the nested value. A repeated key arrives each time (the last is the one parseJson keeps). The
// number of the object's members, named or not; nullopt for any text parseJson would refuse and
// for a value that is not an object.
std::optional<std::size_t>
readJsonMembers(std::string_view text, std::span<const std::string_view> keys,
                const std::function<void(std::size_t index, Json&& value)>& member);
// Reads the records of an array of objects the same way, one after another: `member` gets the named
// members of a record, then `recordEnd` is called as the record closes. Elements that are not
// objects are passed over. The number of the array's elements; nullopt for any text parseJson would
// refuse and for a value that is not an array.
std::optional<std::size_t> readJsonRecords(std::string_view text, std::span<const std::string_view> keys,
                                           const std::function<void(std::size_t index, Json&& value)>& member,
                                           const std::function<void()>& recordEnd);
// Compact text; invalid UTF-8 in strings is replaced rather than thrown on.
std::string dumpJson(const Json& value);

} // namespace foundation
