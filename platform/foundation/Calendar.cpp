/*
 * Converts between moments and calendar fields in one zone. It shifts seconds to wall-clock time,
 * splits whole days from the second of the day, and maps day counts to proleptic Gregorian dates
 * with era-based integer arithmetic. dateFromComponents runs the mapping backwards and hands the
 * wall-clock seconds to the zone to find the moment. The day and month additions go through
 * components and dateFromComponents, then put back the part of a second that components drops.
 */
#include "platform/foundation/Calendar.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace foundation {

namespace {

constexpr long long secondsPerDay = 86400;

// Rounds toward negative infinity so that moments before 1970 split correctly: floorDiv(-1, 86400)
// is -1, not the truncated 0, which leaves second 86399 of the day before.
long long floorDiv(long long value, long long divisor) {
    long long quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// With a positive divisor the answer is never negative: floorMod(-1, 12) is 11.
long long floorMod(long long value, long long divisor) {
    return value - floorDiv(value, divisor) * divisor;
}

// Days since 1970-01-01 of a proleptic Gregorian date (astronomical year numbering: 0 = 1 BC).
long long daysFromCivil(long long year, int month, int day) {
    // Counting January and February as the end of the previous year puts the leap day last, so the
    // day-of-year formula needs no leap test.
    year -= month <= 2;
    long long era = floorDiv(year, 400);
    long long yearOfEra = year - era * 400;
    // Month indexes run from March = 0 to February = 11, and (153 * m + 2) / 5 gives the day each
    // one starts on in that March-based year. For 1 January, m is 10 and 1532 / 5 is 306.
    long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 is the number of days in 400 Gregorian years. 1970-01-01 gives era 4 and dayOfEra
    // 135080, and 4 * 146097 + 135080 is exactly 719468, so that day becomes zero.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    long long year;
    int month;
    int day;
};

CivilDate civilFromDays(long long days) {
    days += 719468;
    long long era = floorDiv(days, 146097);
    long long dayOfEra = days - era * 146097;
    // Takes off the leap days the era has had so far, so that dividing by 365 gives the year. For
    // day 0, dayOfEra is 135080 and yearOfEra comes out 369.
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long monthIndex = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Index 10 and 11 are January and February, which belong to the next calendar year; that is
    // why the year gains one when month <= 2.
    int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

// For negative seconds the floor still gives a fraction between 0 and 1: -0.25 gives 0.75.
double fractionOfSecond(Date date) {
    double seconds = date.timeIntervalSince1970();
    return seconds - std::floor(seconds);
}

} // namespace

Calendar::Calendar(TimeZone timeZone) : zone(std::move(timeZone)) {}

Calendar Calendar::current() {
    return Calendar(TimeZone::local());
}

Calendar Calendar::gregorian() {
    return Calendar(TimeZone::local());
}

// 1900 is not a leap year; 2000 is.
bool Calendar::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Calendar::daysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An invalid month answers 0 rather than reading outside the table.
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

DateComponents Calendar::components(Date date) const {
    // Adding the zone's offset before splitting makes days and secondOfDay local, and floor keeps
    // -0.5 seconds in the previous second.
    auto wall = static_cast<long long>(std::floor(date.timeIntervalSince1970())) + zone.secondsFromGMT(date);
    long long days = floorDiv(wall, secondsPerDay);
    long long secondOfDay = wall - days * secondsPerDay;
    CivilDate civil = civilFromDays(days);
    DateComponents parts;
    // Astronomical year 0 is 1 BC and -1 is 2 BC, so BC years are written as 1 - year.
    parts.era = civil.year > 0 ? 1 : 0;
    parts.year = static_cast<int>(civil.year > 0 ? civil.year : 1 - civil.year);
    parts.month = civil.month;
    parts.day = civil.day;
    parts.hour = static_cast<int>(secondOfDay / 3600);
    parts.minute = static_cast<int>(secondOfDay / 60 % 60);
    parts.second = static_cast<int>(secondOfDay % 60);
    // Day 0 gives floorMod(4, 7) + 1 = 5 in the 1 = Sunday numbering, and floorMod keeps days
    // before 1970 within 1 to 7.
    parts.weekday = static_cast<int>(floorMod(days + 4, 7)) + 1; // 1970-01-01 was a Thursday
    return parts;
}

Date Calendar::dateFromComponents(const DateComponents& parts) const {
    // Era 0 turns a BC year back into astronomical numbering, so 1 BC becomes year 0.
    long long year = parts.era == 0 ? 1LL - parts.year : parts.year;
    long long monthIndex = static_cast<long long>(parts.month) - 1;
    // Month 13 gives index 12, which is January of the next year; month 0 gives -1, which is
    // December of the year before.
    year += floorDiv(monthIndex, 12);
    int month = static_cast<int>(floorMod(monthIndex, 12)) + 1;
    // The day is added as a plain count from the first of the month, so 30 February lands in March
    // and day 0 on the last day of the previous month.
    long long days = daysFromCivil(year, month, 1) + parts.day - 1;
    // Hours, minutes and seconds are summed as seconds, so hour 24 lands on the next day.
    long long wall = days * secondsPerDay + parts.hour * 3600LL + parts.minute * 60LL + parts.second;
    return zone.dateForWallClock(static_cast<double>(wall));
}

Date Calendar::startOfDay(Date date) const {
    DateComponents parts = components(date);
    parts.hour = parts.minute = parts.second = 0;
    return dateFromComponents(parts);
}

Date Calendar::dateByAddingDays(Date date, int days) const {
    DateComponents parts = components(date);
    // Going through the fields rather than adding 86400 seconds per day keeps the wall-clock time
    // when a DST change falls in between.
    parts.day += days;
    return dateFromComponents(parts).addingTimeInterval(fractionOfSecond(date));
}

Date Calendar::dateByAddingMonths(Date date, int months) const {
    DateComponents parts = components(date);
    long long year = parts.era == 0 ? 1LL - parts.year : parts.year;
    long long monthIndex = parts.month - 1LL + months;
    long long targetYear = year + floorDiv(monthIndex, 12);
    int targetMonth = static_cast<int>(floorMod(monthIndex, 12)) + 1;
    // With era 1, the year field carries the astronomical year, so a target at or before year 0
    // still converts correctly in dateFromComponents.
    parts.era = 1;
    parts.year = static_cast<int>(targetYear);
    parts.month = targetMonth;
    // The clamp uses the astronomical target year, so 31 March minus one month gives 29 February
    // in a leap year and 28 in any other.
    parts.day = std::min(parts.day, daysInMonth(static_cast<int>(targetYear), targetMonth));
    return dateFromComponents(parts).addingTimeInterval(fractionOfSecond(date));
}

bool Calendar::isSameDay(Date first, Date second) const {
    DateComponents a = components(first);
    DateComponents b = components(second);
    // Only date fields are compared, in this calendar's zone, so two moments on different UTC days
    // can still match.
    return a.era == b.era && a.year == b.year && a.month == b.month && a.day == b.day;
}

bool Calendar::isDateInToday(Date date) const {
    // Date::now reads the shared Clock, so a manual or shifted clock changes which day is today.
    return isSameDay(date, Date::now());
}

} // namespace foundation
