/*
 * Checks Arcanumeric::createSpreadNumerology, which takes a spread type number, a list of position
 * codes, a start day and a birth date, and gives back a question text and one numerology label per
 * counted position. The parameterised cases fix the time zone, the start day and the birth date
 * and compare both results. The second test uses the overload that takes the start day as text and
 * reads the birth date from UserDefaults. There, the order of calls matters: the numerology stays
 * empty until a birth date has been saved.
 */
#include "NumerologySandbox.h"
#include "NumerologyTestDates.h"
#include "app/UserDefaults.h"
#include "numerology/Arcanumeric.h"
#include "tests/CaseName.h"
#include "tests/platform/foundation/FoundationTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

// Builds a sequence of count identical position codes; for example, codes(7, "D") is seven day
// positions for a week spread.
std::vector<std::string> codes(std::size_t count, const char* code) {
    return Texts(count, code);
}

// One spread to build: the local time zone in force, the spread type, its position codes, the
// start day, and the expected question (nullopt for none) and labels.
struct SpreadCase {
    const char* zone;
    NumerologyType type;
    Texts sequence;
    int year, month, day;
    std::optional<std::string> question;
    Texts numerology;
};

class ArcanumericSpreads : public testing::TestWithParam<SpreadCase> {};

// Born 29 November 1982: personal year 3 in 2015; the spread starts at 00:00 local of its day.
TEST_P(ArcanumericSpreads, NumberEachPositionFromTheStartDay) {
    const SpreadCase c = GetParam();
    // The zone must be in force before localDate is called, so that 00:00 is midnight in that zone
    // rather than in the machine's.
    const foundation::testing::ScopedTimeZone zone(c.zone);
    // The method takes the type as a raw unsigned number, which is why the enum is cast.
    const SpreadNumerology made =
        Arcanumeric::createSpreadNumerology(static_cast<unsigned>(c.type), c.sequence,
                                            localDate(c.year, c.month, c.day, 0, 0), localDate(1982, 11, 29));
    EXPECT_EQ(made.question, c.question);
    EXPECT_EQ(made.numerology, c.numerology);
}

// gtest prints a failing parameter through this, and test_support::namedByPrinting() builds each
// case's name from the same zone and date words.
void PrintTo(const SpreadCase& c, std::ostream* out) {
    *out << test_support::words(c.zone, c.year, c.month, c.day);
}

