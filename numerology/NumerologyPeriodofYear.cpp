/*
 * Splits the personal year that starts on the last birthday into three periods and fills one
 * NumerologyPeriodofYear record for a date. The constructor reads both dates as Gregorian
 * components and counts the months since the birthday month. periodOf then picks the period from
 * that count. The constructor next builds and formats the period's end date, and finally reduces a
 * period-specific sum with the year of the last birthday into the period's number.
 */
#include "numerology/NumerologyPeriodofYear.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"

#include <array>

namespace {

// Months 1-3 after the birthday month are the first period, 5-7 the second, 9-11 the third; the
// 4th and 8th months change period on the day of the month of the birth.
unsigned periodOf(int monthsSinceBirthday, bool onOrAfterBirthDay) {
    // In the birthday month but before the birth day, the date still lies in the third period of
    // the personal year that began last year.
    if (monthsSinceBirthday == 0) {
        return onOrAfterBirthDay ? 1 : 3;
    }
    if (monthsSinceBirthday < 4) {
        return 1;
    }
    if (monthsSinceBirthday == 4) {
        return onOrAfterBirthDay ? 2 : 1;
    }
    if (monthsSinceBirthday < 8) {
        return 2;
    }
    if (monthsSinceBirthday == 8) {
        return onOrAfterBirthDay ? 3 : 2;
    }
    return 3;
}

} // namespace

NumerologyPeriodofYear::NumerologyPeriodofYear(foundation::Date date, std::string_view name,
                                               foundation::Date dateOfBirth, MasterLetters masters) {
    const foundation::Calendar calendar = foundation::Calendar::gregorian();
    const foundation::DateComponents birth = calendar.components(dateOfBirth);
    const foundation::DateComponents day = calendar.components(date);
    const bool onOrAfterBirthDay = day.day >= birth.day;
    const bool afterBirthday = day.month > birth.month || (day.month == birth.month && onOrAfterBirthDay);
    // startYear is the calendar year of the last birthday: before this year's birthday it is the
    // previous year.
    const int startYear = afterBirthday ? day.year : day.year - 1;
    // Adding 12 keeps the difference non-negative: birth in March and a date in February give (2 -
    // 3 + 12) % 12 = 11.
    const int monthsSinceBirthday = (day.month - birth.month + 12) % 12;
    period = periodOf(monthsSinceBirthday, onOrAfterBirthDay);
    static constexpr std::array<const char*, 3> names{"1st", "2nd", "3rd"};
    sPeriod = names[period - 1];

    // Periods 1 and 2 end four or eight months after the birthday month. Birth 15 March and date
    // 10 July give 4 months before the day, so period 1, which ends in month 7 on the 15th.
    int endMonth = birth.month + 4 * static_cast<int>(period);
    if (period == 3) {
        // The third period ends at the next birthday: in month 12 + birth month when the date lies
        // after the birthday month, otherwise in this year's birthday month.
        endMonth = birth.month < day.month ? birth.month + 12 : birth.month;
    }
    int endYear = day.year;
    if (endMonth >= 13) {
        // Taking startYear + 1 rather than the date's year + 1 keeps January dates right: birth 15
        // November and date 10 January give startYear last year, so an end month of 15 becomes
        // March of this year.
        endYear = startYear + 1;
        endMonth -= 12;
    }
    foundation::DateComponents end{};
    end.era = 1;
    end.year = endYear;
    end.month = endMonth;
    end.day = birth.day; // a day beyond the month's end rolls into the next month
    ends = calendar.dateFromComponents(end);
    sEnds = foundation::DateFormatter::withStyles(foundation::DateStyle::Medium, foundation::DateStyle::None)
                .stringFromDate(ends);

    const auto start = static_cast<unsigned>(startYear);
    // Each period adds startYear to a different base; only the third one reads the name.
    switch (period) {
    case 1:
        number = Numerology::reduceMasters(
            static_cast<unsigned>(Numerology::ageFromBirthday(dateOfBirth, date) + startYear));
        break;
    case 2:
        number = Numerology::reduceMasters(Numerology::lifePath(dateOfBirth) + start);
        break;
    default:
        number = Numerology::reduceMasters(Numerology::soulsUrge(name, masters) + start);
        break;
    }
    sNumber = std::to_string(number);
}
