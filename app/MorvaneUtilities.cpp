/*
 * Stateless helpers built on the platform's calendar, date formatter, screen and image codec. The
 * month, year and day setters all go through midnightWith, which clears the time of day before one
 * field changes. Day steps and weekday tests use the Gregorian calendar whatever the user's
 * calendar is. Time-scale strings come from getTimeScaleFromDate, and getTimeScaleFromQuestion and
 * getDateFromTimeScaleString convert to and from them.
 */
#include "app/MorvaneUtilities.h"

#include "platform/foundation/Blanks.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/services/ImageCodec.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <regex>

using foundation::Calendar;
using foundation::Date;
using foundation::DateComponents;
using foundation::DateFormatter;

namespace {

// The signing team's prefix of the app's iCloud container identifier.
constexpr std::string_view iCloudTeamPrefix = "MORVANE";

// Longest address a mail system accepts; also keeps the regular expression's work bounded.
constexpr std::size_t maximumEmailLength = 254;

// Points times scale, rounded to whole pixels; -1 (refused by the image tools) for what cannot be
// one, NaN included.
long long pixelLength(double points, double scale) {
    // For example, 100 points at scale 2 gives 200. A NaN product fails both comparisons, so it
    // falls to -1.
    const double pixels = std::round(points * scale);
    return pixels >= 0 && pixels <= services::ImageCodec::maximumDimension ? static_cast<long long>(pixels)
                                                                           : -1;
}

// The date's day at midnight with one of its fields changed by `change`.
template <class Change> Date midnightWith(Date date, Change change) {
    // The components are read in the current calendar and rebuilt in it, so out-of-range fields
    // set by `change` roll over into the next unit.
    const auto calendar = Calendar::current();
    DateComponents parts = calendar.components(date);
    // The time is zeroed before `change` runs, so the caller's field change always lands on a
    // midnight.
    parts.hour = parts.minute = parts.second = 0;
    change(parts);
    return calendar.dateFromComponents(parts);
}

Date addingCalendarDays(Date date, int days) {
    return Calendar::gregorian().dateByAddingDays(date, days);
}

// Gregorian weekdays run from 1 for Sunday to 7 for Saturday, which is what the sunday and monday
// constants below rely on.
int gregorianWeekday(Date date) {
    return Calendar::gregorian().components(date).weekday;
}

constexpr int sunday = 1;
constexpr int monday = 2;

} // namespace

unsigned MorvaneUtilities::fixedInterfaceOrientations() {
    // Every phone-sized idiom gets portrait, and only the Pad idiom gets landscape.
    return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad ? ui::OrientationMaskLandscape
                                                                     : ui::OrientationMaskPortrait;
}

std::optional<std::string> MorvaneUtilities::iCloudContainer() {
    if (!foundation::Container::shared().iCloudContainer()) {
        return std::nullopt;
    }
    // The container identifier is the team prefix, a dot and the bundle identifier.
    return std::string(iCloudTeamPrefix) + "." + foundation::Bundle::main().identifier();
}

std::optional<std::string>
MorvaneUtilities::extractYouTubeVideoIDFromURL(const std::optional<std::string>& url) {
    if (!url) {
        return std::nullopt;
    }
    const std::string_view text = *url;
    const auto marker = text.find("v=");
    if (marker == std::string_view::npos) {
        const auto slash = text.rfind('/');
        return std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
    }
    // The part after the first "v=", up to the next "v=" or "&".
    const auto part = text.substr(marker + 2);
    // The std::min of two npos values is npos, so the substr runs to the end. For
    // "watch?v=abc&t=1" the result is "abc".
    return std::string(part.substr(0, std::min(part.find("v="), part.find('&'))));
}

services::Bitmap MorvaneUtilities::imageResize(const services::Bitmap& image, ui::Size size) {
    const double scale = ui::Screen::main().scale();
    const long long width = pixelLength(size.width, scale), height = pixelLength(size.height, scale);
    // Both lengths must pass the codec's check before they are narrowed to int on the next line.
    if (!services::ImageCodec::isAcceptableSize(width, height)) {
        return services::Bitmap();
    }
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    // Drawing an empty picture leaves the new bitmap transparent.
    services::Bitmap resized = image.isEmpty() ? services::Bitmap(w, h) : image.resized(w, h);
    // The scale is set so the bitmap measures `size` in points and not in pixels.
    resized.setScale(scale);
    return resized;
}

