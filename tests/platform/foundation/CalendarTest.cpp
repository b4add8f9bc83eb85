/*
 * Checks the foundation Calendar and TimeZone against fixed moments. It covers converting seconds
 * to components and back, rolling over out-of-range fields, the era boundary, wall times around
 * daylight-saving changes, day and month arithmetic, and "today" as judged by the shared Clock.
 * Zone-dependent cases run inside a ScopedTimeZone, with the calendar built inside that scope so
 * it reads the zone set for it.
 */
#include "platform/foundation/Calendar.h"

#include "FoundationTestSupport.h"
#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

using testing::ScopedTimeZone;

// Builds components in era 1 with the trailing field left 0; expectFields ignores both, so era and
// weekday are checked on their own where they matter.
DateComponents at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return DateComponents{1, year, month, day, hour, minute, second, 0};
}

// Compares only year through second, leaving era and weekday out.
void expectFields(const DateComponents& actual, const DateComponents& expected) {
    EXPECT_EQ(actual.year, expected.year);
    EXPECT_EQ(actual.month, expected.month);
    EXPECT_EQ(actual.day, expected.day);
    EXPECT_EQ(actual.hour, expected.hour);
    EXPECT_EQ(actual.minute, expected.minute);
    EXPECT_EQ(actual.second, expected.second);
}

TEST(CalendarTest, ComponentsOfKnownMomentsInUtc) {
    struct Case {
        double seconds;
        DateComponents expected;
        int weekday;
    };
    // weekday counts Sunday as 1, so Thursday 1 January 1970 is 5 and a Monday is 2.
    const Case cases[] = {
        {0, at(1970, 1, 1), 5},                       // a Thursday
        {951782400, at(2000, 2, 29), 3},              // leap day of a year divisible by 400
        {1456790399, at(2016, 2, 29, 23, 59, 59), 2}, // last second of a leap day
        {-1, at(1969, 12, 31, 23, 59, 59), 4},        // before 1970
        {1797253620, at(2026, 12, 14, 13, 7), 2},     // a Monday
        {4107542400, at(2100, 3, 1), 2},              // 2100 is not a leap year
    };
    Calendar calendar(TimeZone::utc());
    for (const Case& item : cases) {
        SCOPED_TRACE(item.seconds);
        DateComponents parts = calendar.components(Date(item.seconds));
        expectFields(parts, item.expected);
        EXPECT_EQ(parts.weekday, item.weekday);
        EXPECT_EQ(parts.era, 1);
        // dateFromComponents must invert components exactly, including the negative second before
        // 1970.
        EXPECT_EQ(calendar.dateFromComponents(parts), Date(item.seconds));
    }
}

TEST(CalendarTest, OutOfRangeFieldsRollOver) {
    struct Case {
        const char* what;
        DateComponents given;
        DateComponents expected;
    };
    // Fields overflow into the next larger unit instead of clamping: month -13 of 2020 is fourteen
    // months before January 2020, that is November 2018, and day 400 of leap-year 2020 is 34 days
    // past its 366, that is February 3, 2021. Months are normalised before days, so day 31 of
    // month 14 becomes 31 February 2022, which spills three days past the 28th into March.
    const Case cases[] = {
        {"month 13", at(2020, 13, 5), at(2021, 1, 5)},
        {"month 0", at(2020, 0, 5), at(2019, 12, 5)},
        {"month -13", at(2020, -13, 1), at(2018, 11, 1)},
        {"30 February in a leap year", at(2016, 2, 30), at(2016, 3, 1)},
        {"30 February otherwise", at(2017, 2, 30), at(2017, 3, 2)},
        {"29 February of a common year", at(2017, 2, 29), at(2017, 3, 1)},
        {"day 0", at(2021, 3, 0), at(2021, 2, 28)},
        {"negative day", at(2021, 1, -1), at(2020, 12, 30)},
        {"day 400", at(2020, 1, 400), at(2021, 2, 3)},
        {"hour 24", at(2020, 12, 31, 24), at(2021, 1, 1)},
        {"hour 49", at(2020, 1, 1, 49, 30), at(2020, 1, 3, 1, 30)},
        {"negative minute", at(2020, 1, 1, 0, -1), at(2019, 12, 31, 23, 59)},
        {"second 3600", at(2020, 1, 1, 0, 0, 3600), at(2020, 1, 1, 1)},
        {"31 December plus two months", at(2021, 14, 31), at(2022, 3, 3)},
    };
    Calendar calendar(TimeZone::utc());
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        // Each given set goes through dateFromComponents and back, so the expected components are
        // the normalised reading.
        expectFields(calendar.components(calendar.dateFromComponents(item.given)), item.expected);
    }
}

