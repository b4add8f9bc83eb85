#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/TimeZone.h"

namespace foundation {

// The proleptic Gregorian calendar in one time zone: splits moments into calendar fields and
// builds moments from fields, with exact day arithmetic of its own. A small value; any thread.
class Calendar {
  public:
    explicit Calendar(TimeZone timeZone);

    // The user's calendar; on this platform always Gregorian in the local zone.
    static Calendar current();
    static Calendar gregorian();

    DateComponents components(Date date) const;
    // Out-of-range fields roll over: month 13 is January of the next year, 30 February is 1 or
    // 2 March, hour 24 the next day, negative values roll back. A wall time that a daylight-saving
    // change skips moves forward by the gap.
    Date dateFromComponents(const DateComponents& components) const;

    Date startOfDay(Date date) const;
    // Calendar days later (earlier when negative), keeping the wall-clock time across DST changes.
    Date dateByAddingDays(Date date, int days) const;
    // Calendar months later, keeping the wall-clock time; a day past the end of the target month
    // is clamped to its last day (31 January + 1 month is 28 or 29 February).
    Date dateByAddingMonths(Date date, int months) const;
    bool isDateInToday(Date date) const;
    bool isSameDay(Date first, Date second) const;
    TimeZone timeZone() const { return zone; }

    static int daysInMonth(int year, int month);
    static bool isLeapYear(int year);

  private:
    TimeZone zone;
};

} // namespace foundation
