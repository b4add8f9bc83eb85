#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/TimeZone.h"

#include <optional>
#include <string>
#include <vector>

namespace foundation {

enum class DateStyle { None, Short, Medium, Long, Full };

// Turns dates into text and back by a fixed pattern, always in the en_US locale and the Gregorian
// calendar. Pattern letters: G y M d E H h m s S a z, repeated for width or names; text between
// single quotes is literal ('' is a quote). Immutable once made; any thread.
class DateFormatter {
  public:
    explicit DateFormatter(std::string pattern, TimeZone timeZone = TimeZone::local());
    // The en_US styles: "12/14/26", "Dec 14, 2026", "December 14, 2026",
    // "Monday, December 14, 2026"; "1:27 PM", "1:27:05 PM", with the zone for Long and Full.
    static DateFormatter withStyles(DateStyle dateStyle, DateStyle timeStyle,
                                    TimeZone timeZone = TimeZone::local());

    std::string stringFromDate(Date date) const;
    // Strict: the whole text must match the pattern (blanks around it are ignored) and every field
    // must lie in its range; fields the pattern lacks default to 1970-01-01 00:00:00.
    std::optional<Date> dateFromString(const std::string& text) const;

    const std::string& pattern() const { return format; }
    TimeZone timeZone() const { return zone; }

  private:
    struct Token {
        char letter = 0; // 0 for literal text
        int count = 0;
        std::string literal;
    };
    struct ParsedFields;

    static std::vector<Token> tokenize(const std::string& pattern);
    std::string formatToken(const Token& token, Date date, const DateComponents& parts) const;
    bool parseToken(std::size_t index, std::string_view& text, ParsedFields& fields) const;

    std::string format;
    TimeZone zone;
    std::vector<Token> tokens;
};

} // namespace foundation
