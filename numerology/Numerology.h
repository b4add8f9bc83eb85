#pragma once

#include "platform/foundation/Date.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whether K and V count as the master numbers 11 and 22 (the user's setting, on by default).
enum class MasterLetters { Off, On };

// The transit letter of one name part in a given year and the years it rules.
struct NumerologyTransitLetter {
    std::string
        letter; // one capital; empty when the part has no letter with a value or the year is not reached
    unsigned value = 0;
    bool operator==(const NumerologyTransitLetter&) const = default;
};

// The essence of a year: the essence number and one transit letter per name part, in the name's order.
struct NumerologyEssence {
    unsigned number = 0;
    std::vector<NumerologyTransitLetter> letters;
};

// The numerology engine: classic Pythagorean numbers of the user's full name and birth date, and the
// texts of those numbers from the bundled text database. Holds no state: the settings it depends on
// (master letters, essence start) are read from UserDefaults at every call unless the caller passes
// them, and every text lookup opens, queries and closes the database on its own. Dates are read in
// the Gregorian calendar in the local time zone. Any thread.
class Numerology final {
  public:
    Numerology() = delete;

    // The user's settings, read afresh.
    static MasterLetters masterLettersSetting();
    static unsigned essenceStartSetting();

    // Letter tables, built anew on each call: "A" to "Z" with their values; the vowels A E I O U (1)
    // and W Y (2, vowels only after a vowel).
    static std::map<std::string, unsigned> getAlphabet(MasterLetters masters = masterLettersSetting());
    static std::map<std::string, unsigned> getVowels();

    // Reductions.
    static unsigned reducePassComplete(unsigned n);
    static unsigned reduceComplete(unsigned n);
    static unsigned reducePassMasters(unsigned n);
    static unsigned reduceMasters(unsigned n);

    // Name numbers (the full name in UTF-8).
    static unsigned expression(std::string_view name, MasterLetters masters = masterLettersSetting());
    static unsigned soulsUrge(std::string_view name, MasterLetters masters = masterLettersSetting());
    static unsigned innerDreams(std::string_view name, MasterLetters masters = masterLettersSetting());
    // The digits 1-9, ascending, that no letter of the name yields (the same with or without master letters).
    static std::vector<unsigned> karmicLessons(std::string_view name);
    static unsigned subConsciousSelf(const std::vector<unsigned>& karmicLessons);

    // Date numbers.
    static unsigned lifePath(foundation::Date birthDate);
    static unsigned personalYear(foundation::Date birthDate, foundation::Date forecastFor);
    static unsigned personalMonth(foundation::Date birthDate, foundation::Date forecastFor);
    static unsigned personalDay(foundation::Date birthDate, foundation::Date forecastFor);
    // First cycle number, first year, last year; mid cycle number, first year, last year; end cycle
    // number, first year.
    static std::array<unsigned, 8> lifeCycles(foundation::Date birthDate);
    // Number, first year, last year for the first three pinnacles; number and first year of the fourth.
    static std::array<unsigned, 11> pinnacles(foundation::Date birthDate);
    static std::array<unsigned, 3> challenges(foundation::Date birthDate);
    // The essence of the year of `date`. Always one letter per name part, so a reader may index it by
    // part; a part without a valued letter, or a year not reached (before the first essence year),
    // gives an empty letter of value 0.
    static NumerologyEssence essence(foundation::Date date, std::string_view name, foundation::Date birthday,
                                     MasterLetters masters = masterLettersSetting(),
                                     unsigned essenceStart = essenceStartSetting());
    // Whole years from the birth date to the date by calendar days (the age turns at the start of the
    // birthday), negative when the date lies before it.
    static int ageFromBirthday(foundation::Date birthDate, foundation::Date from);

    // Texts of the numerology database, none when absent. The attribute names the table and must be
    // one of the system's attribute names (any case); any other attribute is refused.
    static std::optional<std::string> interpretation(std::string_view attribute, unsigned number);
    static std::optional<std::string> summary(std::string_view attribute, unsigned number);
    static std::optional<std::string> explanation(std::string_view attribute);
    static std::optional<std::string> transitLetter(std::string_view letter);
    // The table of an attribute ("LifePath" -> "lifepath"), none for a name outside the fixed list.
    static std::optional<std::string> tableForAttribute(std::string_view attribute);
};