TEST(CalendarTest, BeforeChristEraCountsBackwards) {
    Calendar calendar(TimeZone::utc());
    // Era 0, year 1, 31 December is the last day before Christ; one day later is era 1, year 1, 1
    // January, with no year zero between them.
    DateComponents lastBcDay{0, 1, 12, 31, 0, 0, 0, 0};
    DateComponents next =
        calendar.components(calendar.dateFromComponents(lastBcDay).addingTimeInterval(86400));
    EXPECT_EQ(next.era, 1);
    expectFields(next, at(1, 1, 1));
    DateComponents back = calendar.components(calendar.dateFromComponents(lastBcDay));
    EXPECT_EQ(back.era, 0);
    // Reading the BC day back keeps era 0 and year 1.
    EXPECT_EQ(back.year, 1);
}

// The common form of the daylight-saving cases below.
struct DaylightSavingCase {
    const char* zone;
    DateComponents wall;
    DateComponents shown; // what the moment built from `wall` reads as
    int offsetHours;      // the zone's offset at that moment
};

TEST(CalendarTest, LocalWallTimesAroundDaylightSavingChanges) {
    // A wall time that does not exist moves forward by the jump: 01:30 becomes 02:30 in London,
    // and 02:15 becomes 03:15 in New York. A repeated wall time resolves to its earlier,
    // summer-time moment, as the offsets show.
    const DaylightSavingCase cases[] = {
        // London springs forward at 01:00 GMT on 29 March 2020: 01:30 does not exist.
        {"Europe/London", at(2020, 3, 29, 0, 30), at(2020, 3, 29, 0, 30), 0},
        {"Europe/London", at(2020, 3, 29, 1, 30), at(2020, 3, 29, 2, 30), 1},
        {"Europe/London", at(2020, 3, 29, 2, 30), at(2020, 3, 29, 2, 30), 1},
        // London falls back on 25 October 2020: 01:30 happens twice; the first one is taken.
        {"Europe/London", at(2020, 10, 25, 1, 30), at(2020, 10, 25, 1, 30), 1},
        {"Europe/London", at(2020, 10, 25, 2, 30), at(2020, 10, 25, 2, 30), 0},
        // New York springs forward at 02:00 on 8 March 2020 and falls back on 1 November 2020.
        {"America/New_York", at(2020, 3, 8, 2, 15), at(2020, 3, 8, 3, 15), -4},
        {"America/New_York", at(2020, 3, 8, 1, 59), at(2020, 3, 8, 1, 59), -5},
        {"America/New_York", at(2020, 11, 1, 1, 30), at(2020, 11, 1, 1, 30), -4},
        {"America/New_York", at(2020, 11, 1, 2, 0), at(2020, 11, 1, 2, 0), -5},
    };
    for (const DaylightSavingCase& item : cases) {
        SCOPED_TRACE(std::string(item.zone) + " hour " + std::to_string(item.wall.hour));
        // The zone lasts until the end of the loop body, and the calendar is made inside it so
        // that it reads that zone.
        ScopedTimeZone zone(item.zone);
        Calendar calendar = Calendar::current();
        Date date = calendar.dateFromComponents(item.wall);
        expectFields(calendar.components(date), item.shown);
        // Offsets are compared in seconds: 3600 for London in summer and -18000 for New York in
        // winter.
        EXPECT_EQ(calendar.timeZone().secondsFromGMT(date), item.offsetHours * 3600);
    }
}

