/*
 * Computes the numbers declared in Numerology.h from a name and a birth date, and looks up their
 * texts. Names are upper-cased through NameText and valued by letterValue, where A-I are 1-9 and
 * the values repeat every nine letters. Sums are reduced by reduceMasters, which stops at 11 and
 * 22, or by reduceComplete, which always reaches one digit. Dates are split into Gregorian
 * components by componentsOf. Each text comes from queryText, which opens the bundled database
 * read-only for one query. tableForAttribute limits the table name that is spliced into SQL to a
 * fixed list; every other value is a bound parameter.
 */
#include "numerology/Numerology.h"

#include "app/Database.h"
#include "app/UserDefaults.h"
#include "numerology/NameText.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>

namespace {

constexpr std::string_view databaseName = "numerology_v1-1.sqlite";

// The tables of the text database, one per attribute the system passes, in lower case.
constexpr std::array<std::string_view, 21> attributeTables{
    "expression", "innerdreams", "soulsurge",     "subself",      "lesson",      "lifepath",  "firstcycle",
    "midcycle",   "endcycle",    "firstpinnacle", "midpinnacles", "endpinnacle", "challenge", "essence",
    "day",        "month",       "year",          "period1",      "period2",     "period3",   "tarotday"};

bool isLetter(char unit) {
    return unit >= 'A' && unit <= 'Z';
}

bool isVowel(char letter) {
    return letter == 'A' || letter == 'E' || letter == 'I' || letter == 'O' || letter == 'U';
}

unsigned letterValue(char letter, MasterLetters masters) {
    if (masters == MasterLetters::On && letter == 'K') {
        return 11;
    }
    if (masters == MasterLetters::On && letter == 'V') {
        return 22;
    }
    // A = 1, I = 9, J = 1, R = 9, S = 1, Z = 8. With master letters on, K (otherwise 2) and V
    // (otherwise 4) become 11 and 22.
    return static_cast<unsigned>((letter - 'A') % 9) + 1;
}

struct NameSums {
    unsigned vowels = 0;
    unsigned consonants = 0;
};

// W and Y are vowels only directly after a vowel (which may itself be such a W or Y); any unit
// without a value ends a run of vowels.
NameSums sumsOfName(std::string_view name, MasterLetters masters) {
    NameSums sums;
    bool afterVowel = false;
    for (const char unit : NameText::upperCased(name)) {
        // Blanks, digits and unvalued units end a vowel run, so in "A Y" the Y counts as a
        // consonant.
        if (!isLetter(unit)) {
            afterVowel = false;
            continue;
        }
        const unsigned value = letterValue(unit, masters);
        // "MAY" gives M = 4 as a consonant, A = 1 as a vowel, and Y = 7 as a vowel because it
        // follows A: vowels 8, consonants 4.
        if (isVowel(unit) || (afterVowel && (unit == 'W' || unit == 'Y'))) {
            sums.vowels += value;
            afterVowel = true;
        } else {
            sums.consonants += value;
            afterVowel = false;
        }
    }
    return sums;
}

foundation::DateComponents componentsOf(foundation::Date date) {
    return foundation::Calendar::gregorian().components(date);
}

unsigned componentValue(int component) {
    // Zero and negative components become 0, so the unsigned sums below never wrap.
    return component > 0 ? static_cast<unsigned>(component) : 0;
}

struct BirthNumbers {
    unsigned month;
    unsigned day;
    unsigned year;
    unsigned birthYear;
    // The birth year + 36 - life path. Born in 1990 with life path 7, the first period ends in
    // 2019.
    unsigned firstEnd; // last year of the first cycle and of the first pinnacle
};

// Month, day and year reduced keeping master numbers, and the end of the first period of life.
BirthNumbers birthNumbers(foundation::Date birthDate) {
    const foundation::DateComponents birth = componentsOf(birthDate);
    const unsigned birthYear = componentValue(birth.year);
    return {Numerology::reduceMasters(componentValue(birth.month)),
            Numerology::reduceMasters(componentValue(birth.day)), Numerology::reduceMasters(birthYear),
            birthYear, birthYear + 36 - Numerology::lifePath(birthDate)};
}

// The transit letter of one upper-cased name part in essence year `target` (1 = the first year).
NumerologyTransitLetter transitLetterOfPart(std::string_view part, int target, MasterLetters masters) {
    unsigned cycle = 0;
    for (const char unit : part) {
        cycle += isLetter(unit) ? letterValue(unit, masters) : 0;
    }
    // A target of 0 or less is a year before the first essence year. A zero cycle is a part
    // without valued letters, such as the empty part between two blanks.
    if (target <= 0 || cycle == 0) {
        return {};
    }
    // Each letter rules for as many years as its value, from the first letter of the part, wrapping
    // round; only the place within one round of the part matters.
    const unsigned withinCycle = (static_cast<unsigned>(target) - 1) % cycle + 1;
    unsigned sum = 0;
    for (const char unit : part) {
        if (!isLetter(unit)) {
            continue;
        }
        sum += letterValue(unit, masters);
        if (sum >= withinCycle) {
            return {std::string(1, unit), letterValue(unit, masters)};
        }
    }
    return {};
}

struct TextAnswer {
    std::optional<std::string> text;
    int stepResult = 0;
    std::optional<std::string> lastError;
};

// One open, one query stepped once, one close: no connection is shared, so any thread may ask.
std::optional<TextAnswer> queryText(const std::string& sql,
                                    const std::function<void(DatabaseStatement&)>& bind) {
    const auto path = foundation::Bundle::main().pathForResource(databaseName);
    Database database;
    if (!path || !database.openDB(path->string(), DatabaseOpenMode::ReadOnly)) {
        return std::nullopt;
    }
    TextAnswer answer;
    if (auto statement = database.openRS(sql)) {
        bind(*statement);
        // Only the first row is read.
        if (statement->step() && !statement->columnIsNull(0)) {
            answer.text = statement->columnText(0);
        }
        answer.stepResult = statement->lastResult();
    }
    answer.lastError = database.getLastErrorMsg();
    // Closed on every path once the open has succeeded.
    database.closeDB();
    return answer;
}

std::optional<TextAnswer> numberText(std::string_view column, std::string_view attribute, unsigned number) {
    const auto table = Numerology::tableForAttribute(attribute);
    if (!table) {
        // A refused attribute gives an answer rather than none, so interpretation still logs it
        // with "refused attribute" and step result 0.
        return TextAnswer{std::nullopt, 0, "refused attribute"};
    }
    const std::string sql = "SELECT " + std::string(column) + " FROM " + *table + " WHERE id=?";
    return queryText(sql, [number](DatabaseStatement& statement) { statement.bind(1, number); });
}

std::string lowerCased(std::string_view text) {
    // Lowers ASCII letters only; other bytes are left unchanged.
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

} // namespace

MasterLetters Numerology::masterLettersSetting() {
    return UserDefaults::getNumerologyMasterLetters() ? MasterLetters::On : MasterLetters::Off;
}

unsigned Numerology::essenceStartSetting() {
    return UserDefaults::getEssenceStartYear();
}

std::map<std::string, unsigned> Numerology::getAlphabet(MasterLetters masters) {
    std::map<std::string, unsigned> alphabet;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // Built from letterValue, so K maps to 2 or 11 depending on masters.
        alphabet.emplace(std::string(1, letter), letterValue(letter, masters));
    }
    return alphabet;
}

