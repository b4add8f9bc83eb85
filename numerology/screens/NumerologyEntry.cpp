/*
 * Converts between entry strings and their parts. parse splits at the first blank and make joins a
 * number and an attribute with one blank, so parse(make(7, "LifePath")) gives back 7 and
 * "LifePath".
 */
#include "numerology/screens/NumerologyEntry.h"

#include <cctype>

NumerologyEntry NumerologyEntry::parse(std::string_view entry) {
    NumerologyEntry parsed;
    const std::size_t blank = entry.find(' ');
    const std::string_view head = entry.substr(0, blank);
    // With no blank the attribute is empty and the head is the whole entry.
    parsed.attribute = blank == std::string_view::npos ? std::string() : std::string(entry.substr(blank + 1));
    // An empty head, or one that does not start with a digit, is taken as a letter entry, and
    // number stays 0.
    if (head.empty() || !std::isdigit(static_cast<unsigned char>(head.front()))) {
        parsed.letter = std::string(head);
        return parsed;
    }
    for (const char c : head) {
        // Reading stops at the first non-digit, so "12a" gives 12. Reading also stops once the
        // value passes 100000, which keeps the unsigned from overflowing: "1234567" reaches 123456
        // and drops the 7.
        if (!std::isdigit(static_cast<unsigned char>(c)) || parsed.number > 100000) {
            break;
        }
        parsed.number = parsed.number * 10 + static_cast<unsigned>(c - '0');
    }
    return parsed;
}

std::string NumerologyEntry::make(unsigned number, std::string_view attribute) {
    return std::to_string(number) + " " + std::string(attribute);
}
