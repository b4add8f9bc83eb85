/*
 * Checks which of the three periods of a personal year a date falls in, and the end date and
 * number NumerologyPeriodofYear gives for it. Each PeriodCase row feeds one instance of the
 * parameterised test, which builds the period from the date, a fixed name and a 1980 birthday,
 * then compares its four fields and the number's text.
 */
#include "NumerologyTestDates.h"
#include "numerology/NumerologyPeriodofYear.h"
#include "tests/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct PeriodCase {
    int birthMonth, birthDay;
    int year, month, day;
    unsigned period;
    const char* sPeriod;
    const char* ends;
    unsigned number;
};

class NumerologyPeriods : public testing::TestWithParam<PeriodCase> {};

// Born in 1980, name MAY (soul's urge 8); dates at local midnight.
TEST_P(NumerologyPeriods, SplitThePersonalYearAtFourAndEightMonths) {
    const PeriodCase c = GetParam();
    // The examined date is at midnight, so the edge rows land exactly on a period boundary; the
    // birth date keeps localDate's default noon.
    const NumerologyPeriodofYear period(localDate(c.year, c.month, c.day, 0, 0), "MAY",
                                        localDate(1980, c.birthMonth, c.birthDay), MasterLetters::On);
    EXPECT_EQ(period.period, c.period);
    EXPECT_EQ(period.sPeriod, c.sPeriod);
    EXPECT_EQ(period.sEnds, c.ends);
    EXPECT_EQ(period.number, c.number);
    // sNumber must be the plain decimal text of number.
    EXPECT_EQ(period.sNumber, std::to_string(c.number));
}

// gtest finds this overload in the same namespace and uses it to print a case's parameter.
void PrintTo(const PeriodCase& c, std::ostream* out) {
    *out << test_support::words("born", c.birthMonth, c.birthDay, "on", c.year, c.month, c.day);
}

// For a 15 March birthday the end dates are exclusive: 14 July 2015 is still the 1st period, and
// 15 July starts the 2nd. A 29 February birthday has no such day in 2015, so its period ends roll
// to 1 March, 29 June and 1 October. That puts 28 February 2015 in the 3rd period, ending 1 March.
INSTANTIATE_TEST_SUITE_P(Dates, NumerologyPeriods,
                         testing::Values(
                             // First period: age 35 + 2015 = 2050 gives 7. Second: life path 9 + 2015
                             // gives 8. Third: soul's urge 8 + the year the personal year began.
                             PeriodCase{3, 15, 2015, 5, 10, 1, "1st", "Jul 15, 2015", 7},
                             PeriodCase{3, 15, 2015, 7, 20, 2, "2nd", "Nov 15, 2015", 8},
                             PeriodCase{3, 15, 2016, 3, 10, 3, "3rd", "Mar 15, 2016", 7},
                             PeriodCase{3, 15, 2015, 3, 15, 1, "1st", "Jul 15, 2015", 7},
                             PeriodCase{3, 15, 2015, 7, 14, 1, "1st", "Jul 15, 2015", 7},
                             PeriodCase{3, 15, 2015, 7, 15, 2, "2nd", "Nov 15, 2015", 8},
                             PeriodCase{3, 15, 2015, 11, 14, 2, "2nd", "Nov 15, 2015", 8},
                             PeriodCase{3, 15, 2015, 11, 15, 3, "3rd", "Mar 15, 2016", 7},
                             // Personal years begun in the previous calendar year.
                             PeriodCase{10, 15, 2016, 1, 10, 1, "1st", "Feb 15, 2016", 7},
                             PeriodCase{10, 15, 2016, 2, 20, 2, "2nd", "Jun 15, 2016", 6},
                             PeriodCase{1, 15, 2015, 12, 20, 3, "3rd", "Jan 15, 2016", 7},
                             // A birth day beyond the end month's last day rolls into the next month.
                             PeriodCase{5, 31, 2015, 6, 10, 1, "1st", "Oct 1, 2015", 7},
                             PeriodCase{2, 29, 2015, 3, 10, 1, "1st", "Jun 29, 2015", 7},
                             PeriodCase{2, 29, 2015, 2, 28, 3, "3rd", "Mar 1, 2015", 6}),
                         test_support::namedByPrinting());

} // namespace
