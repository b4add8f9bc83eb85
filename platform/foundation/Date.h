#pragma once

#include <compare>

namespace foundation {

// A moment in time as seconds since 1970-01-01 00:00:00 UTC. A plain value, usable on any thread.
// Date() is the reference moment itself; Date::now() reads the shared Clock.
class Date {
  public:
    Date() = default;
    explicit Date(double secondsSince1970) : seconds(secondsSince1970) {}

    static Date now();

    // About 100,000 years either side of 1970: the calendar's arithmetic stays well inside 64-bit
    // seconds and int years there. Dates read from outside beyond it are refused.
    static constexpr double calendarRangeSeconds = 3.2e12;
    bool isWithinCalendarRange() const {
        return seconds >= -calendarRangeSeconds && seconds <= calendarRangeSeconds;
    }

    double timeIntervalSince1970() const { return seconds; }
    double timeIntervalSince(Date other) const { return seconds - other.seconds; }
    Date addingTimeInterval(double interval) const { return Date(seconds + interval); }

    auto operator<=>(const Date&) const = default;
    bool operator==(const Date&) const = default;

  private:
    double seconds = 0;
};

} // namespace foundation
