/*
 * Checks DateFormatter's patterns, English styles and parsing against one fixed Monday. Formatters
 * given an explicit zone use UTC. A formatter made without a zone follows the process zone set by
 * ScopedTimeZone at each call, as the last test shows by changing the zone under a formatter that
 * already exists.
 */
#include "platform/foundation/DateFormatter.h"

#include "FoundationTestSupport.h"
#include "platform/foundation/Calendar.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

using testing::ScopedTimeZone;

// Monday 14 December 2026, 13:07:05 UTC.
const Date monday(1797253625);

TEST(DateFormatterTest, FormatsEveryPatternTheAppUses) {
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // Single letters print without padding and doubled ones pad to two digits; quoted text is
    // literal, with '' standing for an apostrophe; yy gives the last two digits of the year, and G
    // gives the era.
    const Case cases[] = {
        {"yyyy-MM-dd", "2026-12-14"},
        {"yyyy-MM-dd HH:mm:ss", "2026-12-14 13:07:05"},
        {"dd-MM-yyyy", "14-12-2026"},
        {"MMMM yyyy", "December 2026"},
        {"hh:mm a", "01:07 PM"},
        {"MMM d, yyyy", "Dec 14, 2026"},
        {"EEEE", "Monday"},
        {"EEE", "Mon"},
        {"MMMM", "December"},
        {"d", "14"},
        {"HH:mm", "13:07"},
        {"h 'o''clock' a, yy G", "1 o'clock PM, 26 AD"},
        {"M/d H:m:s", "12/14 13:7:5"},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(DateFormatter(item.pattern, TimeZone::utc()).stringFromDate(monday), item.expected)
            << item.pattern;
    }
}

TEST(DateFormatterTest, TwelveHourClockAroundMidnightAndNoon) {
    DateFormatter formatter("hh:mm a", TimeZone::utc());
    // In the twelve-hour clock, hour 0 shows as 12 AM and hour 12 as 12 PM; parsing accepts a
    // lowercase pm but rejects hour 13 for hh.
    EXPECT_EQ(formatter.stringFromDate(Date(0)), "12:00 AM");
    EXPECT_EQ(formatter.stringFromDate(Date(12 * 3600)), "12:00 PM");
    EXPECT_EQ(formatter.stringFromDate(Date(23 * 3600 + 59 * 60)), "11:59 PM");
    EXPECT_EQ(formatter.dateFromString("12:30 AM"), Date(30 * 60));
    EXPECT_EQ(formatter.dateFromString("12:30 pm"), Date(12 * 3600 + 30 * 60));
    EXPECT_EQ(formatter.dateFromString("13:30 PM"), std::nullopt);
}

TEST(DateFormatterTest, StylesInEnglish) {
    struct Case {
        DateStyle date;
        DateStyle time;
        const char* expected;
    };
    const Case cases[] = {
        {DateStyle::Short, DateStyle::None, "12/14/26"},
        {DateStyle::Medium, DateStyle::None, "Dec 14, 2026"},
        {DateStyle::Long, DateStyle::None, "December 14, 2026"},
        {DateStyle::Full, DateStyle::None, "Monday, December 14, 2026"},
        {DateStyle::None, DateStyle::Short, "1:07 PM"},
        {DateStyle::None, DateStyle::Medium, "1:07:05 PM"},
        {DateStyle::Medium, DateStyle::Short, "Dec 14, 2026, 1:07 PM"},
        {DateStyle::Long, DateStyle::Long, "December 14, 2026 at 1:07:05 PM GMT"},
    };
    ScopedTimeZone zone("Europe/London");
    for (const Case& item : cases) {
        // London is on GMT in December, so the styled times match UTC, 13:07:05.
        EXPECT_EQ(DateFormatter::withStyles(item.date, item.time).stringFromDate(monday), item.expected);
    }
    ScopedTimeZone newYork("America/New_York");
    // New York in December is five hours behind, so 13:07:05 UTC reads 8:07:05 AM, with the full
    // zone name.
    EXPECT_EQ(DateFormatter::withStyles(DateStyle::None, DateStyle::Full).stringFromDate(monday),
              "8:07:05 AM Eastern Standard Time");
}

