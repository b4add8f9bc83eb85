/*
 * Tests the lunar code in three layers: julianDayToCalendarDate on fixed Julian days, truePhase
 * against its own worked examples, and Moon built from seconds since 1970. Moon's startNewMoon,
 * fullMoon and endNewMoon must bracket the given instant. Those three dates are checked against
 * almanac times, at the exact boundary of a new moon, and over two centuries sampled every 2.9
 * days. Julian days are turned into Dates through Moon::dateFromJulianDay, so every comparison is
 * made in seconds since 1970.
 */
#include "NumerologyTestDates.h"
#include "numerology/Moon.h"
#include "tests/CaseName.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Seconds, the unit of timeIntervalSince1970, so every tolerance and offset below is in seconds.
constexpr double minute = 60.0;
constexpr double day = 86400.0;

// The method gives dynamical time from a mean phase with the main periodic terms: against published
// civil (UTC) times, rounded to the minute, it is off by the clock difference (about a minute in
// these years) plus its own error of a few minutes; 1 to 3 minutes in the cases below. Five
// minutes bounds both.
constexpr double accuracy = 5.0 * minute;

// Failure text for a sampled instant: its seconds since 1970, enough to rebuild the failing Date.
std::string describe(foundation::Date date) {
    return std::to_string(date.timeIntervalSince1970());
}

struct CalendarCase {
    double julianDay;
    int year, month, day;
};

TEST(MoonCalendar, JulianDaysGiveGregorianDates) {
    // Julian days ending in .5 are midnights. The cases include 2299160.5, the first Gregorian
    // day; 1900, a century without a leap day (2415020.5 + 59 days = 2415079.5 lands on March 1);
    // both sides of 29 February 2000; and 2460310.49, a hundredth of a day before the midnight
    // that opens 2024, which must still fall on 31 December 2023.
    const std::vector<CalendarCase> cases{
        {2415020.5, 1900, 1, 1}, {2451545.0, 2000, 1, 1},    {2299160.5, 1582, 10, 15},
        {2440587.5, 1970, 1, 1}, {2451603.5, 2000, 2, 29},   {2451604.5, 2000, 3, 1},
        {2460310.5, 2024, 1, 1}, {2460310.49, 2023, 12, 31}, {2415079.5, 1900, 3, 1},
        {2488069.5, 2100, 1, 1},
    };
    for (const CalendarCase& c : cases) {
        int year = 0, month = 0, dayOfMonth = 0;
        julianDayToCalendarDate(c.julianDay, year, month, dayOfMonth);
        // std::tie compares all three fields at once, and a failure prints the Julian day in fixed
        // notation.
        EXPECT_EQ(std::tie(year, month, dayOfMonth), std::tie(c.year, c.month, c.day))
            << std::fixed << c.julianDay;
    }
}

struct MoonPhaseCase {
    double k;
    double phase;
    foundation::Date expected;
};

TEST(MoonTruePhase, MatchesTheMethodsOwnExamplesToTheMinute) {
    // k counts lunations from the first case: k = 0 is the new moon of January 1900 and 1401 is
    // one lunation after 1400. Phase 0.0 selects the new moon and 0.5 the full moon between them.
    const std::vector<MoonPhaseCase> cases{
        {0, 0.0, utcDate(1900, 1, 1, 13, 50)},
        {1400, 0.0, utcDate(2013, 3, 11, 19, 54)},
        {1400, 0.5, utcDate(2013, 3, 27, 9, 30)},
        {1401, 0.0, utcDate(2013, 4, 10, 9, 39)},
    };
    for (const MoonPhaseCase& c : cases) {
        // truePhase returns a Julian day. It is compared to the expected minute within one minute,
        // tighter than the almanac tolerance.
        const foundation::Date found = Moon::dateFromJulianDay(truePhase(c.k, c.phase));
        EXPECT_NEAR(found.timeIntervalSince1970(), c.expected.timeIntervalSince1970(), minute)
            << c.k << " " << c.phase;
    }
}

TEST(MoonTruePhaseDeathTest, RefusesAnyOtherPhase) {
    // A quarter selector must abort the process, and the message prints k and phase with six
    // decimals.
    EXPECT_DEATH(truePhase(1400, 0.25),
                 "TRUEPHASE called with invalid phase selector. k=1400.000000 phase=0.250000");
}

enum class Phase { New, Full };

struct PublishedCase {
    Phase phase;
    foundation::Date published;
};

class MoonPublishedPhases : public testing::TestWithParam<PublishedCase> {};

// Almanac times (UTC) of new and full moons, eclipses among them.
TEST_P(MoonPublishedPhases, AreFoundWithinTheMethodsAccuracy) {
    // A full moon lies mid-lunation, so instants ten days before and after it should still fall in
    // its lunation.
    const PublishedCase c = GetParam();
    const double at = c.published.timeIntervalSince1970();
    if (c.phase == Phase::Full) {
        for (const double offset : {-10 * day, 0.0, 10 * day}) {
            EXPECT_NEAR(Moon(at + offset).fullMoon.timeIntervalSince1970(), at, accuracy) << offset;
        }
        return;
    }
    // Two days after a new moon the instant is in the lunation that moon starts. It is still there
    // 28 days later, because lunations run longer than 29.2 days. Two days before, the instant is
    // in the lunation that moon ends.
    EXPECT_NEAR(Moon(at + 2 * day).startNewMoon.timeIntervalSince1970(), at, accuracy);
    EXPECT_NEAR(Moon(at + 28 * day).startNewMoon.timeIntervalSince1970(), at, accuracy);
    EXPECT_NEAR(Moon(at - 2 * day).endNewMoon.timeIntervalSince1970(), at, accuracy);
}

