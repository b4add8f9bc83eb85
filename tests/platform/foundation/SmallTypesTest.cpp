/*
 * Checks four small foundation helpers against fixed examples. It covers Base64 round trips and
 * rejected text, trimming of a chosen set of blanks, percent encoding with a set of kept
 * characters, and the shared clock in manual and shifted modes.
 */
#include "platform/foundation/Base64.h"
#include "platform/foundation/Blanks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PercentEncoding.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

// Each pair is checked both ways, encode then decode, so a vector proves the round trip as well as
// the output.
TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Base64::encode(bytes), text);
        EXPECT_EQ(Base64::decode(text), bytes);
    }
    // The rejected texts cover a length that is not a multiple of four, a character outside the
    // alphabet, too much padding, padding first, and data after padding; each must decode to a
    // value that tests false.
    for (const char* bad : {"Zg=", "Zm9v!A==", "Z===", "=Zm9", "Zg==Zg=="}) {
        EXPECT_FALSE(Base64::decode(bad)) << bad;
    }
}

// Blanks go from both ends only and a text of blanks alone is empty; a narrower set of blanks
// leaves the others where they are.
TEST(BlanksTest, TrimsTheGivenBlanksFromBothEndsOnly) {
    EXPECT_EQ(Blanks::trimmed("  Yes  "), "Yes");
    // With no second argument, tab, newline, vertical tab, form feed, carriage return and space
    // all count as blanks.
    EXPECT_EQ(Blanks::trimmed("\t\n\v\f\r Two  words \r\n"), "Two  words");
    EXPECT_EQ(Blanks::trimmed(" \t\r\n "), "");
    EXPECT_EQ(Blanks::trimmed(""), "");
    EXPECT_EQ(Blanks::trimmed("x"), "x");
    EXPECT_EQ(Blanks::trimmed("\v[1]\f", " \t\n\r"), "\v[1]\f");
    EXPECT_EQ(Blanks::trimmed(" \tMoon\n ", " \t"), "Moon\n");
}

// The keep argument names extra characters left unencoded: "/" survives in the third case only
// because it is listed, while "?" and "#" are still encoded; "é" becomes two escapes, one per
// byte.
TEST(PercentEncodingTest, EncodesWhatAnAddressCannotHoldAndDecodesItBack) {
    const struct {
        std::string text;
        std::string keep;
        std::string encoded;
    } cases[] = {
        {"deck.orchard", "", "deck.orchard"},
        {"a b&c=d/é", "", "a%20b%26c%3Dd%2F%C3%A9"},
        {"/decks/My Deck/guide?#.html", "/", "/decks/My%20Deck/guide%3F%23.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PercentEncoding::encode(c.text, c.keep), c.encoded);
        EXPECT_EQ(PercentEncoding::decode(c.encoded), c.text);
    }
    // Bad escapes are a lone "%", a single digit, non-hex digits, and an escape cut short at the
    // end.
    for (const char* bad : {"%", "%4", "%zz", "a%2"}) {
        EXPECT_FALSE(PercentEncoding::decode(bad)) << bad;
    }
}

TEST(ClockTest, ManualAndShiftedClocks) {
    Clock& clock = Clock::shared();
    // A manual clock stands still at the given date, and advance moves it by any amount, negative
    // or fractional: 1000 - 250.5 gives 749.5.
    clock.useManual(Date(1000));
    EXPECT_TRUE(clock.isManual());
    EXPECT_EQ(Date::now(), Date(1000));
    clock.advance(-250.5);
    EXPECT_EQ(Date::now(), Date(749.5));

    // setNow leaves manual mode and shifts the running clock, so now starts at the given date and
    // keeps moving; the 60-unit window allows for time passing during the test.
    clock.setNow(Date(2000000000));
    EXPECT_FALSE(clock.isManual());
    Date first = Date::now();
    EXPECT_GE(first, Date(2000000000));
    EXPECT_LT(first, Date(2000000060));
    // On a shifted clock, advance adds to the shift, so now lands at least 86400 past the first
    // reading.
    clock.advance(86400);
    EXPECT_GE(Date::now(), first.addingTimeInterval(86400));
}

} // namespace
} // namespace foundation
