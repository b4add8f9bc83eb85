#pragma once

#include "platform/foundation/Date.h"

// The Julian day of the true new moon (phase 0.0) or full moon (phase 0.5) of lunation k, counted
// from the new moon of January 1900 (mean phase with periodic corrections, accurate to a few minutes).
// Any other phase is a programming error: it is reported on standard error and ends the program.
double truePhase(double k, double phase);

// The Gregorian calendar date of a Julian day.
void julianDayToCalendarDate(double julianDay, int& year, int& month, int& day);

// The lunation (new moon to next new moon) that contains an instant: the statistics of the spreads
// subsystem keep one cycle per lunation. A plain record once made; any thread.
class Moon final {
  public:
    // The instant as seconds since 1970, UTC.
    explicit Moon(double secondsSince1970);

    foundation::Date startNewMoon; // the new moon that begins the lunation, not later than the instant
    foundation::Date endNewMoon;   // the next new moon, later than the instant
    foundation::Date fullMoon;     // the full moon between them

    static double julianDayFromSeconds(double secondsSince1970);
    static foundation::Date dateFromJulianDay(double julianDay);
};
