#pragma once

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

// A wall-clock time in the calendar's zone.
inline foundation::Date dateIn(const foundation::Calendar& calendar, int year, int month, int day, int hour,
                               int minute) {
    return calendar.dateFromComponents(
        {.year = year, .month = month, .day = day, .hour = hour, .minute = minute});
}

// A wall-clock time in the process's local zone (TZ), read in the Gregorian calendar.
inline foundation::Date localDate(int year, int month, int day, int hour = 12, int minute = 0) {
    return dateIn(foundation::Calendar::gregorian(), year, month, day, hour, minute);
}

inline foundation::Date utcDate(int year, int month, int day, int hour = 0, int minute = 0) {
    return dateIn(foundation::Calendar(foundation::TimeZone::utc()), year, month, day, hour, minute);
}
