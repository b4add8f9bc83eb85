/*
 * Finds the lunation that contains an instant. The constructor turns the instant into a Julian
 * day, takes the calendar date 45 days earlier to estimate the lunation number k, then steps k
 * with truePhase until the true new moon of k is at or before the instant and the new moon of k +
 * 1 is after it. From that k it stores the new moon, the full moon and the next new moon as Dates.
 * Julian days and seconds since 1970 convert linearly, at 86400 seconds a day.
 */
#include "numerology/Moon.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double degreesToRadians = 0.017453292519943295;

double sinDegrees(double degrees) {
    // The angle is reduced modulo 360 before conversion; std::fmod keeps the sign of a negative
    // angle, and sine handles that.
    return std::sin(std::fmod(degrees, 360.0) * degreesToRadians);
}

} // namespace

double truePhase(double k, double phase) {
    // Only 0.0 and 0.5 are accepted, each within 0.01; a selector such as 0.25 aborts.
    const bool newMoon = phase < 0.01;
    const bool fullMoon = std::fabs(phase - 0.5) < 0.01;
    if (!newMoon && !fullMoon) {
        std::fprintf(stderr, "TRUEPHASE called with invalid phase selector. k=%f phase=%f\n", k, phase);
        std::abort();
    }
    // Adding the phase makes the full moon of lunation k the point k + 0.5 on the same series.
    k += phase;
    const double t = k / 1236.85;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double meanPhase = 2415020.75933 + 29.53058868 * k + 0.0001178 * t2 - 0.000000155 * t3 +
                             0.00033 * sinDegrees(166.56 + 132.87 * t - 0.009173 * t2);
    // The sun's and the moon's mean anomalies and the moon's argument of latitude, in degrees.
    const double m = 359.2242 + 29.10535608 * k - 0.0000333 * t2 - 0.00000347 * t3;
    const double mp = 306.0253 + 385.81691806 * k + 0.0107306 * t2 + 0.00001236 * t3;
    const double f = 21.2964 + 390.67050646 * k - 0.0016528 * t2 - 0.00000239 * t3;
    const double correction =
        (0.1734 - 0.000393 * t) * sinDegrees(m) + 0.0021 * sinDegrees(2 * m) - 0.4068 * sinDegrees(mp) +
        0.0161 * sinDegrees(2 * mp) - 0.0004 * sinDegrees(3 * mp) + 0.0104 * sinDegrees(2 * f) -
        0.0051 * sinDegrees(m + mp) - 0.0074 * sinDegrees(m - mp) + 0.0004 * sinDegrees(2 * f + m) -
        0.0004 * sinDegrees(2 * f - m) - 0.0006 * sinDegrees(2 * f + mp) + 0.0010 * sinDegrees(2 * f - mp) +
        0.0005 * sinDegrees(m + 2 * mp);
    return meanPhase + correction;
}

void julianDayToCalendarDate(double julianDay, int& year, int& month, int& day) {
    // Julian days begin at noon, so the floor of julianDay + 0.5 is the number of the civil day.
    double j = (std::floor(julianDay + 0.5) - 1721119.0) * 4.0;
    const double c = std::floor((j - 1.0) / 146097.0);
    j = std::floor((j - (146097.0 * c + 1.0)) / 4.0) * 4.0 + 3.0;
    const double y = std::floor(j / 1461.0);
    j = std::floor((j - 1461.0 * y + 4.0) / 4.0) * 5.0;
    const double m = std::floor((j - 3.0) / 153.0);
    const double d = std::floor((j - (153.0 * m + 3.0) + 5.0) / 5.0);
    year = static_cast<int>(100.0 * c + y);
    month = static_cast<int>(m + 3.0);
    day = static_cast<int>(d);
    // m counts months from March (m = 0 gives month 3), so m = 10 and m = 11 are January and
    // February of the following year: m = 10 gives month 1 and year + 1.
    if (m >= 10.0) {
        year += 1;
        month = static_cast<int>(m - 9.0);
    }
}

Moon::Moon(double secondsSince1970) {
    const double julianDay = julianDayFromSeconds(secondsSince1970);
    int year = 0;
    int month = 0;
    int day = 0;
    julianDayToCalendarDate(julianDay - 45.0, year, month, day);
    // An estimate at or before the lunation sought; the search then walks to it. Stepping back as well
    // keeps the search finite should the estimate ever overshoot.
    double k = std::floor((year + (month - 1) / 12.0 - 1900.0) * 12.3685);
    while (julianDay < truePhase(k, 0.0)) {
        k -= 1.0;
    }
    // After both loops, truePhase(k, 0) <= julianDay < truePhase(k + 1, 0).
    while (julianDay >= truePhase(k + 1.0, 0.0)) {
        k += 1.0;
    }
    startNewMoon = dateFromJulianDay(truePhase(k, 0.0));
    fullMoon = dateFromJulianDay(truePhase(k, 0.5));
    endNewMoon = dateFromJulianDay(truePhase(k + 1.0, 0.0));
}

double Moon::julianDayFromSeconds(double secondsSince1970) {
    // At 0 seconds this gives Julian day 2440587.5, and 86400 seconds gives 2440588.5.
    return secondsSince1970 / 86400.0 + 2440587.5;
}

foundation::Date Moon::dateFromJulianDay(double julianDay) {
    // The exact inverse of julianDayFromSeconds.
    return foundation::Date((julianDay - 2440587.5) * 86400.0);
}
