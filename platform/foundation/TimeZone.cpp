#include "platform/foundation/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

namespace foundation {

namespace {

constexpr double secondsPerDay = 86400;

// The C library reads TZ once and only looks again after tzset(), which also stats the zone file:
// too dear to run per conversion. Tests and the widget change TZ at run time, so each conversion
// compares TZ with the value last given to tzset() and runs it again only when TZ has changed.
// Never released, as threads still converting dates while the process ends may use it.
void followZoneSetting() {
    struct Applied {
        std::mutex lock;
        std::optional<std::string> setting; // none before the first tzset(); "=" and TZ while set
    };
    static auto* applied = new Applied;
    const char* tz = std::getenv("TZ");
    const std::string setting = tz ? std::string("=") + tz : std::string();
    std::lock_guard guard(applied->lock);
    if (applied->setting == setting) {
        return;
    }
    tzset();
    applied->setting = setting;
}

bool localTime(Date date, std::tm& out) {
    followZoneSetting();
    auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    return localtime_r(&seconds, &out) != nullptr;
}

std::string systemZoneName() {
    const char* tz = std::getenv("TZ");
    if (tz != nullptr && *tz != '\0') {
        return tz[0] == ':' ? tz + 1 : tz;
    }
    std::error_code error;
    std::string target = std::filesystem::read_symlink("/etc/localtime", error).string();
    if (auto at = target.find("zoneinfo/"); !error && at != std::string::npos) {
        return target.substr(at + 9);
    }
    return "UTC";
}

std::string gmtOffsetText(int seconds) {
    if (seconds == 0) {
        return "GMT";
    }
    int minutes = std::abs(seconds) / 60;
    char text[16];
    std::snprintf(text, sizeof text, "GMT%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

} // namespace

TimeZone::TimeZone(Kind kind, int fixedOffset, std::string name)
    : kind(kind), fixedOffset(fixedOffset), zoneName(std::move(name)) {}

TimeZone TimeZone::local() {
    // The name is looked up only when asked for: calendar work asks for local zones constantly.
    return TimeZone(Kind::Local, 0, {});
}

TimeZone TimeZone::utc() {
    return TimeZone(Kind::Fixed, 0, "UTC");
}

TimeZone TimeZone::forSecondsFromGMT(int seconds) {
    return TimeZone(Kind::Fixed, seconds, gmtOffsetText(seconds));
}

int TimeZone::secondsFromGMT(Date date) const {
    if (kind == Kind::Fixed) {
        return fixedOffset;
    }
    std::tm parts{};
    return localTime(date, parts) ? static_cast<int>(parts.tm_gmtoff) : 0;
}

std::string TimeZone::name() const {
    return kind == Kind::Local ? systemZoneName() : zoneName;
}

std::string TimeZone::abbreviation(Date date) const {
    std::tm parts{};
    if (kind == Kind::Fixed || !localTime(date, parts) || parts.tm_zone == nullptr) {
        return gmtOffsetText(secondsFromGMT(date));
    }
    return parts.tm_zone;
}

bool TimeZone::isDaylightSavingTime(Date date) const {
    std::tm parts{};
    return kind == Kind::Local && localTime(date, parts) && parts.tm_isdst > 0;
}

Date TimeZone::dateForWallClock(double wallSeconds) const {
    if (kind == Kind::Fixed) {
        return Date(wallSeconds - fixedOffset);
    }
    // Offsets change at most once around any wall time, so the offsets a day before and a day after
    // are the only candidates. A candidate is right when the moment it gives really has that offset.
    int before = secondsFromGMT(Date(wallSeconds - secondsPerDay));
    int after = secondsFromGMT(Date(wallSeconds + secondsPerDay));
    if (before == after) {
        return Date(wallSeconds - before); // no change of offset near this wall time
    }
    bool beforeFits = secondsFromGMT(Date(wallSeconds - before)) == before;
    bool afterFits = secondsFromGMT(Date(wallSeconds - after)) == after;
    if (beforeFits && afterFits) {
        return Date(wallSeconds - std::max(before, after));
    }
    if (afterFits) {
        return Date(wallSeconds - after);
    }
    // Either the wall time exists only with the earlier offset, or it lies in a gap: counting it
    // with the offset in force before the gap lands as far past the gap as it was into it.
    return Date(wallSeconds - before);
}

} // namespace foundation
