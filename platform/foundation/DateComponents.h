#pragma once

namespace foundation {

// The fields of a calendar date and wall-clock time. Fields out of their usual range are allowed
// when building a date and roll over into the neighbouring units. weekday is only filled by
// Calendar::components (1 Sunday ... 7 Saturday) and ignored when building a date.
struct DateComponents {
    int era = 1; // 1 = AD, 0 = BC
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;

    bool operator==(const DateComponents&) const = default;
};

} // namespace foundation