std::map<std::string, unsigned> Numerology::getVowels() {
    return {{"A", 1}, {"E", 1}, {"I", 1}, {"O", 1}, {"U", 1}, {"W", 2}, {"Y", 2}};
}

unsigned Numerology::reducePassComplete(unsigned n) {
    // One pass of digit summing: 1987 gives 25. reduceComplete repeats passes, so 25 gives 7.
    return n < 10 ? n : n % 10 + reducePassComplete(n / 10);
}

unsigned Numerology::reduceComplete(unsigned n) {
    while (n > 9) {
        n = reducePassComplete(n);
    }
    return n;
}

unsigned Numerology::reducePassMasters(unsigned n) {
    return n < 10 || n == 11 || n == 22 ? n : n % 10 + reducePassMasters(n / 10);
}

unsigned Numerology::reduceMasters(unsigned n) {
    // 1990 gives 19, then 10, then 1; 29 gives 11, which is kept.
    while (n > 9 && n != 11 && n != 22) {
        n = reducePassMasters(n);
    }
    return n;
}

unsigned Numerology::expression(std::string_view name, MasterLetters masters) {
    const NameSums sums = sumsOfName(name, masters);
    // The vowel and consonant sums are added before the single reduction.
    return reduceMasters(sums.vowels + sums.consonants);
}

unsigned Numerology::soulsUrge(std::string_view name, MasterLetters masters) {
    return reduceMasters(sumsOfName(name, masters).vowels);
}

