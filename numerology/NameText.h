#pragma once

#include <string>
#include <string_view>
#include <vector>

// How the numerology engine reads a name: the whole text is upper-cased first, then read one unit at
// a time, where only the capitals A-Z carry a value. The upper-cased form keeps ASCII as it is and
// turns every other character into the units of its capital form: the letters A-Z where the capital
// form has them (a German sharp s becomes "SS", the ligature "fi" becomes "FI"), and an unvalued
// placeholder unit for everything else (accented letters, other scripts, combining marks), so that
// such characters still break a run of vowels. Stateless; any thread.
class NameText final {
  public:
    NameText() = delete;

    // The unit standing for a character that has no value of its own.
    static constexpr char unvalued = '\x80';

    // UTF-8 in, upper-cased units out. Invalid UTF-8 bytes each give one unvalued unit.
    static std::string upperCased(std::string_view utf8);
    // The text without white space (blanks, tabs, line breaks, Unicode space separators) at both ends.
    static std::string trimmed(std::string_view utf8);
    // The parts between single blanks " ", in order; two blanks in a row give an empty part between
    // them, and an empty text gives one empty part.
    static std::vector<std::string> splitAtBlanks(std::string_view text);
    // Whether a typed or pasted text may go into a name: only the letters a-z, A-Z and the blank.
    static bool isNameEntry(std::string_view text);
};
