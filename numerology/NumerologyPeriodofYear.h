#pragma once

#include "numerology/Numerology.h"
#include "platform/foundation/Date.h"

#include <string>
#include <string_view>

// Which of the three periods of the personal year (birthday to birthday, about four months each) a
// date lies in, the period's number and the day it ends. Made for one date; a plain record
// afterwards. Dates are read in the Gregorian calendar, local time zone. Any thread.
class NumerologyPeriodofYear final {
  public:
    NumerologyPeriodofYear(foundation::Date date, std::string_view name, foundation::Date dateOfBirth,
                           MasterLetters masters = Numerology::masterLettersSetting());

    unsigned period = 1;
    unsigned number = 0;
    std::string sPeriod; // "1st", "2nd" or "3rd"
    std::string sNumber;
    std::string sEnds; // the period's last day, medium date style

    foundation::Date ends; // the period's last day at 00:00, as sEnds shows it
};
