/*
 * Table-driven tests of the Numerology engine: digit-sum reductions, name numbers from letter
 * values, birth-date cycles, pinnacles and challenges, personal year, month and day, essence years
 * with their transit letters, and age in whole years. Most groups pair a parameter struct with a
 * PrintTo that names each case. Calls given MasterLetters or an essence start take them from the
 * case. ReadsTheUsersSettingsAtEveryCall checks that the overloads without them follow values
 * saved through UserDefaults in a NumerologySandbox. Birth-date tests run in a time zone far from
 * UTC, so a number taken from the UTC day would show.
 */
#include "NumerologySandbox.h"
#include "NumerologyTestDates.h"
#include "app/UserDefaults.h"
#include "numerology/Numerology.h"
#include "tests/CaseName.h"
#include "tests/platform/foundation/FoundationTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Numbers = std::vector<unsigned>;

// ---- Reductions -------------------------------------------------------------------------------

struct ReductionCase {
    // Input to all four reductions.
    unsigned n;
    // One pass of digit summing: 99 gives 18.
    unsigned passComplete;
    // Summed until one digit remains: 99 gives 18, then 9.
    unsigned complete;
    // One pass that keeps a leading 11 or 22 whole: 112 is 11 + 2 = 13, and 1199 is 11 + 9 + 9 =
    // 29.
    unsigned passMasters;
    // Repeated passes stop at one digit or at 11 or 22: 112 goes 13, then 4, and 1199 goes 29,
    // then 11.
    unsigned masters;
};

class NumerologyReductions : public testing::TestWithParam<ReductionCase> {};

TEST_P(NumerologyReductions, ReduceAsDigitSumsKeepingMastersAtEveryLevel) {
    const ReductionCase c = GetParam();
    EXPECT_EQ(Numerology::reducePassComplete(c.n), c.passComplete) << c.n;
    EXPECT_EQ(Numerology::reduceComplete(c.n), c.complete) << c.n;
    EXPECT_EQ(Numerology::reducePassMasters(c.n), c.passMasters) << c.n;
    EXPECT_EQ(Numerology::reduceMasters(c.n), c.masters) << c.n;
}

void PrintTo(const ReductionCase& c, std::ostream* out) {
    *out << std::to_string(c.n);
}

// Traces: 29 sums to 11, which the master forms keep and the complete forms take on to 2. 1993
// gives 1+9+9+3 = 22. 4294967295, the largest unsigned, sums to 57 and then to 12 and 3, so no
// pass overflows.
INSTANTIATE_TEST_SUITE_P(Numbers, NumerologyReductions,
                         testing::Values(ReductionCase{0, 0, 0, 0, 0}, ReductionCase{9, 9, 9, 9, 9},
                                         ReductionCase{10, 1, 1, 1, 1}, ReductionCase{11, 2, 2, 11, 11},
                                         ReductionCase{22, 4, 4, 22, 22}, ReductionCase{29, 11, 2, 11, 11},
                                         ReductionCase{38, 11, 2, 11, 11}, ReductionCase{99, 18, 9, 18, 9},
                                         // A leading 11 or 22 is kept whole inside the number.
                                         ReductionCase{110, 2, 2, 11, 11}, ReductionCase{112, 4, 4, 13, 4},
                                         ReductionCase{119, 11, 2, 20, 2}, ReductionCase{220, 4, 4, 22, 22},
                                         ReductionCase{1100, 2, 2, 11, 11},
                                         ReductionCase{1199, 20, 2, 29, 11},
                                         ReductionCase{1982, 20, 2, 20, 2},
                                         ReductionCase{1993, 22, 4, 22, 22},
                                         ReductionCase{4294967295u, 57, 3, 57, 3}),
                         test_support::namedByPrinting());

// ---- Name numbers -------------------------------------------------------------------------------

struct NameCase {
    const char* name;
    MasterLetters masters;
    unsigned expression;
    unsigned soulsUrge;
    unsigned innerDreams;
    // Digits 1 to 9 that no letter of the name has as its value, in ascending order.
    Numbers lessons;
};

class NumerologyNameNumbers : public testing::TestWithParam<NameCase> {};

TEST_P(NumerologyNameNumbers, SumLettersVowelsAndConsonants) {
    const NameCase c = GetParam();
    EXPECT_EQ(Numerology::expression(c.name, c.masters), c.expression) << c.name;
    EXPECT_EQ(Numerology::soulsUrge(c.name, c.masters), c.soulsUrge) << c.name;
    EXPECT_EQ(Numerology::innerDreams(c.name, c.masters), c.innerDreams) << c.name;
    EXPECT_EQ(Numerology::karmicLessons(c.name), c.lessons) << c.name;
    // subConsciousSelf counts the digits present: MAY has six lessons, so 9 - 6 = 3.
    EXPECT_EQ(Numerology::subConsciousSelf(Numerology::karmicLessons(c.name)), 9 - c.lessons.size())
        << c.name;
}