TEST(CalendarTest, DayArithmeticKeepsWallClockAcrossDaylightSaving) {
    for (const char* zoneName : {"Europe/London", "America/New_York"}) {
        SCOPED_TRACE(zoneName);
        ScopedTimeZone zone(zoneName);
        Calendar calendar = Calendar::gregorian();
        Date beforeSpring = calendar.dateFromComponents(at(2020, 3, 7, 12, 15, 30));
        // These are calendar days, not 86400-second steps: 7 March to 6 April 2020 spans the
        // spring change in both zones, so the wall clock stays at 12:15:30 while only 30 × 86400 −
        // 3600 seconds pass.
        Date afterSpring = calendar.dateByAddingDays(beforeSpring, 30);
        expectFields(calendar.components(afterSpring), at(2020, 4, 6, 12, 15, 30));
        EXPECT_EQ(afterSpring.timeIntervalSince(beforeSpring), 30 * 86400 - 3600);
        // Subtracting the same 30 days returns exactly to the starting wall time.
        expectFields(calendar.components(calendar.dateByAddingDays(afterSpring, -30)),
                     at(2020, 3, 7, 12, 15, 30));

        // 1 November 2020 is New York's fall-back day, 25 hours long there; startOfDay still gives
        // its midnight, and the next day's start falls on a different day.
        Date autumnDay = calendar.dateFromComponents(at(2020, 11, 1, 18));
        Date autumnStart = calendar.startOfDay(autumnDay);
        expectFields(calendar.components(autumnStart), at(2020, 11, 1));
        Date nextStart = calendar.startOfDay(calendar.dateByAddingDays(autumnDay, 1));
        EXPECT_TRUE(calendar.isSameDay(autumnStart, autumnDay));
        EXPECT_FALSE(calendar.isSameDay(autumnStart, nextStart));
    }
}

TEST(CalendarTest, AddingMonthsClampsToTheEndOfShortMonths) {
    Calendar calendar(TimeZone::utc());
    struct Case {
        DateComponents from;
        int months;
        DateComponents expected;
    };
    // Adding months keeps the day unless the target month is shorter, in which case it clamps to
    // that month's last day: 31 January goes to 28 February 2021 or 29 February 2020, with the
    // hour kept. dateFromComponents rolls over instead.
    const Case cases[] = {
        {at(2021, 1, 31, 9), 1, at(2021, 2, 28, 9)}, {at(2020, 1, 31, 9), 1, at(2020, 2, 29, 9)},
        {at(2020, 12, 15), 1, at(2021, 1, 15)},      {at(2020, 3, 31), -1, at(2020, 2, 29)},
        {at(2020, 5, 10), -17, at(2018, 12, 10)},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.months);
        Date result = calendar.dateByAddingMonths(calendar.dateFromComponents(item.from), item.months);
        expectFields(calendar.components(result), item.expected);
    }
}

TEST(CalendarTest, TodayFollowsTheClock) {
    ScopedTimeZone zone("Europe/London");
    Calendar calendar = Calendar::current();
    // isDateInToday reads the shared Clock, here set by hand to 23:30 on 30 June, London time.
    Clock::shared().useManual(calendar.dateFromComponents(at(2021, 6, 30, 23, 30)));
    EXPECT_TRUE(calendar.isDateInToday(calendar.dateFromComponents(at(2021, 6, 30, 0, 0))));
    EXPECT_FALSE(calendar.isDateInToday(calendar.dateFromComponents(at(2021, 7, 1, 0, 0))));
    // An hour later it is 00:30 on 1 July, so 1 July becomes today.
    Clock::shared().advance(3600);
    EXPECT_TRUE(calendar.isDateInToday(calendar.dateFromComponents(at(2021, 7, 1, 0, 0))));
}

TEST(TimeZoneTest, LocalZoneNameAndOffsetsComeFromTz) {
    ScopedTimeZone zone("America/New_York");
    TimeZone local = TimeZone::local();
    EXPECT_EQ(local.name(), "America/New_York");
    // The July moment falls in New York's summer time, four hours behind GMT and abbreviated EDT.
    EXPECT_EQ(local.secondsFromGMT(Date(1593561600)), -4 * 3600); // July
    EXPECT_EQ(local.abbreviation(Date(1593561600)), "EDT");
    EXPECT_TRUE(local.isDaylightSavingTime(Date(1593561600)));
    EXPECT_EQ(local.secondsFromGMT(Date(1577836800)), -5 * 3600); // January
    EXPECT_EQ(TimeZone::utc().secondsFromGMT(Date(1593561600)), 0);
    // 5400 seconds is an hour and a half, and a fixed offset is named GMT+01:30 whatever the date.
    EXPECT_EQ(TimeZone::forSecondsFromGMT(5400).abbreviation(Date()), "GMT+01:30");
}

} // namespace
} // namespace foundation
