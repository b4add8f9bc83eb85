/*
 * Tests NameText's preparation of names. upperCased turns UTF-8 into capitals, keeping ASCII
 * punctuation and digits, expanding characters whose capital is several letters, and writing
 * NameText::unvalued once for each character with no letter, including each invalid byte. trimmed
 * removes white space at the ends only. splitAtBlanks cuts at every single blank.
 */
#include "numerology/NameText.h"
#include "tests/CaseName.h"

#include <gtest/gtest.h>

namespace {

// Expected strings are built from this marker, so the cases hold whatever value it has.
constexpr char u = NameText::unvalued;

struct UpperCaseCase {
    const char* name;
    std::string expected;
};

class NameTextUpperCase : public testing::TestWithParam<UpperCaseCase> {};

TEST_P(NameTextUpperCase, KeepsOnlyCapitalsAToZAsLetters) {
    // Whole strings are compared, so the number of units matters as much as the letters.
    EXPECT_EQ(NameText::upperCased(GetParam().name), GetParam().expected);
}

void PrintTo(const UpperCaseCase& c, std::ostream* out) {
    *out << std::string(c.name);
}

// Some byte escapes are split into two adjacent literals because a following a–f would otherwise
// be read as more hex digits of the escape.
INSTANTIATE_TEST_SUITE_P(
    Names, NameTextUpperCase,
    testing::Values(UpperCaseCase{"may", "MAY"}, UpperCaseCase{"O'Neil-2", "O'NEIL-2"}, UpperCaseCase{"", ""},
                    // Accented letters and other scripts have no value but stay one unit each.
                    UpperCaseCase{"\xC3\xA9lodie", std::string(1, u) + "LODIE"},
                    UpperCaseCase{"\xC3\x89", std::string(1, u)},
                    UpperCaseCase{"\xD0\xB0\xE4\xB8\xAD", std::string(2, u)},
                    UpperCaseCase{"\xF0\x9F\x98\x80x", std::string(1, u) + "X"},
                    // Characters whose capital form is two or more letters.
                    UpperCaseCase{"stra\xC3\x9F"
                                  "e",
                                  "STRASSE"},
                    UpperCaseCase{"\xEF\xAC\x81n", "FIN"}, UpperCaseCase{"\xEF\xAC\x83", "FFI"},
                    UpperCaseCase{"\xEF\xAC\x84", "FFL"}, UpperCaseCase{"\xEF\xAC\x86", "ST"},
                    UpperCaseCase{"\xC4\xB1", "I"}, UpperCaseCase{"\xC5\xBF", "S"},
                    UpperCaseCase{"\xC5\x89", std::string(1, u) + "N"},
                    UpperCaseCase{"\xC7\xB0", "J" + std::string(1, u)},
                    UpperCaseCase{"\xE1\xBA\x9A", "A" + std::string(1, u)},
                    // Invalid UTF-8 is read as unvalued units, never as letters.
                    UpperCaseCase{"a\xFF"
                                  "b\xC3",
                                  "A" + std::string(1, u) + "B" + std::string(1, u)}),
    test_support::namedByPrinting());

TEST(NameText, TrimsWhiteSpaceOfEveryKindAtBothEndsOnly) {
    // Only the ends are trimmed: the inner blank of Ann May stays.
    EXPECT_EQ(NameText::trimmed("  Ann May \t\n"), "Ann May");
    // The non-ASCII white space in this case goes at both ends too. The literal is split so the A
    // is not read as a hex digit.
    EXPECT_EQ(NameText::trimmed("\xC2\xA0\xE3\x80\x80"
                                "Ann\xC2\xA0"),
              "Ann");
    EXPECT_EQ(NameText::trimmed(" \t "), "");
    EXPECT_EQ(NameText::trimmed(""), "");
}

TEST(NameText, SplitsAtEverySingleBlank) {
    // Blanks are neither merged nor dropped. Here n blanks give n+1 parts: a double blank leaves
    // an empty middle part, empty text gives one empty part, and a hyphen does not split.
    EXPECT_EQ(NameText::splitAtBlanks("ANN MAY"), (std::vector<std::string>{"ANN", "MAY"}));
    EXPECT_EQ(NameText::splitAtBlanks("ANN  MAY"), (std::vector<std::string>{"ANN", "", "MAY"}));
    EXPECT_EQ(NameText::splitAtBlanks(""), (std::vector<std::string>{""}));
    EXPECT_EQ(NameText::splitAtBlanks("ANN-MAY"), (std::vector<std::string>{"ANN-MAY"}));
}

} // namespace
