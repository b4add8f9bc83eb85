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

    double timeIntervalSince1970() const { return seconds; }
    double timeIntervalSince(Date other) const { return seconds - other.seconds; }
    Date addingTimeInterval(double interval) const { return Date(seconds + interval); }

    auto operator<=>(const Date&) const = default;
    bool operator==(const Date&) const = default;

  private:
    double seconds = 0;
};

} // namespace foundation