unsigned Numerology::innerDreams(std::string_view name, MasterLetters masters) {
    return reduceMasters(sumsOfName(name, masters).consonants);
}

std::vector<unsigned> Numerology::karmicLessons(std::string_view name) {
    std::array<unsigned, 10> tally{};
    for (const char unit : NameText::upperCased(name)) {
        if (isLetter(unit)) {
            // Master letters are off, so every value is 1-9 and reduceComplete leaves it
            // unchanged; index 0 of the tally is never used. "ANN" marks 1 and 5 and leaves the
            // lessons 2, 3, 4, 6, 7, 8 and 9.
            ++tally[reduceComplete(letterValue(unit, MasterLetters::Off))];
        }
    }
    std::vector<unsigned> lessons;
    for (unsigned digit = 1; digit <= 9; ++digit) {
        if (tally[digit] == 0) {
            lessons.push_back(digit);
        }
    }
    return lessons;
}

unsigned Numerology::subConsciousSelf(const std::vector<unsigned>& karmicLessons) {
    // Counts the digits the name does contain: seven lessons give 2. Nine lessons, a name without
    // valued letters, give 0.
    return karmicLessons.size() >= 9 ? 0 : 9 - static_cast<unsigned>(karmicLessons.size());
}

unsigned Numerology::lifePath(foundation::Date birthDate) {
    const foundation::DateComponents birth = componentsOf(birthDate);
    // Each component is reduced on its own before the sum. For 29 July 1990: 1 + 7 + 11 = 19,
    // which reduces to 1.
    return reduceMasters(reduceMasters(componentValue(birth.year)) +
                         reduceMasters(componentValue(birth.month)) +
                         reduceMasters(componentValue(birth.day)));
}

unsigned Numerology::personalYear(foundation::Date birthDate, foundation::Date forecastFor) {
    const foundation::DateComponents birth = componentsOf(birthDate);
    const foundation::DateComponents forecast = componentsOf(forecastFor);
    return reduceMasters(reduceMasters(componentValue(birth.month)) +
                         reduceMasters(componentValue(birth.day)) +
                         reduceMasters(componentValue(forecast.year)));
}

unsigned Numerology::personalMonth(foundation::Date birthDate, foundation::Date forecastFor) {
    const foundation::DateComponents forecast = componentsOf(forecastFor);
    // reduceComplete lets no master number survive here, unlike personalYear.
    return reduceComplete(reduceMasters(componentValue(forecast.month)) +
                          personalYear(birthDate, forecastFor));
}

unsigned Numerology::personalDay(foundation::Date birthDate, foundation::Date forecastFor) {
    const foundation::DateComponents forecast = componentsOf(forecastFor);
    // Unlike the day, the month is reduced fully, so month 11 adds 2.
    return reduceMasters(reduceMasters(componentValue(forecast.day)) +
                         reduceComplete(componentValue(forecast.month)) +
                         personalYear(birthDate, forecastFor));
}

std::array<unsigned, 8> Numerology::lifeCycles(foundation::Date birthDate) {
    const BirthNumbers b = birthNumbers(birthDate);
    // The mid cycle spans 27 years. With firstEnd 2019 it runs 2020-2046, and the end cycle starts
    // in 2047.
    return {b.month,        b.birthYear,     b.firstEnd, b.day,
            b.firstEnd + 1, b.firstEnd + 27, b.year,     b.firstEnd + 28};
}

std::array<unsigned, 11> Numerology::pinnacles(foundation::Date birthDate) {
    const BirthNumbers b = birthNumbers(birthDate);
    const unsigned first = reduceMasters(b.month + b.day);
    const unsigned second = reduceMasters(b.day + b.year);
    const unsigned third = reduceMasters(first + second);
    const unsigned fourth = reduceMasters(b.month + b.year);
    // After the first pinnacle, each pinnacle spans nine years. With firstEnd 2019: second
    // 2020-2028, third 2029-2037, fourth from 2038.
    return {first, b.birthYear,     b.firstEnd,      second, b.firstEnd + 1, b.firstEnd + 9,
            third, b.firstEnd + 10, b.firstEnd + 18, fourth, b.firstEnd + 19};
}