// Short names for the case tables.
constexpr auto On = MasterLetters::On;
constexpr auto Off = MasterLetters::Off;

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << std::string(c.name) + (c.masters == On ? " masters" : "");
}

// Trace of MAY: M 4 + A 1 + Y 7 = 12, reduced to 3. The Y follows a vowel, so the vowels give 1 +
// 7 = 8 and the consonant M gives 4. In AEY all three letters are vowels, 1+5+7 = 13, giving 4.
// When an unvalued character or a hyphen comes before the Y, the Y becomes a consonant, so soul's
// urge drops to 1 and inner dreams becomes 7.
INSTANTIATE_TEST_SUITE_P(Names, NumerologyNameNumbers,
                         testing::Values(NameCase{"MAY", On, 3, 8, 4, {2, 3, 5, 6, 8, 9}},
                                         NameCase{"may", On, 3, 8, 4, {2, 3, 5, 6, 8, 9}},
                                         // The leading Y follows no vowel: a consonant.
                                         NameCase{"YVONNE", On, 5, 11, 3, {1, 2, 3, 8, 9}},
                                         NameCase{"YVONNE", Off, 5, 11, 3, {1, 2, 3, 8, 9}},
                                         // A Y after a vowel that was itself a Y is still a vowel.
                                         NameCase{"AYY", On, 6, 6, 0, {2, 3, 4, 5, 6, 8, 9}},
                                         NameCase{"ANN", On, 11, 1, 1, {2, 3, 4, 6, 7, 8, 9}},
                                         NameCase{"K", On, 11, 0, 11, {1, 3, 4, 5, 6, 7, 8, 9}},
                                         NameCase{"K", Off, 2, 0, 2, {1, 3, 4, 5, 6, 7, 8, 9}},
                                         NameCase{"V", On, 22, 0, 22, {1, 2, 3, 5, 6, 7, 8, 9}},
                                         NameCase{"", On, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                         NameCase{"LYNN", On, 2, 0, 2, {1, 2, 4, 6, 8, 9}},
                                         // A character without a value ends a run of vowels.
                                         NameCase{"AEY", On, 4, 4, 0, {2, 3, 4, 6, 8, 9}},
                                         NameCase{"A\xC3\x89Y", On, 8, 1, 7, {2, 3, 4, 5, 6, 8, 9}},
                                         NameCase{"A-Y", On, 8, 1, 7, {2, 3, 4, 5, 6, 8, 9}},
                                         NameCase{"O'Neil-2", On, 1, 2, 8, {1, 2, 4, 7, 8}},
                                         NameCase{"\xC3\xA9lodie", On, 9, 2, 7, {1, 2, 7, 8}},
                                         // Capitals of two letters count as both.
                                         NameCase{"\xC3\x9F", On, 2, 0, 2, {2, 3, 4, 5, 6, 7, 8, 9}},
                                         NameCase{"\xEF\xAC\x81", On, 6, 9, 6, {1, 2, 3, 4, 5, 7, 8}}),
                         test_support::namedByPrinting());

// Each table is keyed by one-letter strings.
TEST(Numerology, LetterTablesAreBuiltFromTheMasterLettersChoice) {
    const auto on = Numerology::getAlphabet(MasterLetters::On);
    const auto off = Numerology::getAlphabet(MasterLetters::Off);
    ASSERT_EQ(on.size(), 26u);
    EXPECT_EQ(on.at("A"), 1u);
    EXPECT_EQ(on.at("I"), 9u);
    // The expected values follow a cycle of nine: A is 1, I, the ninth letter, is 9, and Z, the
    // 26th, is 8. Only K and V change with the choice.
    EXPECT_EQ(on.at("Z"), 8u);
    EXPECT_EQ(on.at("K"), 11u);
    EXPECT_EQ(on.at("V"), 22u);
    EXPECT_EQ(off.at("K"), 2u);
    EXPECT_EQ(off.at("V"), 4u);
    EXPECT_EQ(Numerology::getVowels(),
              (std::map<std::string, unsigned>{
                  {"A", 1}, {"E", 1}, {"I", 1}, {"O", 1}, {"U", 1}, {"W", 2}, {"Y", 2}}));
}

TEST(Numerology, SubconsciousSelfCountsThePresentDigits) {
    EXPECT_EQ(Numerology::subConsciousSelf({}), 9u);
    EXPECT_EQ(Numerology::subConsciousSelf({1, 2, 3, 4, 5, 6, 7, 8, 9}), 0u);
    // ABCDEFGHI has a letter for every digit 1 to 9, so it has no lessons.
    EXPECT_EQ(Numerology::karmicLessons("ABCDEFGHI"), Numbers{});
}

TEST(Numerology, ReadsTheUsersSettingsAtEveryCall) {
    const NumerologySandbox sandbox;
    const foundation::Date birth = localDate(1980, 6, 1);
    // The defaults are master letters on and an essence start of 1. With start 1, ANN MAY in 1985
    // gives N 5 + A 1 = 6.
    EXPECT_EQ(Numerology::expression("K"), 11u) << "master letters are on by default";
    EXPECT_EQ(Numerology::essence(localDate(1985, 6, 1), "ANN MAY", birth).number, 6u)
        << "from the first birthday";
    // Both settings are read again on the next calls: with start 0, 1985 gives N 5 + Y 7 = 12,
    // reduced to 3, and K falls to 2.
    UserDefaults::saveNumerologyMasterLetters(false);
    UserDefaults::saveEssenceStartYear(0);
    EXPECT_EQ(Numerology::expression("K"), 2u);
    EXPECT_EQ(Numerology::getAlphabet().at("V"), 4u);
    EXPECT_EQ(Numerology::essence(localDate(1985, 6, 1), "ANN MAY", birth).number, 3u);
}

// ---- Birth date numbers ----------------------------------------------------------------------

struct BirthCase {
    int year, month, day;
    unsigned lifePath;
    // Cycle numbers at 0, 3 and 6, each followed by its start year and, except the last, its end
    // year.
    std::array<unsigned, 8> cycles;
    // Four pinnacle numbers at 0, 3, 6 and 9, laid out the same way.
    std::array<unsigned, 11> pinnacles;
    std::array<unsigned, 3> challenges;
};

class NumerologyBirthNumbers : public testing::TestWithParam<BirthCase> {};

// Run far from UTC, just after local midnight: the numbers must follow the local calendar day.
TEST_P(NumerologyBirthNumbers, FollowTheLocalGregorianBirthDay) {
    // 00:30 in this zone is still the previous day in UTC.
    const foundation::testing::ScopedTimeZone zone("Pacific/Auckland");
    const BirthCase c = GetParam();
    const foundation::Date birth = localDate(c.year, c.month, c.day, 0, 30);
    EXPECT_EQ(Numerology::lifePath(birth), c.lifePath);
    EXPECT_EQ(Numerology::lifeCycles(birth), c.cycles);
    EXPECT_EQ(Numerology::pinnacles(birth), c.pinnacles);
    EXPECT_EQ(Numerology::challenges(birth), c.challenges);
}

void PrintTo(const BirthCase& c, std::ostream* out) {
    *out << test_support::words(c.year, c.month, c.day);
}

// Trace of 1980-01-06: month 1, day 6, year 1+9+8+0 = 18, reduced to 9. The life path 1+6+9 = 16
// reduces to 7, and the cycles are 1, 6 and 9. The pinnacles are 1+6 = 7, 6+9 = 15 → 6, 7+6 = 13 →
// 4 and 1+9 = 10 → 1. The challenges are |1-6| = 5, |6-9| = 3 and |5-3| = 2. The first cycle ends
// 36 minus the life path years after birth: 1980 + 29 = 2009. The later pinnacles last nine years
// each.
INSTANTIATE_TEST_SUITE_P(Births, NumerologyBirthNumbers,
                         testing::Values(
                             // 1982 gives 20 and then 2, November 11, the 29th 11; a master first pinnacle.
                             BirthCase{1982,
                                       11,
                                       29,
                                       6,
                                       {11, 1982, 2012, 11, 2013, 2039, 2, 2040},
                                       {22, 1982, 2012, 4, 2013, 2021, 8, 2022, 2030, 4, 2031},
                                       {0, 0, 0}},
                             BirthCase{1980,
                                       1,
                                       6,
                                       7,
                                       {1, 1980, 2009, 6, 2010, 2036, 9, 2037},
                                       {7, 1980, 2009, 6, 2010, 2018, 4, 2019, 2027, 1, 2028},
                                       {5, 3, 2}},
                             // A master year (1975 gives 22) and a master fourth pinnacle.
                             BirthCase{1975,
                                       7,
                                       14,
                                       7,
                                       {7, 1975, 2004, 5, 2005, 2031, 22, 2032},
                                       {3, 1975, 2004, 9, 2005, 2013, 3, 2014, 2022, 11, 2023},
                                       {2, 1, 1}},
                             BirthCase{2000,
                                       2,
                                       29,
                                       6,
                                       {2, 2000, 2030, 11, 2031, 2057, 2, 2058},
                                       {4, 2000, 2030, 4, 2031, 2039, 8, 2040, 2048, 4, 2049},
                                       {0, 0, 0}},
                             // Life path 22 ends the first cycle 14 years after the birth year.
                             BirthCase{1982,
                                       11,
                                       9,
                                       22,
                                       {11, 1982, 1996, 9, 1997, 2023, 2, 2024},
                                       {2, 1982, 1996, 11, 1997, 2005, 4, 2006, 2014, 4, 2015},
                                       {7, 7, 0}}),
                         test_support::namedByPrinting());

// ---- Personal year, month and day ----------------------------------------------------------------

struct PersonalCase {
    int year, month, day;
    unsigned personalYear;
    unsigned personalMonth;
    unsigned personalDay;
};

class NumerologyPersonalNumbers : public testing::TestWithParam<PersonalCase> {};

TEST_P(NumerologyPersonalNumbers, ForABirthOn29November1982) {
    const foundation::Date birth = localDate(1982, 11, 29);
    const PersonalCase c = GetParam();
    // Each date is taken at local midnight.
    const foundation::Date date = localDate(c.year, c.month, c.day, 0, 0);
    EXPECT_EQ(Numerology::personalYear(birth, date), c.personalYear);
    EXPECT_EQ(Numerology::personalMonth(birth, date), c.personalMonth);
    EXPECT_EQ(Numerology::personalDay(birth, date), c.personalDay);
}

void PrintTo(const PersonalCase& c, std::ostream* out) {
    *out << test_support::words(c.year, c.month, c.day);
}

// Traced from the expected values: the personal year is 11 (November) + 11 (the 29th) + the year's
// digits. 2015 gives 11+11+8 = 30, so 3, and 2014 gives 11+11+7 = 29, so 11. Adding the calendar
// month gives the month, 3+8 = 11 in August, shown as 2. Yet August 29 gives day 11 + 11 = 22.
INSTANTIATE_TEST_SUITE_P(
    Dates, NumerologyPersonalNumbers,
    testing::Values(PersonalCase{2015, 1, 5, 3, 4, 9}, PersonalCase{2015, 1, 6, 3, 4, 1},
                    // The day keeps a master number, the month never does.
                    PersonalCase{2015, 1, 7, 3, 4, 11}, PersonalCase{2015, 8, 29, 3, 2, 22},
                    PersonalCase{2015, 10, 1, 3, 4, 5}, PersonalCase{2015, 11, 29, 3, 5, 7},
                    PersonalCase{2015, 12, 31, 3, 6, 1},
                    // A master personal year, with month 11: 11 + 11 reduced to one digit.
                    PersonalCase{2014, 11, 29, 11, 4, 6}, PersonalCase{2016, 2, 29, 4, 6, 8}),
    test_support::namedByPrinting());

// ---- Essence ------------------------------------------------------------------------------------

struct EssenceCase {
    const char* name;
    int year;
    // Year of life counted as essence year 1: with 1 it is 1981 for a 1980 birth, with 0 the birth
    // year itself.
    unsigned essenceStart;
    MasterLetters masters;
    unsigned number;
    // One entry per blank-separated part of the name, empty where a part has no letter for that
    // year.
    std::vector<NumerologyTransitLetter> letters;
};

class NumerologyEssenceYears : public testing::TestWithParam<EssenceCase> {};

TEST_P(NumerologyEssenceYears, GiveOneTransitLetterPerNamePart) {
    const EssenceCase c = GetParam();
    const NumerologyEssence essence = Numerology::essence(localDate(c.year, 6, 1), c.name,
                                                          localDate(1980, 6, 1), c.masters, c.essenceStart);
    EXPECT_EQ(essence.number, c.number) << c.name << " " << c.year;
    EXPECT_EQ(essence.letters, c.letters) << c.name << " " << c.year;
}

// A default letter, the value kept for parts with no essence letter.
const NumerologyTransitLetter none{};

void PrintTo(const EssenceCase& c, std::ostream* out) {
    *out << test_support::words(c.name, c.year, c.masters == On ? "masters" : "");
}

// Each letter rules as many years as its value, and the name repeats. ANN repeats every 1+5+5 = 11
// years, so 2180 is essence year 200, and 200 - 198 = 2 lands on the first N. With start 0, 1985
// is year 6 of MAY: M covers 1–4, A covers 5, so Y rules, and the number is 5 + 7 = 12, reduced to
// 3.
INSTANTIATE_TEST_SUITE_P(
    Years, NumerologyEssenceYears,
    testing::Values(
        // In ANN the A rules year 1, the first N years 2-6, the second N 7-11, the A again year 12.
        EssenceCase{"ANN", 1981, 1, On, 1, {{"A", 1}}}, EssenceCase{"ANN", 1982, 1, On, 5, {{"N", 5}}},
        EssenceCase{"ANN", 1987, 1, On, 5, {{"N", 5}}}, EssenceCase{"ANN", 1991, 1, On, 5, {{"N", 5}}},
        EssenceCase{"ANN", 1992, 1, On, 1, {{"A", 1}}}, EssenceCase{"ann", 2180, 1, On, 5, {{"N", 5}}},
        EssenceCase{"ANN MAY", 1985, 1, On, 6, {{"N", 5}, {"A", 1}}},
        EssenceCase{"ANN MAY", 1985, 0, On, 3, {{"N", 5}, {"Y", 7}}},
        EssenceCase{"  Ann May ", 1985, 0, On, 3, {{"N", 5}, {"Y", 7}}},
        // K rules 11 years and V 22 with master letters, 2 and 4 without.
        EssenceCase{"KAY", 1981, 1, On, 11, {{"K", 11}}}, EssenceCase{"KAY", 1981, 1, Off, 2, {{"K", 2}}},
        EssenceCase{"VA", 2002, 1, On, 22, {{"V", 22}}}, EssenceCase{"VA", 2003, 1, On, 1, {{"A", 1}}},
        EssenceCase{"VA", 1985, 1, Off, 1, {{"A", 1}}},
        // Letters without a value are passed over; capitals of two letters count as both.
        EssenceCase{"\xC3\xA9lan", 1981, 1, On, 3, {{"L", 3}}},
        EssenceCase{"O'Neil", 1981, 1, On, 6, {{"O", 6}}},
        EssenceCase{"Stra\xC3\x9F"
                    "e",
                    1986,
                    1,
                    On,
                    9,
                    {{"R", 9}}},
        // No essence year yet, or no letter to walk: an empty letter keeps the part's place.
        EssenceCase{"ANN MAY", 1980, 1, On, 0, {none, none}},
        EssenceCase{"ANN MAY", 1980, 0, On, 5, {{"A", 1}, {"M", 4}}},
        EssenceCase{"ANN MAY", 1975, 1, On, 0, {none, none}},
        EssenceCase{"ANN  MAY", 1981, 1, On, 5, {{"A", 1}, none, {"M", 4}}},
        EssenceCase{"ANN 1234 -", 1981, 1, On, 1, {{"A", 1}, none, none}},
        EssenceCase{"", 1990, 1, On, 0, {none}}, EssenceCase{" \t ", 1990, 1, On, 0, {none}}),
    test_support::namedByPrinting());

// ---- Age ---------------------------------------------------------------------------------------------

struct AgeCase {
    foundation::Date birth;
    foundation::Date date;
    // Whole years, negative when the date is before the birth.
    int age;
};

// Calendar days count, not the time of day the birth date was picked at.
TEST(Numerology, AgeCountsWholeYearsWithLeapDayBirthdaysOnThe28th) {
    // A 23:00 birth against a 00:00 date still counts the birthday. A 29 February birth turns a
    // year older on 28 February in a common year, but on the 29th in a leap year.
    const std::vector<AgeCase> cases{
        {localDate(1980, 3, 15), localDate(2015, 5, 10), 35},
        {localDate(1980, 3, 15), localDate(2015, 3, 15), 35},
        {localDate(1980, 3, 15), localDate(2015, 3, 14), 34},
        {localDate(1980, 3, 15, 23), localDate(2015, 3, 15, 0), 35},
        {localDate(2000, 2, 29), localDate(2001, 2, 28), 1},
        {localDate(2000, 2, 29), localDate(2001, 2, 27), 0},
        {localDate(2000, 2, 29), localDate(2004, 2, 29), 4},
        {localDate(2000, 2, 29), localDate(2004, 2, 28), 3},
        {localDate(1980, 3, 15), localDate(1980, 3, 15), 0},
        {localDate(1980, 3, 15), localDate(1970, 3, 15), -10},
        {localDate(1980, 3, 15), localDate(1970, 3, 16), -9},
    };
    for (const AgeCase& c : cases) {
        // Both instants are printed in seconds if a case fails.
        EXPECT_EQ(Numerology::ageFromBirthday(c.birth, c.date), c.age)
            << c.birth.timeIntervalSince1970() << " -> " << c.date.timeIntervalSince1970();
    }
}

} // namespace