bool MorvaneUtilities::isDateToday(const std::optional<Date>& date) {
    return date && Calendar::current().isDateInToday(*date);
}

int MorvaneUtilities::daysBetweenDate(Date first, Date second) {
    const auto calendar = Calendar::current();
    // Days between two midnights are whole days give or take a daylight-saving hour.
    const double seconds = calendar.startOfDay(second).timeIntervalSince(calendar.startOfDay(first));
    // Rounding absorbs the daylight-saving hour. A 23-hour day gives 82800 / 86400 ≈ 0.96, which
    // rounds to 1, and a negative result means the second date is earlier.
    return static_cast<int>(std::lround(seconds / 86400.0));
}

std::string MorvaneUtilities::getPastTimeSinceUTCString(Date date) {
    const double elapsed = Date::now().timeIntervalSince(date);
    // A date in the future gives 0 minutes, so it reads "0 mins". Partial minutes are truncated.
    const auto minutes = elapsed > 0 ? static_cast<unsigned long long>(elapsed / 60.0) : 0ULL;
    if (minutes == 1) {
        return "a minute";
    }
    // 2 to 60 minutes give "N mins", 61 to 119 give "1 hour", 120 to 2880 give whole hours (150
    // gives "2 hours", 2880 gives "48 hours"), and 2881 onward gives whole days (2881 gives "2
    // days").
    if (minutes <= 60) {
        return std::to_string(minutes) + " mins";
    }
    if (minutes < 120) {
        return "1 hour";
    }
    if (minutes <= 2880) {
        return std::to_string(minutes / 60) + " hours";
    }
    return std::to_string(minutes / 1440) + " days";
}

bool MorvaneUtilities::validateEmail(std::string_view text) {
    // The widely published RFC 5322 pattern with lower-case classes only: capitals do not match.
    static const std::regex pattern(
        R"re((?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*)re"
        R"re(|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*"))re"
        R"re(@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)re"
        R"re(|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3})re"
        R"re((?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:)re"
        R"re((?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))re");
    // Over-long input is refused before the regular expression runs, so its cost stays bounded.
    // The static pattern is compiled once, on the first call.
    if (text.size() > maximumEmailLength) {
        return false;
    }
    return std::regex_match(text.begin(), text.end(), pattern);
}

std::optional<foundation::Json> MorvaneUtilities::retrieveJSONItems(std::string_view data) {
    auto parsed = foundation::parseJson(data);
    // Arrays, scalars and text that fails to parse all give none.
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    return parsed;
}

std::string MorvaneUtilities::getUTCFormatDate(Date date) {
    // The time is formatted in UTC, while getTimeScaleFromDate uses the formatter's default zone.
    return DateFormatter("yyyy-MM-dd HH:mm:ss", foundation::TimeZone::utc()).stringFromDate(date);
}

std::string MorvaneUtilities::getTimeScaleFromDate(Date date) {
    return DateFormatter("yyyy-MM-dd").stringFromDate(date);
}

std::optional<Date> MorvaneUtilities::getDateFromTimeScaleString(const std::string& timeScale, unsigned hours,
                                                                 unsigned minutes) {
    // The hour and minute are padded to two digits, so "2017-03-05" with 7 and 30 becomes
    // "2017-03-05 07:30:00". Parsing fails, and gives none, when the prefix is not a day in that
    // form.
    const auto text = foundation::Log::format("%s %02u:%02u:00", timeScale.c_str(), hours, minutes);
    return DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(text);
}