// Each "D" takes the next calendar day and each "M" the next calendar month, both counted from the
// start day. The December 31 month spread expects 6, 5, 6, which are December 2015, January 2016
// and February 2016, so the months cross the year end. An unknown code such as "X" yields no label
// and does not advance the count.
INSTANTIATE_TEST_SUITE_P(
    Spreads, ArcanumericSpreads,
    testing::Values(
        SpreadCase{"Europe/London",
                   NumerologyType::Week,
                   codes(7, "D"),
                   2015,
                   1,
                   5,
                   "Week of January 5, 2015",
                   {"9 Day", "1 Day", "11 Day", "3 Day", "4 Day", "5 Day", "6 Day"}},
        // A year spread runs from January whatever month it starts in.
        SpreadCase{"Europe/London",
                   NumerologyType::Year,
                   codes(12, "M"),
                   2015,
                   6,
                   1,
                   "2015",
                   {"4 Month", "5 Month", "6 Month", "7 Month", "8 Month", "9 Month", "1 Month", "2 Month",
                    "3 Month", "4 Month", "5 Month", "6 Month"}},
        // Started late in a month: the next month is the calendar's next, however short it is.
        SpreadCase{"Europe/London",
                   NumerologyType::Year,
                   codes(12, "M"),
                   2015,
                   6,
                   30,
                   "2015",
                   {"4 Month", "5 Month", "6 Month", "7 Month", "8 Month", "9 Month", "1 Month", "2 Month",
                    "3 Month", "4 Month", "5 Month", "6 Month"}},
        SpreadCase{"Europe/London",
                   NumerologyType::Month,
                   {"M", "M", "M"},
                   2015,
                   12,
                   31,
                   "December 2015",
                   {"6 Month", "5 Month", "6 Month"}},
        // Day and month entries count on their own.
        SpreadCase{"Europe/London",
                   NumerologyType::Week,
                   {"M", "D", "D"},
                   2015,
                   1,
                   5,
                   "Week of January 5, 2015",
                   {"4 Month", "9 Day", "1 Day"}},
        SpreadCase{"Europe/London", NumerologyType::Month, {"M"}, 2015, 11, 1, "November 2015", {"5 Month"}},
        SpreadCase{"Europe/London",
                   NumerologyType::Day,
                   {"D"},
                   2015,
                   8,
                   29,
                   "Saturday, August 29, 2015",
                   {"22 Day"}},
        SpreadCase{"Europe/London", NumerologyType::None, {}, 2015, 1, 5, std::nullopt, {}},
        SpreadCase{"Europe/London",
                   NumerologyType::Week,
                   {"D", "X", "D"},
                   2015,
                   1,
                   5,
                   "Week of January 5, 2015",
                   {"9 Day", "1 Day"}},
        // Across the end of summer time, and where the clocks jump at midnight: still calendar days.
        SpreadCase{"Europe/London",
                   NumerologyType::Week,
                   codes(7, "D"),
                   2015,
                   10,
                   19,
                   "Week of October 19, 2015",
                   {"5 Day", "6 Day", "7 Day", "8 Day", "9 Day", "1 Day", "11 Day"}},
        SpreadCase{"America/Sao_Paulo",
                   NumerologyType::Week,
                   codes(7, "D"),
                   2015,
                   10,
                   12,
                   "Week of October 12, 2015",
                   {"7 Day", "8 Day", "9 Day", "1 Day", "11 Day", "3 Day", "4 Day"}},
        SpreadCase{"Pacific/Auckland",
                   NumerologyType::Week,
                   codes(7, "D"),
                   2015,
                   1,
                   5,
                   "Week of January 5, 2015",
                   {"9 Day", "1 Day", "11 Day", "3 Day", "4 Day", "5 Day", "6 Day"}}),
    test_support::namedByPrinting());

TEST(Arcanumeric, ReadsTheStartDayAndTheStoredBirthDate) {
    // The first two checks need no birth date to be stored, so they must come before
    // saveUserDateOfBirth below.
    const NumerologySandbox sandbox;
    const foundation::testing::ScopedTimeZone zone("Europe/London");
    const Texts week = codes(7, "D");
    // The start day is given as "year-month-day" text and read in the London zone set above; the
    // question is made even when no birth date is stored.
    EXPECT_EQ(Arcanumeric::createSpreadNumerology(1, week, "2015-01-05").question, "Week of January 5, 2015");
    EXPECT_TRUE(Arcanumeric::createSpreadNumerology(1, week, "2015-01-05").numerology.empty())
        << "no birth date yet";

    // With the same birth date as the parameterised cases, this week must give the same labels as
    // their London week of January 5.
    UserDefaults::saveUserDateOfBirth(localDate(1982, 11, 29));
    EXPECT_EQ(Arcanumeric::createSpreadNumerology(1, week, "2015-01-05").numerology,
              (Texts{"9 Day", "1 Day", "11 Day", "3 Day", "4 Day", "5 Day", "6 Day"}));

    // Empty text, an impossible month, a day-first order and a word all fail to parse, and a
    // failed parse gives neither a question nor labels, unlike a missing birth date.
    for (const char* bad : {"", "2015-13-01", "05-01-2015", "tomorrow"}) {
        const SpreadNumerology made = Arcanumeric::createSpreadNumerology(1, week, bad);
        EXPECT_FALSE(made.question.has_value()) << bad;
        EXPECT_TRUE(made.numerology.empty()) << bad;
    }
}

} // namespace