// Prints a case as new or full when gtest reports a parameter.
void PrintTo(const PublishedCase& c, std::ostream* out) {
    *out << (c.phase == Phase::New ? "new" : "full");
}

const PublishedCase almanac[] = {
    {Phase::New, utcDate(2000, 1, 6, 18, 14)},    {Phase::Full, utcDate(2000, 1, 21, 4, 40)},
    {Phase::New, utcDate(2015, 3, 20, 9, 36)},    {Phase::Full, utcDate(2015, 9, 28, 2, 50)},
    {Phase::New, utcDate(2017, 8, 21, 18, 30)},   {Phase::Full, utcDate(2019, 1, 21, 5, 16)},
    {Phase::New, utcDate(2019, 7, 2, 19, 16)},    {Phase::New, utcDate(2020, 6, 21, 6, 41)},
    {Phase::Full, utcDate(2022, 11, 8, 11, 2)},   {Phase::New, utcDate(2023, 10, 14, 17, 55)},
    {Phase::Full, utcDate(2023, 8, 31, 1, 35)},   {Phase::New, utcDate(2024, 1, 11, 11, 57)},
    {Phase::Full, utcDate(2024, 1, 25, 17, 54)},  {Phase::New, utcDate(2024, 4, 8, 18, 21)},
    {Phase::Full, utcDate(2024, 10, 17, 11, 26)},
};

INSTANTIATE_TEST_SUITE_P(Almanac, MoonPublishedPhases, testing::ValuesIn(almanac),
                         test_support::namedByPrinting());

TEST(Moon, AnInstantInEarlyJanuaryFindsTheLunationBegunInDecember) {
    // 2 January 2015 lies between the new moons of 22 December and 20 January, so the lunation
    // found begins in the previous month and year.
    const Moon moon(utcDate(2015, 1, 2).timeIntervalSince1970());
    EXPECT_NEAR(moon.startNewMoon.timeIntervalSince1970(),
                utcDate(2014, 12, 22, 1, 36).timeIntervalSince1970(), accuracy);
    EXPECT_NEAR(moon.fullMoon.timeIntervalSince1970(), utcDate(2015, 1, 5, 4, 53).timeIntervalSince1970(),
                accuracy);
    EXPECT_NEAR(moon.endNewMoon.timeIntervalSince1970(), utcDate(2015, 1, 20, 13, 14).timeIntervalSince1970(),
                accuracy);
}

TEST(Moon, TheInstantOfANewMoonBelongsToTheLunationItStarts) {
    const double newMoon = truePhase(1400, 0.0);
    // 2440587.5 is the Julian day of 1970-01-01, as in the calendar cases. Converting back and
    // forth can round to an instant whose Julian day is just below newMoon. The loop then steps up
    // one representable double at a time until it reaches the first instant the code counts as at
    // or after the new moon.
    double seconds = (newMoon - 2440587.5) * day;
    while (Moon::julianDayFromSeconds(seconds) < newMoon) {
        seconds = std::nextafter(seconds, INFINITY);
    }
    const Moon starting(seconds);
    EXPECT_EQ(starting.startNewMoon, Moon::dateFromJulianDay(newMoon));
    // One second earlier the same moon must close the previous lunation, so a boundary instant
    // belongs to exactly one side.
    const Moon before(seconds - 1.0);
    EXPECT_EQ(before.endNewMoon, Moon::dateFromJulianDay(newMoon));
}

TEST(Moon, EveryInstantLiesInAWellFormedLunation) {
    // About 25,000 samples. A 2.9-day step does not divide a lunation, so the samples drift
    // through every phase, and ASSERT stops at the first bad lunation rather than reporting
    // thousands.
    for (foundation::Date at = utcDate(1900, 2, 1); at < utcDate(2100, 1, 1);
         at = at.addingTimeInterval(2.9 * day)) {
        const Moon moon(at.timeIntervalSince1970());
        // The lunation is half-open: it includes its starting new moon and excludes its ending
        // one.
        ASSERT_LE(moon.startNewMoon, at) << describe(at);
        ASSERT_LT(at, moon.endNewMoon) << describe(at);
        ASSERT_LT(moon.startNewMoon, moon.fullMoon) << describe(at);
        ASSERT_LT(moon.fullMoon, moon.endNewMoon) << describe(at);
        const double length = moon.endNewMoon.timeIntervalSince(moon.startNewMoon) / day;
        ASSERT_GT(length, 29.2) << describe(at);
        ASSERT_LT(length, 29.9) << describe(at);
    }
}

} // namespace
