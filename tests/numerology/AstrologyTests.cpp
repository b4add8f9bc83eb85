/*
 * Checks Astrology's figures: the sun sign for a month and day, the sun's degrees and icon for a
 * local date, the single-precision Julian day and its normalize helper, the moon's age, phase name
 * and phase image, and the moon's sign and degrees for a longitude. An Astrology built from a date
 * exposes all of these as fields, which the date cases compare at once. The last test walks 400
 * days and checks that every icon name produced is a file in the bundle.
 */
#include "NumerologyTestDates.h"
#include "numerology/Astrology.h"
#include "tests/TestPaths.h"
#include "tests/platform/foundation/FoundationTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

struct SunCase {
    int month, day;
    const char* sign;
};

// Each pair pins the last day of one sign and the first day of the next. December 31 and January 1
// check that Capricorn runs across the year end.
TEST(AstrologySun, SignChangesOnTheTablesFirstDays) {
    const std::vector<SunCase> cases{
        {1, 19, "Capricorn"},  {1, 20, "Aquarius"},     {2, 18, "Aquarius"},     {2, 19, "Pisces"},
        {3, 20, "Pisces"},     {3, 21, "Aries"},        {4, 19, "Aries"},        {4, 20, "Taurus"},
        {5, 20, "Taurus"},     {5, 21, "Gemini"},       {6, 21, "Gemini"},       {6, 22, "Cancer"},
        {7, 22, "Cancer"},     {7, 23, "Leo"},          {8, 22, "Leo"},          {8, 23, "Virgo"},
        {9, 22, "Virgo"},      {9, 23, "Libra"},        {10, 22, "Libra"},       {10, 23, "Scorpio"},
        {11, 21, "Scorpio"},   {11, 22, "Sagittarius"}, {12, 21, "Sagittarius"}, {12, 22, "Capricorn"},
        {12, 31, "Capricorn"}, {1, 1, "Capricorn"},
    };
    for (const SunCase& c : cases) {
        EXPECT_EQ(Astrology::sunSign(c.month, c.day), c.sign) << c.month << "/" << c.day;
    }
}

// longitude is the whole degrees of the sun within its sign, not around the circle.
struct SunDegreesCase {
    int year, month, day;
    unsigned longitude;
    const char* icon;
};

// Read in the local calendar: just after midnight in Auckland is still the previous day in UTC.
TEST(AstrologySun, DegreesCountFromTheDayOfTheYear) {
    const foundation::testing::ScopedTimeZone zone("Pacific/Auckland");
    // December 31 gives 25 in 2015 and 26 in 2016, because 2016 is a leap year and its last day is
    // day 366. In the same way, March 1, 2016 is day 61 and lands in Pisces.
    const std::vector<SunDegreesCase> cases{
        {2015, 1, 1, 21, "suncapricorn.png"},   {2015, 1, 19, 9, "suncapricorn.png"},
        {2015, 1, 20, 10, "sunaquarius.png"},   {2015, 12, 31, 25, "suncapricorn.png"},
        {2016, 12, 31, 26, "suncapricorn.png"}, {2016, 3, 1, 21, "sunpisces.png"},
    };
    for (const SunDegreesCase& c : cases) {
        const Astrology astrology(localDate(c.year, c.month, c.day, 0, 30));
        EXPECT_EQ(astrology.sunSignLongitude, c.longitude) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(astrology.sunSignIcon, c.icon) << c.year << "-" << c.month << "-" << c.day;
    }
}