std::optional<std::string> MorvaneUtilities::getTimeScaleFromQuestion(const std::string& question,
                                                                      int forecastType) {
    std::optional<Date> start;
    switch (forecastType) {
    case 1: {
        std::string rest = question;
        static constexpr std::string_view prefix = "Week beginning";
        // Every occurrence of the prefix is removed, wherever it appears, before the blanks are
        // trimmed and the remainder is parsed as a full-style date.
        for (auto at = rest.find(prefix); at != std::string::npos; at = rest.find(prefix)) {
            rest.erase(at, prefix.size());
        }
        start = DateFormatter::withStyles(foundation::DateStyle::Full, foundation::DateStyle::None)
                    .dateFromString(MorvaneUtilities::trimmedBlanks(rest));
        break;
    }
    case 2: {
        const auto year = trimmedBlanks(question);
        if (year.empty() ||
            !std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        // Leading zeros are dropped, so "2017" gives "2017-01-01" and "0042" gives "42-01-01". An
        // all-zero year keeps its last digit because of the size() - 1 bound, so "000" gives
        // "0-01-01".
        const auto significant = std::min(year.find_first_not_of('0'), year.size() - 1);
        return year.substr(significant) + "-01-01";
    }
    case 3:
        // The question is parsed as it stands, without trimming, so surrounding blanks make the
        // parse fail.
        start = DateFormatter("MMMM yyyy").dateFromString(question);
        break;
    default:
        return std::nullopt;
    }
    // Kinds 1 and 3 end here, with any parsed date reduced to its day string.
    if (!start) {
        return std::nullopt;
    }
    return getTimeScaleFromDate(*start);
}

Date MorvaneUtilities::changeTime(Date date, int hours, int minutes) {
    const auto calendar = Calendar::current();
    DateComponents parts = calendar.components(date);
    parts.hour = hours;
    parts.minute = minutes;
    parts.second = 0;
    // Unlike the midnightWith helpers, this keeps the date and sets only the time, and overflowing
    // hours or minutes roll over through the calendar.
    return calendar.dateFromComponents(parts);
}

Date MorvaneUtilities::changeDateToYear(Date date, int year) {
    return midnightWith(date, [year](DateComponents& parts) { parts.year = year; });
}

Date MorvaneUtilities::changeDateToMonth(Date date, int month) {
    return midnightWith(date, [month](DateComponents& parts) { parts.month = month; });
}

Date MorvaneUtilities::changeDateToDay(Date date, int day) {
    return midnightWith(date, [day](DateComponents& parts) { parts.day = day; });
}

Date MorvaneUtilities::changeDateAddMonths(Date date, int months) {
    return midnightWith(date, [months](DateComponents& parts) { parts.month += months; });
}

Date MorvaneUtilities::changeDateAddYears(Date date, int years) {
    return midnightWith(date, [years](DateComponents& parts) { parts.year += years; });
}

// This uses the Gregorian calendar, not the user's current one.
std::optional<Date> MorvaneUtilities::changeDateAdvanceDays(const std::optional<Date>& date, int days) {
    if (!date) {
        foundation::Log::message("MorvaneUtilities changeDate:advanceDays: olddate is nil");
        return std::nullopt;
    }
    return addingCalendarDays(*date, days);
}

unsigned MorvaneUtilities::getMonth(Date date) {
    return static_cast<unsigned>(Calendar::current().components(date).month);
}

Date MorvaneUtilities::nextMonday(Date date, bool skipThisWeek) {
    const int weekday = gregorianWeekday(date);
    if (weekday == monday) {
        return skipThisWeek ? addingCalendarDays(date, 7) : date;
    }
    // Sunday is one day before Monday. Other days count forward to the next weekday 9, so Tuesday
    // (3) adds 6 and Saturday (7) adds 2.
    return addingCalendarDays(date, weekday == sunday ? 1 : 9 - weekday);
}

Date MorvaneUtilities::startOfWeekTimeScale(Date date) {
    const int weekday = gregorianWeekday(date);
    // A Sunday belongs to the week that started six days earlier. Other days step back to weekday
    // 2, so Wednesday (4) steps back 2.
    return addingCalendarDays(date, weekday == sunday ? -6 : monday - weekday);
}

std::string MorvaneUtilities::trimmedBlanks(std::string_view text) {
    return std::string(foundation::Blanks::trimmed(text, " \t"));
}

std::string MorvaneUtilities::alphabetCharactersOnlyString(std::string_view text) {
    std::string letters;
    // The test works byte by byte, so every byte of a multi-byte UTF-8 letter is dropped as well.
    std::copy_if(text.begin(), text.end(), std::back_inserter(letters),
                 [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' '; });
    return letters;
}
