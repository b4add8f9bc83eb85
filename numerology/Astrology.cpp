/*
 * Fills an Astrology record from one date. The sun sign comes from the Gregorian month and day,
 * and its degree from the day of the year. A Julian day then gives the moon's age, phase name and
 * picture, and a longitude that gives its sign and degree. Each step is a static function, and
 * calculateAstroDate chains them, the moon figures sharing one Julian day.
 */
#include "numerology/Astrology.h"

#include "platform/foundation/Calendar.h"

#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace {

constexpr double synodicMonth = 29.530588853;
constexpr double twoPi = 2.0 * std::numbers::pi;

constexpr std::array<const char*, 12> signs{"Aries",       "Taurus",    "Gemini",   "Cancer",
                                            "Leo",         "Virgo",     "Libra",    "Scorpio",
                                            "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// Each byte goes through unsigned char, since tolower on a negative char is undefined; the result
// forms the icon names.
std::string lowerCased(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

Astrology::Astrology(foundation::Date date) {
    calculateAstroDate(date);
}

void Astrology::calculateAstroDate(foundation::Date date) {
    const foundation::DateComponents day = foundation::Calendar::gregorian().components(date);
    sunSignText = sunSign(day.month, day.day);
    sunSignIcon = "sun" + lowerCased(sunSignText) + ".png";
    // For example, 1 January is day 1, so (1 + 20) % 30 gives 21.
    sunSignLongitude = (dayOfYear(date) + 20) % 30;

    const double julianDay = jdFromDate(date);
    const double age = moonAgeAt(julianDay);
    moonPhaseText = moonPhaseName(age);
    moonPhaseIcon = std::to_string(moonPhaseImage(age)) + "-moonphase.png";
    moonAge = static_cast<unsigned>(std::floor(age));

    const double longitude = moonLongitude(julianDay);
    moonSignText = moonSign(longitude);
    moonSignIcon = "moon" + lowerCased(moonSignText) + ".png";
    moonSignLongitude = moonSignDegrees(longitude);
}

float Astrology::jdFromDate(foundation::Date date) {
    // Seconds since 1970 over 86400 give days, and the added constant shifts them onto the Julian
    // day scale before narrowing to float.
    return static_cast<float>(date.timeIntervalSince1970() / 86400.0 + 2440587.5);
}

float Astrology::normalize(float x) {
    return x - std::floor(x);
}

unsigned Astrology::dayOfYear(foundation::Date date) {
    static constexpr std::array<unsigned, 12> daysBefore{0,   31,  59,  90,  120, 151,
                                                         181, 212, 243, 273, 304, 334};
    const foundation::DateComponents day = foundation::Calendar::gregorian().components(date);
    // The leap day counts only from March on: 1 March is day 61 in a leap year and day 60
    // otherwise.
    const bool leapDayPassed = foundation::Calendar::isLeapYear(day.year) && day.month > 2;
    return daysBefore[static_cast<std::size_t>(day.month - 1)] + static_cast<unsigned>(day.day) +
           (leapDayPassed ? 1 : 0);
}

std::string Astrology::sunSign(int month, int day) {
    // The day each sign starts in the month it starts in; the earlier days of a month belong to the
    // sign before.
    static constexpr std::array<int, 12> firstDay{20, 19, 21, 20, 21, 22, 23, 23, 23, 23, 22, 22};
    static constexpr std::array<std::size_t, 12> signStarting{10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // For example, 10 March is before the 21 at index 2, so it takes (0 + 11) % 12, Pisces, while
    // 21 March is Aries. Month 13 wraps to index 0 through the % 12.
    const auto index = static_cast<std::size_t>(month - 1) % 12;
    const std::size_t sign = day >= firstDay[index] ? signStarting[index] : (signStarting[index] + 11) % 12;
    return signs[sign];
}

float Astrology::lunationFraction(double julianDay) {
    return normalize(static_cast<float>((julianDay - 2451550.1) / synodicMonth));
}

double Astrology::moonAgeAt(double julianDay) {
    // The fraction of the current lunation, from 0 up to but not including 1, is scaled to days.
    return lunationFraction(julianDay) * 29.53;
}

std::string Astrology::moonPhaseName(double age) {
    struct Phase {
        double below;
        const char* name;
    };
    static constexpr std::array<Phase, 8> phases{{{1.84566, "New Moon"},
                                                  {5.53699, "Waxing Crescent"},
                                                  {9.22831, "1st Quarter"},
                                                  {12.91963, "Waxing Gibbous"},
                                                  {16.61096, "Full Moon"},
                                                  {20.30228, "Waning Gibbous"},
                                                  {23.99361, "3rd Quarter Moon"},
                                                  {27.68493, "Waning Crescent"}}};
    // The first bound above the age names the phase; an age past the last bound wraps back to New
    // Moon.
    for (const Phase& phase : phases) {
        if (age < phase.below) {
            return phase.name;
        }
    }
    return "New Moon";
}

unsigned Astrology::moonPhaseImage(double age) {
    // The age becomes a share of the synodic month on a 0 to 24 scale: an age of 14.77 days rounds
    // to image 12.
    const double image = std::round(age / synodicMonth * 24.0);
    return image > 24.0 || image < 0.0 ? 0 : static_cast<unsigned>(image);
}

double Astrology::moonLongitude(double julianDay) {
    const double phase = twoPi * lunationFraction(julianDay);
    const double anomaly = twoPi * normalize(static_cast<float>((julianDay - 2451562.2) / 27.55454988));
    return 360.0 * normalize(static_cast<float>((julianDay - 2451555.8) / 27.321582241)) +
           6.3 * std::sin(anomaly) + 1.3 * std::sin(2.0 * phase - anomaly) + 0.7 * std::sin(2.0 * phase);
}

std::string Astrology::moonSign(double longitude) {
    // Not folded into 0-360: a slightly negative longitude is Aries, one above 360 Pisces.
    for (std::size_t sign = 0; sign < 11; ++sign) {
        if (longitude < 30.0 * static_cast<double>(sign + 1)) {
            return signs[sign];
        }
    }
    return signs[11];
}

unsigned Astrology::moonSignDegrees(double longitude) {
    if (longitude < 0.0) {
        return 0;
    }
    // The longitude is rounded to hundredths, floored to whole degrees, brought below 360 once and
    // taken within its 30-degree sign, so 95.996 rounds to 96.00, giving 96 and then 6.
    auto degrees = static_cast<unsigned>(std::floor(std::round(longitude * 100.0) / 100.0));
    if (degrees > 360) {
        degrees -= 360;
    }
    return degrees % 30;
}