// At about 2.46 million, a float can hold only multiples of 2^-2. An hour, which is about 0.042 of
// a day, therefore rounds back to the same value, while six hours is exactly 0.25.
TEST(AstrologyMoon, JulianDayMovesInQuarterDaySteps) {
    const foundation::Date noon = utcDate(2015, 1, 5, 12);
    EXPECT_EQ(Astrology::jdFromDate(noon), 2457028.0f);
    EXPECT_EQ(Astrology::jdFromDate(noon.addingTimeInterval(3600)), 2457028.0f);
    EXPECT_EQ(Astrology::jdFromDate(noon.addingTimeInterval(6 * 3600)), 2457028.25f);
    // normalize keeps only the fraction in [0, 1): -0.25 wraps to 0.75 and 3.5 drops to 0.5.
    EXPECT_FLOAT_EQ(Astrology::normalize(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(Astrology::normalize(3.5f), 0.5f);
}

struct PhaseCase {
    double age;
    const char* name;
};

// Each threshold is checked just below and exactly at it, so each comparison must be
// greater-or-equal. The thresholds are about 3.69 days apart. From 27.68493 on, and up to 29.5,
// the name is New Moon again.
TEST(AstrologyMoon, PhaseNamesChangeAtTheirThresholds) {
    // An offset small enough to stay below each threshold without reaching the one before.
    const double e = 1e-6;
    const std::vector<PhaseCase> cases{
        {0.0, "New Moon"},
        {1.84566 - e, "New Moon"},
        {1.84566, "Waxing Crescent"},
        {5.53699 - e, "Waxing Crescent"},
        {5.53699, "1st Quarter"},
        {9.22831 - e, "1st Quarter"},
        {9.22831, "Waxing Gibbous"},
        {12.91963 - e, "Waxing Gibbous"},
        {12.91963, "Full Moon"},
        {16.61096 - e, "Full Moon"},
        {16.61096, "Waning Gibbous"},
        {20.30228 - e, "Waning Gibbous"},
        {20.30228, "3rd Quarter Moon"},
        {23.99361 - e, "3rd Quarter Moon"},
        {23.99361, "Waning Crescent"},
        {27.68493 - e, "Waning Crescent"},
        {27.68493, "New Moon"},
        {27.7, "New Moon"},
        {29.5, "New Moon"},
    };
    for (const PhaseCase& c : cases) {
        EXPECT_EQ(Astrology::moonPhaseName(c.age), c.name) << c.age;
    }
}

TEST(AstrologyMoon, AgeAndPhaseImageFromTheJulianDay) {
    EXPECT_DOUBLE_EQ(Astrology::moonAgeAt(2451550.1), 0.0);
    EXPECT_EQ(Astrology::moonPhaseImage(0.0), 0u);
    EXPECT_EQ(Astrology::moonPhaseImage(27.7), 23u);
    EXPECT_EQ(Astrology::moonPhaseImage(14.74), 12u);
    EXPECT_EQ(Astrology::moonPhaseImage(29.52), 24u);
}

struct SignCase {
    double longitude;
    const char* sign;
    unsigned degrees;
};

// The longitudes are not folded into 0 to 360. Anything below 0 stays Aries and anything from 330
// on stays Pisces, so 365 is Pisces 5. A longitude of 29.996 gives 0 degrees, not 29.
TEST(AstrologyMoon, SignAndDegreesOfALongitudeNotFoldedIntoTheCircle) {
    const std::vector<SignCase> cases{
        {-2.0, "Aries", 0},   {0.0, "Aries", 0},     {29.5, "Aries", 29},   {29.996, "Aries", 0},
        {30.0, "Taurus", 0},  {45.5, "Taurus", 15},  {107.7, "Cancer", 17}, {329.99, "Aquarius", 29},
        {330.0, "Pisces", 0}, {359.9, "Pisces", 29}, {360.5, "Pisces", 0},  {365.0, "Pisces", 5},
    };
    for (const SignCase& c : cases) {
        EXPECT_EQ(Astrology::moonSign(c.longitude), c.sign) << c.longitude;
        EXPECT_EQ(Astrology::moonSignDegrees(c.longitude), c.degrees) << c.longitude;
    }
}

// age is whole days of the moon, and moonDegrees is compared with the moonSignLongitude field.
struct DateCase {
    foundation::Date date;
    const char* phase;
    const char* phaseIcon;
    unsigned age;
    const char* moonSign;
    const char* moonIcon;
    unsigned moonDegrees;
};

// Whole figures of a date, the single-precision Julian day included.
TEST(AstrologyMoon, FiguresOfADate) {
    const std::vector<DateCase> cases{
        {utcDate(2015, 1, 5, 12), "Full Moon", "12-moonphase.png", 14, "Cancer", "mooncancer.png", 17},
        // The float nearest Julian day 2451550.1 is 2451550.0: the end of the previous lunation.
        {utcDate(2000, 1, 6, 12), "New Moon", "24-moonphase.png", 29, "Capricorn", "mooncapricorn.png", 11},
    };
    for (const DateCase& c : cases) {
        // In the second case, age 29 and image 24 match moonPhaseImage(29.52) above.
        const Astrology astrology(c.date);
        EXPECT_EQ(astrology.moonPhaseText, c.phase);
        EXPECT_EQ(astrology.moonPhaseIcon, c.phaseIcon);
        EXPECT_EQ(astrology.moonAge, c.age);
        EXPECT_EQ(astrology.moonSignText, c.moonSign);
        EXPECT_EQ(astrology.moonSignIcon, c.moonIcon);
        EXPECT_EQ(astrology.moonSignLongitude, c.moonDegrees);
    }
}

} // namespace

namespace {

// Over a year and a month every sign and every step of the moon comes round, and each picture the
// forecast screen asks for is in the bundle.
TEST(AstrologyPictures, EveryPictureNamedOverAYearIsInTheBundle) {
    // The set drops repeated names, so its size counts distinct pictures.
    std::set<std::string> names;
    for (int day = 0; day < 400; ++day) {
        // Steps of 86400 seconds from local midnight; 400 days take in every sun sign and more
        // than one full lunation.
        const Astrology astrology(localDate(2026, 1, 1).addingTimeInterval(day * 86400.0));
        names.insert({astrology.sunSignIcon, astrology.moonPhaseIcon, astrology.moonSignIcon});
    }
    // There are 12 sun icons, 25 phase images numbered 0 to 24 and 12 moon-sign icons, and the
    // three families' names never coincide, so the counts simply add.
    EXPECT_EQ(names.size(), 12u + 25u + 12u);
    for (const auto& name : names) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(test_paths::bundleDir()) / name))
            << name;
    }
}

} // namespace
