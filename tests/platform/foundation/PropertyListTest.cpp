/*
 * Tests for the property-list reader, which turns XML into dictionaries of strings or arrays of
 * such dictionaries. It returns nothing for malformed input. `describe` renders a result as
 * bracketed `key=value` pairs, or "none" for an empty optional. A table of cases then pins down
 * what is accepted, what is skipped and what is rejected. Further tests cover nesting depth,
 * arrays, and files that cannot be read.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

// Pairs come out in the dictionary's order, which the expectations show to be sorted by key, so
// "Body" comes before "Title".
std::string describe(const std::optional<PropertyList::StringDictionary>& dictionary) {
    if (!dictionary) {
        return "none";
    }
    std::string text;
    for (const auto& [key, value] : *dictionary) {
        text += "[" + key + "=" + value + "]";
    }
    return text;
}

TEST(PropertyListTest, ReadsDictionariesOfStrings) {
    // Pairs a readable case name, the XML text, and the expected `describe` output.
    struct Case {
        const char* name;
        std::string_view xml;
        const char* expected;
    };
    // The first cases show what a valid document may contain: a declaration, a doctype, comments,
    // and text running over several lines. Values that are not strings are dropped silently, while
    // any structural error rejects the whole document.
    const Case cases[] = {
        {"full document",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist SYSTEM "PropertyList.dtd">
<plist version="1.0">
<!-- a guide -->
<dict>
    <key>Title</key>
    <string>Welcome</string>
    <key>Body</key>
    <string>Line one
Line two</string>
</dict>
</plist>
)",
         "[Body=Line one\nLine two][Title=Welcome]"},
        {"bare dictionary", "<dict><key>A</key><string>1</string></dict>", "[A=1]"},
        {"empty string forms", "<dict><key>A</key><string/><key>B</key><string></string></dict>", "[A=][B=]"},
        {"entities and CDATA",
         "<dict><key>T</key><string>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#233;&#x2192;"
         "<![CDATA[<raw & text>]]></string></dict>",
         "[T=a <b> & \"c\" 'd' \xC3\xA9\xE2\x86\x92<raw & text>]"},
        {"values of other kinds are left out",
         "<dict><key>On</key><true/><key>N</key><integer>3</integer><key>L</key><array><string>x</string>"
         "</array><key>D</key><dict><key>in</key><string>y</string></dict><key>S</key><string>z</string></"
         "dict>",
         "[S=z]"},
        {"later duplicate key wins",
         "<dict><key>A</key><string>1</string><key>A</key><string>2</string></dict>", "[A=2]"},
        {"empty dictionary", "<plist><dict/></plist>", ""},
        {"root is not a dictionary", "<plist><array><string>x</string></array></plist>", "none"},
        {"key without value", "<dict><key>A</key></dict>", "none"},
        {"value where a key belongs", "<dict><string>A</string><string>1</string></dict>", "none"},
        {"unclosed element", "<dict><key>A</key><string>1</dict>", "none"},
        {"mismatched end tag", "<dict><key>A</key><string>1</strong></dict>", "none"},
        {"unknown entity", "<dict><key>A</key><string>&nbsp;</string></dict>", "none"},
        {"entity out of range", "<dict><key>A</key><string>&#xD800;</string></dict>", "none"},
        {"text after the root", "<dict></dict>trailing", "none"},
        {"empty text", "", "none"},
        {"unterminated comment", "<!--", "none"},
        {"unterminated comment after a zero byte", std::string_view("\0<!--", 5), "none"},
        {"unterminated declaration", "<?xml version=\"1.0\"", "none"},
        {"unterminated doctype", "<!DOCTYPE plist", "none"},
        {"unterminated comment after the root", "<dict></dict><!-- trailing", "none"},
    };
    // `SCOPED_TRACE` labels each failure with the case name, so one loop can cover every entry.
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(describe(PropertyList::dictionaryOfStrings(item.xml)), item.expected);
    }
}

TEST(PropertyListTest, NestingIsBoundedWithoutExhaustingTheStack) {
    // Builds a dictionary whose first value is that many nested arrays, followed by a plain string
    // entry that survives only if the nesting is accepted.
    auto nested = [](int arrays) {
        std::string xml = "<dict><key>A</key>";
        for (int i = 0; i < arrays; ++i) {
            xml += "<array>";
        }
        for (int i = 0; i < arrays; ++i) {
            xml += "</array>";
        }
        return xml + "<key>S</key><string>z</string></dict>";
    };
    // With the dictionary, 63 arrays fit within the depth limit and 64 do not.
    EXPECT_EQ(describe(PropertyList::dictionaryOfStrings(nested(63))), "[S=z]");
    EXPECT_EQ(describe(PropertyList::dictionaryOfStrings(nested(64))), "none");
    // 300000 levels would overflow the stack if each level recursed; the reader must instead stop
    // at the limit and reject the document.
    EXPECT_EQ(describe(PropertyList::dictionaryOfStrings(nested(300000))), "none");
}

// Lists of entries (the tarot tips): dictionaries in an array, other items skipped.
TEST(PropertyListTest, ReadsArraysOfStringDictionaries) {
    // In the array, the stray string is skipped. The integer in the second dictionary is dropped,
    // leaving two entries with only their string values.
    const auto entries = PropertyList::arrayOfStringDictionaries(
        "<plist><array><dict><key>Title</key><string>A &amp; B</string></dict><string>stray</string>"
        "<dict><key>Filename</key><string>tip</string><key>Count</key><integer>2</integer></dict></array></"
        "plist>");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ(describe((*entries)[0]), "[Title=A & B]");
    EXPECT_EQ(describe((*entries)[1]), "[Filename=tip]");
    // A root that is a dictionary instead of an array gives nothing.
    EXPECT_FALSE(PropertyList::arrayOfStringDictionaries("<plist><dict></dict></plist>"));
    EXPECT_FALSE(PropertyList::readArrayOfStringDictionaries("/nonexistent/folder/Tips.plist"));
}

TEST(PropertyListTest, MissingFileReadsAsNothing) {
    // A file that cannot be read gives an empty optional, the same as malformed content.
    EXPECT_FALSE(PropertyList::readDictionaryOfStrings("/nonexistent/folder/Guide.plist"));
}

} // namespace
} // namespace foundation
