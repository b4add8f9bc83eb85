/*
 * Formats and parses dates against a letter pattern such as yyyy-MM-dd. The constructor splits the
 * pattern once into tokens, each either a run of one repeated letter with its count or a piece of
 * literal text. Formatting splits the moment into fields with a Calendar in the formatter's zone
 * and writes each token. Parsing walks the same tokens over the trimmed input, fills a
 * ParsedFields, checks its ranges and builds the moment with that Calendar. Names are English and
 * matched without regard to case, and the preset styles map to fixed patterns.
 */
#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/Blanks.h"
#include "platform/foundation/Calendar.h"

#include <array>
#include <cctype>
#include <cmath>
#include <utility>

namespace foundation {

namespace {

constexpr std::array<std::string_view, 12> monthNames = {"January",   "February", "March",    "April",
                                                         "May",       "June",     "July",     "August",
                                                         "September", "October",  "November", "December"};
constexpr std::array<std::string_view, 7> weekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                          "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 2> dayPeriods = {"AM", "PM"};
constexpr std::array<std::string_view, 2> eraNames = {"BC", "AD"};

// The long names of the zones a user of the en_US styles is likely to meet; others fall back to
// their abbreviation, as the platform does for zones it has no name for.
constexpr std::pair<std::string_view, std::string_view> zoneLongNames[] = {
    {"GMT", "Greenwich Mean Time"},
    {"UTC", "Coordinated Universal Time"},
    {"BST", "British Summer Time"},
    {"IST", "Irish Standard Time"},
    {"CET", "Central European Standard Time"},
    {"CEST", "Central European Summer Time"},
    {"EET", "Eastern European Standard Time"},
    {"EEST", "Eastern European Summer Time"},
    {"EST", "Eastern Standard Time"},
    {"EDT", "Eastern Daylight Time"},
    {"CST", "Central Standard Time"},
    {"CDT", "Central Daylight Time"},
    {"MST", "Mountain Standard Time"},
    {"MDT", "Mountain Daylight Time"},
    {"PST", "Pacific Standard Time"},
    {"PDT", "Pacific Daylight Time"},
};

bool isPatternLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// These letters are read as digits when parsing. M is numeric only as M or MM; MMM and longer are
// month names.
bool isNumericLetter(char letter, int count) {
    switch (letter) {
    case 'y':
    case 'd':
    case 'H':
    case 'h':
    case 'm':
    case 's':
    case 'S':
        return true;
    case 'M':
        return count <= 2;
    default:
        return false;
    }
}

// Zero-pads the magnitude and puts any minus sign in front: padded(-5, 3) is "-005". A value wider
// than width is never cut.
std::string padded(long long value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

// The three-letter form is used for MMM and EEE and for matching short names: "September" gives
// "Sep".
std::string shortName(std::string_view name) {
    return std::string(name.substr(0, 3));
}

std::string zoneText(const TimeZone& zone, Date date, int count) {
    std::string abbreviation = zone.abbreviation(date);
    // z to zzz write the abbreviation; zzzz and longer look up the long name.
    if (count < 4) {
        return abbreviation;
    }
    for (const auto& [shortForm, longForm] : zoneLongNames) {
        if (abbreviation == shortForm) {
            return std::string(longForm);
        }
    }
    return abbreviation;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

// Matches the longest of the names (full first, then their three-letter forms) at the start of
// `text`; answers its index or -1.
template <std::size_t N>
int matchName(std::string_view& text, const std::array<std::string_view, N>& names, bool allowShort) {
    // Full names come first so that "March" consumes all five letters instead of stopping after
    // "Mar" and leaving "ch" to fail the next token.
    for (int pass = 0; pass < (allowShort ? 2 : 1); ++pass) {
        for (std::size_t i = 0; i < N; ++i) {
            std::string candidate = pass == 0 ? std::string(names[i]) : shortName(names[i]);
            if (startsWithIgnoringCase(text, candidate)) {
                text.remove_prefix(candidate.size());
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool matchLiteral(std::string_view& text, std::string_view literal) {
    for (char expected : literal) {
        if (isBlank(expected)) {
            // A blank in the pattern stands for any run of blanks in the text.
            if (text.empty() || !isBlank(text.front())) {
                return false;
            }
            while (!text.empty() && isBlank(text.front())) {
                text.remove_prefix(1);
            }
            continue;
        }
        // Other literal characters must match exactly, case included.
        if (text.empty() || text.front() != expected) {
            return false;
        }
        text.remove_prefix(1);
    }
    return true;
}

// Reads 1 to maxDigits digits; answers the number of digits read, 0 when none.
int readNumber(std::string_view& text, int maxDigits, long long& value) {
    int digits = 0;
    value = 0;
    // Stops at maxDigits even when more digits follow, which is how packed fields such as yyyyMMdd
    // are split.
    while (digits < maxDigits && !text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
        value = value * 10 + (text.front() - '0');
        text.remove_prefix(1);
        ++digits;
    }
    return digits;
}

// Two-digit years fall in the 100 years that start 80 years before now, as on the platform.
int expandTwoDigitYear(int twoDigits) {
    // Reads the current year in UTC from the shared Clock. When that year is 2030, start is 1950
    // and 1900 + 2 = 1902 falls below it, so "02" means 2002, while "60" gives 1960.
    int thisYear = Calendar(TimeZone::utc()).components(Date::now()).year;
    int start = thisYear - 80;
    int year = start - start % 100 + twoDigits;
    return year < start ? year + 100 : year;
}

std::string stylePattern(DateStyle dateStyle, DateStyle timeStyle) {
    // Indexed by the style's numeric value; an empty entry leaves that half out, and the other
    // half is used alone.
    static constexpr std::array<std::string_view, 5> datePatterns = {"", "M/d/yy", "MMM d, y", "MMMM d, y",
                                                                     "EEEE, MMMM d, y"};
    static constexpr std::array<std::string_view, 5> timePatterns = {"", "h:mm a", "h:mm:ss a", "h:mm:ss a z",
                                                                     "h:mm:ss a zzzz"};
    std::string datePart(datePatterns[static_cast<int>(dateStyle)]);
    std::string timePart(timePatterns[static_cast<int>(timeStyle)]);
    if (datePart.empty() || timePart.empty()) {
        return datePart + timePart;
    }
    // Long and full dates join the time with " 'at' ", the quotes making "at" literal; shorter
    // dates use a comma.
    bool longDate = dateStyle == DateStyle::Long || dateStyle == DateStyle::Full;
    return datePart + (longDate ? " 'at' " : ", ") + timePart;
}

} // namespace

// The fields gathered while parsing, kept as long long until the range checks. Anything the
// pattern leaves out defaults to midnight on 1 January 1970, AD.
struct DateFormatter::ParsedFields {
    int era = 1;
    long long year = 1970;
    long long month = 1;
    long long day = 1;
    long long hour = 0;
    long long minute = 0;
    long long second = 0;
    double fraction = 0;
    bool twelveHour = false;
    bool pm = false;
};

// The pattern is tokenized once here, and every format and parse reuses the tokens.
DateFormatter::DateFormatter(std::string pattern, TimeZone timeZone)
    : format(std::move(pattern)), zone(std::move(timeZone)), tokens(tokenize(format)) {}

DateFormatter DateFormatter::withStyles(DateStyle dateStyle, DateStyle timeStyle, TimeZone timeZone) {
    return DateFormatter(stylePattern(dateStyle, timeStyle), std::move(timeZone));
}

std::vector<DateFormatter::Token> DateFormatter::tokenize(const std::string& pattern) {
    std::vector<Token> result;
    // Consecutive literal characters gather into one token with letter 0, so quoted text and the
    // plain punctuation around it form a single literal.
    auto appendLiteral = [&result](char c) {
        if (result.empty() || result.back().letter != 0) {
            result.push_back(Token{});
        }
        result.back().literal += c;
    };
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '\'') {
            // Two quotes in a row, inside or outside quoted text, stand for one quote character.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                appendLiteral('\'');
                i += 2;
                continue;
            }
            // Everything up to the closing quote is literal, letters included; an unclosed quote
            // runs to the end of the pattern.
            for (++i; i < pattern.size(); ++i) {
                if (pattern[i] == '\'' && i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                    appendLiteral('\'');
                    ++i;
                } else if (pattern[i] == '\'') {
                    break;
                } else {
                    appendLiteral(pattern[i]);
                }
            }
            // Steps past the closing quote.
            ++i;
            continue;
        }
        if (!isPatternLetter(c)) {
            appendLiteral(c);
            ++i;
            continue;
        }
        // A run of one letter becomes one token whose count sets the width or form: "MMMM" is M
        // with count 4.
        std::size_t end = i;
        while (end < pattern.size() && pattern[end] == c) {
            ++end;
        }
        result.push_back(Token{c, static_cast<int>(end - i), {}});
        i = end;
    }
    return result;
}

std::string DateFormatter::stringFromDate(Date date) const {
    DateComponents parts = Calendar(zone).components(date);
    std::string text;
    for (const Token& token : tokens) {
        text += token.letter == 0 ? token.literal : formatToken(token, date, parts);
    }
    return text;
}

std::string DateFormatter::formatToken(const Token& token, Date date, const DateComponents& parts) const {
    int count = token.count;
    switch (token.letter) {
    case 'G':
        return std::string(eraNames[parts.era == 0 ? 0 : 1]);
    case 'y':
        // yy keeps the last two digits, so 2024 writes "24"; other counts pad the full year.
        return count == 2 ? padded(parts.year % 100, 2) : padded(parts.year, count);
    case 'M':
        if (count >= 3) {
            std::string_view name = monthNames[parts.month - 1];
            return count == 3 ? shortName(name) : std::string(name);
        }
        return padded(parts.month, count);
    case 'd':
        return padded(parts.day, count);
    case 'E': {
        std::string_view name = weekdayNames[parts.weekday - 1];
        return count >= 4 ? std::string(name) : shortName(name);
    }
    case 'H':
        return padded(parts.hour, count);
    case 'h':
        // Hours 0 and 12 both write 12 on the twelve-hour clock.
        return padded(parts.hour % 12 == 0 ? 12 : parts.hour % 12, count);
    case 'm':
        return padded(parts.minute, count);
    case 's':
        return padded(parts.second, count);
    case 'S': {
        double seconds = date.timeIntervalSince1970();
        // Writes the leading digits of the fraction, truncated: 0.987 with SS gives "98".
        auto fraction = static_cast<long long>((seconds - std::floor(seconds)) * std::pow(10.0, count));
        return padded(fraction, count);
    }
    case 'a':
        return std::string(dayPeriods[parts.hour < 12 ? 0 : 1]);
    case 'z':
        return zoneText(zone, date, count);
    default:
        // Unknown letters are written as themselves, count times.
        return std::string(count, token.letter);
    }
}

bool DateFormatter::parseToken(std::size_t index, std::string_view& text, ParsedFields& fields) const {
    const Token& token = tokens[index];
    if (token.letter == 0) {
        return matchLiteral(text, token.literal);
    }
    if (isNumericLetter(token.letter, token.count)) {
        // A field followed directly by another number takes exactly its own width.
        bool packed =
            index + 1 < tokens.size() && isNumericLetter(tokens[index + 1].letter, tokens[index + 1].count);
        // An unpacked field reads up to 9 digits. A packed one takes its count, at least 2, or at
        // least 4 for a year other than yy. So "yyyyMMdd" on "20240131" reads 2024, then 01, then
        // 31.
        int width = packed ? std::max(token.count, token.letter == 'y' && token.count != 2 ? 4 : 2) : 9;
        long long value = 0;
        int digits = readNumber(text, width, value);
        if (digits == 0) {
            return false;
        }
        switch (token.letter) {
        case 'y':
            // Only a two-digit value under yy is expanded; "yy" given "2024" keeps 2024 as
            // written.
            fields.year =
                token.count == 2 && digits == 2 ? expandTwoDigitYear(static_cast<int>(value)) : value;
            return true;
        case 'M':
            fields.month = value;
            return true;
        case 'd':
            fields.day = value;
            return true;
        case 'H':
            fields.hour = value;
            return true;
        case 'h':
            fields.hour = value;
            fields.twelveHour = true;
            // h accepts only 1 to 12; 12 becomes hour 0 or 12 once AM or PM is known.
            return value >= 1 && value <= 12;
        case 'm':
            fields.minute = value;
            return true;
        case 's':
            fields.second = value;
            return true;
        default:
            // The digits read become a fraction of their own length, so "5" is 0.5 and "050" is
            // 0.05.
            fields.fraction = static_cast<double>(value) / std::pow(10.0, digits);
            return true;
        }
    }
    switch (token.letter) {
    case 'M': {
        int month = matchName(text, monthNames, true);
        // Set before the check; a failed match stores 0, but the parse stops there anyway.
        fields.month = month + 1;
        return month >= 0;
    }
    case 'E':
        return matchName(text, weekdayNames, true) >= 0;
    case 'a': {
        int period = matchName(text, dayPeriods, false);
        // Only the full forms AM and PM match, because short forms are turned off.
        fields.pm = period == 1;
        return period >= 0;
    }
    case 'G': {
        int era = matchName(text, eraNames, false);
        // BC gives era 0 and AD gives 1, matching DateComponents.
        fields.era = era;
        return era >= 0;
    }
    default:
        // Zone names are written, never read back; other letters stand for themselves.
        return token.letter != 'z' && matchLiteral(text, std::string(token.count, token.letter));
    }
}

std::optional<Date> DateFormatter::dateFromString(const std::string& input) const {
    // Blanks at either end of the input are ignored; blanks inside must still match the pattern.
    std::string_view text = Blanks::trimmed(input);
    ParsedFields fields;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!parseToken(i, text, fields)) {
            return std::nullopt;
        }
    }
    // Leftover text refuses the whole string, so "2024-01-31x" fails a yyyy-MM-dd pattern.
    if (!text.empty() || fields.year < 1 || fields.year > 999999 || fields.month < 1 || fields.month > 12) {
        return std::nullopt;
    }
    int year = static_cast<int>(fields.year);
    int month = static_cast<int>(fields.month);
    // The day is checked against the real length of the month, so 31 April and 29 February 2023
    // are refused instead of rolling over as dateFromComponents would.
    if (fields.day < 1 || fields.day > Calendar::daysInMonth(year, month) || fields.hour > 23 ||
        fields.minute > 59 || fields.second > 59) {
        return std::nullopt;
    }
    int hour = static_cast<int>(fields.hour);
    if (fields.twelveHour) {
        // 12 AM becomes 0 and 12 PM becomes 12 % 12 + 12 = 12. An 'a' without 'h' leaves an H hour
        // unchanged.
        hour = hour % 12 + (fields.pm ? 12 : 0);
    }
    DateComponents parts{fields.era,
                         year,
                         month,
                         static_cast<int>(fields.day),
                         hour,
                         static_cast<int>(fields.minute),
                         static_cast<int>(fields.second),
                         0};
    // The fraction from S is added after the whole-second moment is built.
    return Calendar(zone).dateFromComponents(parts).addingTimeInterval(fields.fraction);
}

} // namespace foundation