std::array<unsigned, 3> Numerology::challenges(foundation::Date birthDate) {
    const foundation::DateComponents birth = componentsOf(birthDate);
    // Components are reduced fully, so each challenge is 0-8. For 29 July 1990 (month 7, day 2,
    // year 1): first 5, second 1, third 4.
    const int month = static_cast<int>(reduceComplete(componentValue(birth.month)));
    const int day = static_cast<int>(reduceComplete(componentValue(birth.day)));
    const int year = static_cast<int>(reduceComplete(componentValue(birth.year)));
    const int first = std::abs(month - day);
    const int second = std::abs(year - day);
    return {static_cast<unsigned>(first), static_cast<unsigned>(second),
            static_cast<unsigned>(std::abs(first - second))};
}

NumerologyEssence Numerology::essence(foundation::Date date, std::string_view name, foundation::Date birthday,
                                      MasterLetters masters, unsigned essenceStart) {
    // With essenceStart 0 the birth year is year 1; any other value makes it year 0, so the
    // essence starts the following year. Born in 1990, the date 1990 gives target 1 or 0.
    const int target = componentsOf(date).year - componentsOf(birthday).year + (essenceStart == 0 ? 1 : 0);
    NumerologyEssence essence;
    unsigned total = 0;
    // Trimming before splitting keeps blanks at the ends from adding empty parts; two blanks
    // inside the name still give an empty part and an empty letter.
    for (const std::string& part : NameText::splitAtBlanks(NameText::upperCased(NameText::trimmed(name)))) {
        essence.letters.push_back(transitLetterOfPart(part, target, masters));
        total += essence.letters.back().value;
    }
    essence.number = reduceMasters(total);
    return essence;
}

int Numerology::ageFromBirthday(foundation::Date birthDate, foundation::Date from) {
    if (from < birthDate) {
        // Swapping the dates and negating keeps the counting below to from >= birthDate.
        return -ageFromBirthday(from, birthDate);
    }
    const foundation::DateComponents birth = componentsOf(birthDate);
    const foundation::DateComponents date = componentsOf(from);
    // Counted in calendar days: the time of day a birth date carries is where the date picker stood,
    // so the age changes at the start of the birthday. A birthday on 29 February falls on the 28th in
    // other years.
    const int birthdayThisYear =
        std::min(birth.day, foundation::Calendar::daysInMonth(date.year, birth.month));
    // Compares (month, day) as pairs. Born 29 February 2000, on 28 February 2001 the birthday is
    // clamped to 28, which is not ahead, so the age is 1.
    const bool birthdayAhead = std::tie(birth.month, birthdayThisYear) > std::tie(date.month, date.day);
    return date.year - birth.year - (birthdayAhead ? 1 : 0);
}

std::optional<std::string> Numerology::tableForAttribute(std::string_view attribute) {
    // Matching is case-insensitive through lowerCased: "LifePath" is looked up as "lifepath".
    const std::string table = lowerCased(attribute);
    if (std::find(attributeTables.begin(), attributeTables.end(), table) == attributeTables.end()) {
        return std::nullopt;
    }
    return table;
}

std::optional<std::string> Numerology::interpretation(std::string_view attribute, unsigned number) {
    const auto answer = numberText("description", attribute, number);
    // An unavailable database returns none without an analytics event; only a text missing from an
    // opened database is logged.
    if (!answer) {
        return std::nullopt;
    }
    if (!answer->text) {
        const std::string label = std::to_string(number) + " in " + std::string(attribute) +
                                  " description not found (" + std::to_string(answer->stepResult) + ") - " +
                                  answer->lastError.value_or("(null)");
        foundation::Analytics::shared().event("Error", "Numerology", label);
    }
    return answer->text;
}

std::optional<std::string> Numerology::summary(std::string_view attribute, unsigned number) {
    const auto answer = numberText("summary", attribute, number);
    // Any failure gives none silently, with no event.
    return answer ? answer->text : std::nullopt;
}

std::optional<std::string> Numerology::explanation(std::string_view attribute) {
    const std::string key = lowerCased(attribute);
    const auto answer = queryText("SELECT explanation FROM explanations WHERE attribute=?",
                                  [&key](DatabaseStatement& statement) { statement.bind(1, key); });
    return answer ? answer->text : std::nullopt;
}

std::optional<std::string> Numerology::transitLetter(std::string_view letter) {
    const std::string key(letter);
    // The letter is bound as given, without any change of case.
    const auto answer = queryText("SELECT description FROM letters WHERE letter=?",
                                  [&key](DatabaseStatement& statement) { statement.bind(1, key); });
    return answer ? answer->text : std::nullopt;
}
