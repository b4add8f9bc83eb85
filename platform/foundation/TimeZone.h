#pragma once

#include "platform/foundation/Date.h"

#include <string>

namespace foundation {

// A time zone: the system's local zone (TZ or /etc/localtime, with daylight saving from the
// system's time-zone database) or a fixed offset from GMT such as UTC. A small value; any thread.
class TimeZone {
  public:
    static TimeZone local();
    static TimeZone utc();
    static TimeZone forSecondsFromGMT(int seconds);

    int secondsFromGMT(Date date) const;
    std::string name() const;
    // The short name in effect at `date` ("GMT", "BST", "EST"); fixed zones answer "GMT+hh:mm".
    std::string abbreviation(Date date) const;
    bool isDaylightSavingTime(Date date) const;

    // The moment at which this zone's wall clock reads `wallSeconds` (seconds since 1970 counted
    // as if the wall clock were UTC). A wall time skipped by a daylight-saving change moves forward
    // by the length of the gap; a repeated wall time answers its first occurrence.
    Date dateForWallClock(double wallSeconds) const;

    bool operator==(const TimeZone&) const = default;

  private:
    enum class Kind { Local, Fixed };
    TimeZone(Kind kind, int fixedOffset, std::string name);

    Kind kind;
    int fixedOffset;
    std::string zoneName;
};

} // namespace foundation
