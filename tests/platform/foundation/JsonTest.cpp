/*
 * Checks the foundation JSON helpers: lenient typed readers that turn null, missing and mismatched
 * members into empty values, a parser that reports failure as an empty optional and refuses
 * nesting past maximumJsonDepth, streaming readers that pull chosen members from an object or from
 * each object of an array, integer range handling, and date bounds. The streaming tests hold
 * readJsonMembers and readJsonRecords to parseJson's verdict on the same text, so both paths must
 * accept and reject the same inputs.
 */
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {
namespace {

TEST(JsonTest, NullAndOtherKindsReadAsEmpty) {
    Json record = *parseJson(R"({"text": "abc", "null": null, "number": 42.9, "bool": true,
        "numericText": " 17 apples", "list": [1], "object": {"inner": "x"}, "negative": -3})");
    struct Case {
        const char* key;
        std::string text;
        long long integer;
        double real;
        bool flag;
    };
    // Text comes only from strings; integer, double and bool come from numbers, bools and
    // number-leading strings, so 42.9 truncates to 42 and " 17 apples" reads as 17; lists,
    // objects, null and absent keys give all zeros.
    const Case cases[] = {
        {"text", "abc", 0, 0, false},   {"null", "", 0, 0, false},
        {"absent", "", 0, 0, false},    {"number", "", 42, 42.9, true},
        {"bool", "", 1, 1, true},       {"numericText", " 17 apples", 17, 17, true},
        {"list", "", 0, 0, false},      {"object", "", 0, 0, false},
        {"negative", "", -3, -3, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.key);
        const Json& value = jsonMember(record, item.key);
        EXPECT_EQ(jsonText(value), item.text);
        EXPECT_EQ(jsonInteger(value), item.integer);
        EXPECT_DOUBLE_EQ(jsonDouble(value), item.real);
        EXPECT_EQ(jsonBool(value), item.flag);
    }
    EXPECT_EQ(jsonText(jsonMember(jsonMember(record, "object"), "inner")), "x");
    // jsonMember on a non-object gives a null value instead of failing, so lookups can be chained;
    // a list is not indexed by a numeric key.
    EXPECT_TRUE(jsonMember(jsonMember(record, "null"), "inner").is_null());
    EXPECT_TRUE(jsonMember(jsonMember(record, "list"), "0").is_null());
}

TEST(JsonTest, TextsReadAsBoolLikeThePlatform) {
    const std::pair<const char*, bool> cases[] = {
        {"YES", true}, {"yes", true}, {"true", true}, {"1", true},   {"0", false},    {"NO", false},
        {"", false},   {"007", true}, {"-1", true},   {"  t", true}, {"false", false}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(jsonBool(Json(text)), expected) << text;
    }
}

TEST(JsonTest, ParseNeverThrows) {
    // Empty, truncated, trailing-content and invalid-UTF-8 inputs each give an empty optional
    // rather than an exception.
    EXPECT_FALSE(parseJson(""));
    EXPECT_FALSE(parseJson("{"));
    EXPECT_FALSE(parseJson("{} trailing"));
    EXPECT_FALSE(parseJson("\xff"));
    EXPECT_TRUE(parseJson("[]")->is_array());
    // dumpJson does not throw on a string holding a byte that is not valid UTF-8; the byte comes
    // out replaced.
    EXPECT_EQ(dumpJson(Json("bad \xff byte")), "\"bad \xEF\xBF\xBD byte\"");
}

// nestedArrays(2) gives [[0]], so depth counts enclosing containers.
std::string nestedArrays(int depth) {
    return std::string(depth, '[') + "0" + std::string(depth, ']');
}

TEST(JsonTest, ValuesNestedPastTheLimitAreRefusedWithoutBeingBuilt) {
    std::string nestedObjects;
    // maximumJsonDepth + 1 nested objects, one level past the array nest of maximumJsonDepth that
    // is accepted below.
    for (int level = 0; level < maximumJsonDepth + 1; ++level) {
        nestedObjects += "{\"a\":";
    }
    nestedObjects += "0" + std::string(maximumJsonDepth + 1, '}');
    // The limit counts from the top level: an array nest accepted alone is refused inside an
    // object member, which adds one level. The 300000-deep case must also be refused.
    const std::pair<std::string, bool> cases[] = {
        {nestedArrays(maximumJsonDepth), true},
        {nestedArrays(maximumJsonDepth + 1), false},
        {nestedObjects, false},
        {R"({"fine": [1, 2], "deep": )" + nestedArrays(maximumJsonDepth) + "}", false},
        {nestedArrays(300000), false},
    };
    for (const auto& [text, accepted] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        auto value = parseJson(text);
        EXPECT_EQ(value.has_value(), accepted);
        if (value) {
            // Accepted texts must dump back byte for byte, which works because these inputs have
            // no whitespace.
            EXPECT_EQ(dumpJson(*value), text);
        }
    }
}

// Reading members without the object must refuse what parseJson refuses, and give each named member
// as the object would hold it.
TEST(JsonTest, MembersReadWithoutTheObjectMatchTheObject) {
    constexpr std::string_view keys[] = {"a", "b"};
    struct Case {
        std::string text;
        std::optional<std::size_t> members;
        Json a;
        Json b;
    };
    // Each row gives the member count, nullopt where parseJson would not yield an object, and the
    // last value seen for a and b. A duplicate key keeps its later value and still adds to the
    // count, a nested a is not taken, and one too-deep member rejects the whole text.
    const Case cases[] = {
        {R"({"a": 1, "b": "two", "c": [3]})", 3, 1, "two"},
        {R"({"c": {"a": 9}, "b": null})", 2, nullptr, nullptr},
        {R"({"a": {"deep": [1]}, "b": [2]})", 2, Json::array(), Json::array()},
        {R"({"a": 1, "a": 2.5})", 2, 2.5, nullptr},
        {R"({"b": true, "a": -7, "b": 18446744073709551615})", 3, -7, 18446744073709551615ull},
        {"{}", 0, nullptr, nullptr},
        {"[]", std::nullopt, nullptr, nullptr},
        {R"("a")", std::nullopt, nullptr, nullptr},
        {R"({"a": 1} trailing)", std::nullopt, nullptr, nullptr},
        {"{\"a\": \"bad \xff\"}", std::nullopt, nullptr, nullptr},
        {"", std::nullopt, nullptr, nullptr},
        {R"({"a": )" + nestedArrays(maximumJsonDepth) + "}", std::nullopt, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        Json values[2];
        // The callback gets an index into keys, so values[0] collects a and values[1] collects b.
        const auto members = readJsonMembers(
            c.text, keys, [&](std::size_t index, Json&& value) { values[index] = std::move(value); });
        EXPECT_EQ(members, c.members);
        // Streaming and full parsing must agree on which texts form an object.
        EXPECT_EQ(parseJson(c.text).has_value() && parseJson(c.text)->is_object(), c.members.has_value());
        if (members) {
            EXPECT_EQ(values[0], c.a);
            EXPECT_EQ(values[1], c.b);
        }
    }
}

// Records read one after another must each hold what the array's object holds, none may leak its
// members into the next, and a text parseJson refuses gives no records at all.
TEST(JsonTest, RecordsReadWithoutTheArrayMatchTheArray) {
    constexpr std::string_view keys[] = {"a", "b"};
    struct Case {
        std::string text;
        std::optional<std::size_t> elements;
        std::vector<std::pair<Json, Json>> records;
    };
    // Only object elements end a record: 7 and the inner array are counted as elements but give
    // none, {} gives a record of two nulls, and a's array is taken whole with its nested b
    // ignored.
    const Case cases[] = {
        {R"([{"a": 1, "b": "two"}, {"b": 3, "c": {"a": 4}}])", 2, {{1, "two"}, {nullptr, 3}}},
        {R"([7, {"a": [1, {"b": 2}]}, [{"a": 5}], {}])", 4, {{Json::array(), nullptr}, {nullptr, nullptr}}},
        {R"([{"a": 1, "a": 2}])", 1, {{2, nullptr}}},
        {"[]", 0, {}},
        {R"({"a": 1})", std::nullopt, {}},
        {R"([{"a": 1}, {"a": )", std::nullopt, {}},
        {"", std::nullopt, {}},
        {"[" + nestedArrays(maximumJsonDepth) + "]", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::pair<Json, Json> values;
        std::vector<std::pair<Json, Json>> records;
        const auto elements = readJsonRecords(
            c.text, keys,
            [&](std::size_t index, Json&& value) {
                (index == 0 ? values.first : values.second) = std::move(value);
            },
            [&] { records.push_back(std::exchange(values, {})); });
        EXPECT_EQ(elements, c.elements);
        EXPECT_EQ(parseJson(c.text).has_value() && parseJson(c.text)->is_array(), c.elements.has_value());
        if (elements) {
            EXPECT_EQ(records, c.records);
        }
    }
}

TEST(JsonTest, NumbersBeyondTheRangeOfLongLongReadAsAnotherKind) {
    Json record = *parseJson(R"({"huge": 1e300, "tiny": -1e300, "twoTo63": 9223372036854775808,
        "unsigned": 18446744073709551615, "largest": 9223372036854775807, "smallest": -9223372036854775808,
        "smallestReal": -9223372036854775808.0, "longText": "99999999999999999999", "fraction": -2.7})");
    // Values beyond long long, whether real like 1e300 or integral like 2^63 and the unsigned
    // maximum, read as 0 rather than clamped or wrapped, as does a digit string too long to fit.
    // Both ends of the range, the minimum even when written as a real, read exactly, and -2.7
    // truncates toward zero to -2.
    const std::pair<const char*, long long> cases[] = {
        {"huge", 0},
        {"tiny", 0},
        {"twoTo63", 0},
        {"unsigned", 0},
        {"largest", std::numeric_limits<long long>::max()},
        {"smallest", std::numeric_limits<long long>::min()},
        {"smallestReal", std::numeric_limits<long long>::min()},
        {"longText", 0},
        {"fraction", -2},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(jsonInteger(jsonMember(record, key)), expected) << key;
    }
}

TEST(JsonTest, DatesOutsideTheCalendarsRangeAreRefused) {
    // An accepted value comes back unchanged as the interval since 1970; 1e20, -1e15 and the
    // unsigned maximum fall outside the calendar and are refused, and so are a numeric string and
    // null.
    const std::pair<Json, std::optional<double>> cases[] = {
        {Json(0), 0.0},
        {Json(-1e12), -1e12},
        {Json(1.5e9), 1.5e9},
        {Json(1e20), std::nullopt},
        {Json(-1e15), std::nullopt},
        {Json(18446744073709551615ULL), std::nullopt},
        {Json("1500000000"), std::nullopt},
        {Json(), std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.dump());
        auto date = jsonDate(value);
        ASSERT_EQ(date.has_value(), expected.has_value());
        if (date) {
            EXPECT_EQ(date->timeIntervalSince1970(), *expected);
        }
    }
}

} // namespace
} // namespace foundation