TEST(DateFormatterTest, ParsesWholeTextsOnly) {
    struct Case {
        const char* pattern;
        const char* text;
        std::optional<double> expected;
    };
    // Expected values are seconds since 1970 in UTC. 1797206400 is the Monday's midnight,
    // 1797253625 − 47225, where 47225 seconds is 13:07:05. Surrounding spaces are allowed, but
    // trailing text is not. Impossible dates such as 29 February 2017 or 31 April fail instead of
    // rolling over. Numeric fields accept one digit, month names match regardless of case and by
    // abbreviation, and fixed-width fields parse without separators.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2026-12-14 13:07:05", 1797253625},
        {"yyyy-MM-dd", "2026-12-14", 1797206400},
        {"yyyy-MM-dd", " 2026-12-14 ", 1797206400},
        {"dd-MM-yyyy", "29-02-2016", 1456704000},
        {"dd-MM-yyyy", "29-02-2017", std::nullopt},
        {"dd-MM-yyyy", "31-04-2016", std::nullopt},
        {"dd-MM-yyyy", "1-2-2016", 1454284800},
        {"yyyy-MM-dd", "2026-12-14x", std::nullopt},
        {"yyyy-MM-dd", "2026-13-01", std::nullopt},
        {"yyyy-MM-dd", "2026/12/14", std::nullopt},
        {"yyyy-MM-dd", "", std::nullopt},
        {"yyyy-MM-dd HH:mm:ss", "2026-12-14 24:00:00", std::nullopt},
        {"yyyy-MM-dd HH:mm:ss", "2026-12-14 23:60:00", std::nullopt},
        {"MMMM yyyy", "December 2026", 1796083200},
        {"MMMM yyyy", "december 2026", 1796083200},
        {"MMMM yyyy", "Dec 2026", 1796083200},
        {"MMMM yyyy", "Decembre 2026", std::nullopt},
        {"EEEE, MMMM d, y", "Monday, December 14, 2026", 1797206400},
        {"yyyyMMdd", "20261214", 1797206400},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.pattern) + " <- '" + item.text + "'");
        auto parsed = DateFormatter(item.pattern, TimeZone::utc()).dateFromString(item.text);
        // Presence is asserted first, so a missing result stops the case before its value is read.
        ASSERT_EQ(parsed.has_value(), item.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->timeIntervalSince1970(), *item.expected);
        }
    }
}

TEST(DateFormatterTest, ParsesInTheLocalZoneAndRoundTrips) {
    ScopedTimeZone zone("Europe/London");
    DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    // Summer time: 12:00 BST is 11:00 UTC.
    EXPECT_EQ(formatter.dateFromString("2020-07-01 12:00:00"), Date(1593601200));
    // A wall time in the spring gap lands after it.
    auto gap = formatter.dateFromString("2020-03-29 01:30:00");
    ASSERT_TRUE(gap);
    EXPECT_EQ(formatter.stringFromDate(*gap), "2020-03-29 02:30:00");
    // Formatting, parsing and formatting again must give back the same text for each moment.
    for (double seconds : {0.0, 1585443600.0, 1603587600.0, 1797253625.0}) {
        std::string text = formatter.stringFromDate(Date(seconds));
        EXPECT_EQ(formatter.stringFromDate(*formatter.dateFromString(text)), text);
    }
}

TEST(DateFormatterTest, AFormatterKeptAcrossAZoneChangeFollowsTheNewZone) {
    ScopedTimeZone london("Europe/London");
    // The const formatter is made in London but takes the zone in force at each call: inside the
    // Tokyo scope, 11:00 UTC reads 20:00 and parses back, and after that scope London's 12:00
    // returns.
    const DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(formatter.stringFromDate(Date(1593601200)), "2020-07-01 12:00:00");
    {
        ScopedTimeZone tokyo("Asia/Tokyo");
        EXPECT_EQ(formatter.stringFromDate(Date(1593601200)), "2020-07-01 20:00:00");
        EXPECT_EQ(formatter.dateFromString("2020-07-01 20:00:00"), Date(1593601200));
    }
    EXPECT_EQ(formatter.stringFromDate(Date(1593601200)), "2020-07-01 12:00:00");
}

} // namespace
} // namespace foundation
