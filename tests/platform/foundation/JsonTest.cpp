#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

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
    EXPECT_FALSE(parseJson(""));
    EXPECT_FALSE(parseJson("{"));
    EXPECT_FALSE(parseJson("{} trailing"));
    EXPECT_FALSE(parseJson("\xff"));
    EXPECT_TRUE(parseJson("[]")->is_array());
    EXPECT_EQ(dumpJson(Json("bad \xff byte")), "\"bad \xEF\xBF\xBD byte\"");
}

} // namespace
} // namespace foundation
