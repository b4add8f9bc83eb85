/*
 * Builds a forecast spread's question and personal-number list. The text entry parses the start
 * day, reads the stored birth date and passes both to the date entry. That entry names the period
 * with questionForType and walks the numerology sequence to fill the list. Nothing is kept between
 * calls.
 */
#include "numerology/Arcanumeric.h"

#include "app/MorvaneUtilities.h"
#include "app/UserDefaults.h"
#include "numerology/Numerology.h"
#include "platform/foundation/DateFormatter.h"

SpreadNumerology Arcanumeric::createSpreadNumerology(unsigned numerType,
                                                     const std::vector<std::string>& numerSequence,
                                                     std::string_view timescale) {
    const auto start = MorvaneUtilities::getDateFromTimeScaleString(std::string(timescale), 0, 0);
    // An unparsable time scale gives an empty result, so the caller keeps the spread's own
    // question and list.
    if (!start) {
        return {};
    }
    return createSpreadNumerology(numerType, numerSequence, *start, UserDefaults::getUserDateOfBirth());
}

SpreadNumerology Arcanumeric::createSpreadNumerology(unsigned numerType,
                                                     const std::vector<std::string>& numerSequence,
                                                     foundation::Date start,
                                                     std::optional<foundation::Date> birthDate) {
    // The question is filled even without a birth date; only the list needs one.
    SpreadNumerology made{questionForType(numerType, start), {}};
    if (!birthDate) {
        return made;
    }
    // Day entries are consecutive days from the start and month entries consecutive months, each
    // counted on its own whatever lies between them; a year spread always runs from January.
    // Months are stepped from the first of the start's month: a later day would roll a short month
    // into the next one.
    const foundation::Date firstOfMonth = MorvaneUtilities::changeDateToDay(start, 1);
    int days = 0;
    int month = numerType == static_cast<unsigned>(NumerologyType::Year)
                    ? 1
                    : static_cast<int>(MorvaneUtilities::getMonth(start));
    // Worked example: a month spread starting 30 March with sequence D, D, M, M gives the personal
    // days of 30 and 31 March, then the personal months of March and April. A code other than D or
    // M adds nothing and advances neither counter.
    for (const std::string& code : numerSequence) {
        if (code == "D") {
            const foundation::Date day = *MorvaneUtilities::changeDateAdvanceDays(start, days++);
            made.numerology.push_back(std::to_string(Numerology::personalDay(*birthDate, day)) + " Day");
        } else if (code == "M") {
            const foundation::Date date = MorvaneUtilities::changeDateToMonth(firstOfMonth, month++);
            made.numerology.push_back(std::to_string(Numerology::personalMonth(*birthDate, date)) + " Month");
        }
    }
    return made;
}

std::optional<std::string> Arcanumeric::questionForType(unsigned numerType, foundation::Date start) {
    using foundation::DateFormatter;
    using foundation::DateStyle;
    // Values outside the enum match no case and fall to the empty result, as None does.
    switch (static_cast<NumerologyType>(numerType)) {
    case NumerologyType::Week:
        return "Week of " + DateFormatter::withStyles(DateStyle::Long, DateStyle::None).stringFromDate(start);
    case NumerologyType::Year:
        return DateFormatter("yyyy").stringFromDate(start);
    case NumerologyType::Month:
        return DateFormatter("MMMM yyyy").stringFromDate(start);
    case NumerologyType::Day:
        return DateFormatter::withStyles(DateStyle::Full, DateStyle::None).stringFromDate(start);
    case NumerologyType::None:
        break;
    }
    return std::nullopt;
}
