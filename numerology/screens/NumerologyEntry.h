#pragma once

#include <string>
#include <string_view>

// A numerology entry as screens pass it to the text screens: a number (or, for the essence
// letters, a letter), one blank and an attribute naming the number's table, such as "7 LifePath"
// or "A Letter". A value; any thread.
struct NumerologyEntry {
    unsigned number = 0;   // the leading digits of the first part; 0 when it has none
    std::string letter;    // the first part when it does not start with a digit
    std::string attribute; // everything after the first blank

    // Splits the entry at its first blank.
    static NumerologyEntry parse(std::string_view entry);
    // "<number> <attribute>".
    static std::string make(unsigned number, std::string_view attribute);
};
