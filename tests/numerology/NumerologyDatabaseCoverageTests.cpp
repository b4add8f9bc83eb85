/*
 * A fixture holds a NumerologySandbox over the bundle directory and requires the database file
 * before any test runs. The main test runs five static walks that share one map from table name to
 * the numbers reached, and compares the map with the expected ranges. It then looks up every table
 * and number through explanation, interpretation and summary, and every transit letter through
 * transitLetter. Two smaller tests read the day texts and the tarotday summaries.
 */
#include "NumerologySandbox.h"
#include "NumerologyTestDates.h"
#include "numerology/Numerology.h"
#include "numerology/NumerologyPeriodofYear.h"
#include "tests/TestPaths.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

// Every number the engine can produce must have its text in the shipped database. The engine is
// walked over wide ranges of names and dates, each walk is checked to reach the whole range it
// should (so a narrowed walk cannot pass by accident), and then every reached number is looked up.
namespace {

using Reached = std::map<std::string, std::set<unsigned>>;

// Single digits plus the master numbers 11 and 22.
const std::set<unsigned> masterRange{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 22};

// Takes its set by value, so adding 0 never changes masterRange.
std::set<unsigned> withZero(std::set<unsigned> numbers) {
    numbers.insert(0);
    return numbers;
}

class NumerologyDatabaseCoverage : public testing::Test {
  protected:
    // The sandbox is built before SetUp, so the file check sees the bundle it uses.
    NumerologyDatabaseCoverage() : sandbox(test_paths::bundleDir()) {}

    void SetUp() override {
        // An assert in SetUp stops the test here rather than failing one lookup per number.
        ASSERT_TRUE(std::filesystem::exists(sandbox.bundle() / "numerology_v1-1.sqlite"))
            << "the bundle lacks numerology_v1-1.sqlite";
    }

    static void walkNames(Reached& reached) {
        // Empty text and a lone hyphen have no letters. Besides these, all 17,576 three-letter
        // names are added, each tried with master letters on and off.
        std::vector<std::string> names{"", "-", "LYNN", "AEIOU"};
        const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        for (const char a : letters) {
            for (const char b : letters) {
                for (const char c : letters) {
                    names.push_back({a, b, c});
                }
            }
        }
        for (const std::string& name : names) {
            for (const MasterLetters masters : {MasterLetters::On, MasterLetters::Off}) {
                reached["expression"].insert(Numerology::expression(name, masters));
                reached["soulsurge"].insert(Numerology::soulsUrge(name, masters));
                reached["innerdreams"].insert(Numerology::innerDreams(name, masters));
            }
            // Every lesson of every name is recorded, not only the first.
            for (const unsigned lesson : Numerology::karmicLessons(name)) {
                reached["lesson"].insert(lesson);
            }
        }
        const std::string nineDigits = "ABCDEFGHI";
        // karmicLessons of the empty prefix lists all nine digits, and of ABCDEFGHI none. Prefixes
        // of length 0 to 9 therefore give subConsciousSelf every value from 0 to 9.
        for (std::size_t length = 0; length <= nineDigits.size(); ++length) {
            reached["subself"].insert(
                Numerology::subConsciousSelf(Numerology::karmicLessons(nineDigits.substr(0, length))));
        }
    }

    static void walkBirthDates(Reached& reached) {
        // Every day from 1900 through 2030, about 47,800 birth dates.
        for (foundation::Date birth = localDate(1900, 1, 1); birth < localDate(2031, 1, 1);
             birth = birth.addingTimeInterval(86400)) {
            reached["lifepath"].insert(Numerology::lifePath(birth));
            const auto cycles = Numerology::lifeCycles(birth);
            // The cycle array interleaves numbers with years, so indexes 0, 3 and 6 hold the three
            // cycle numbers.
            reached["firstcycle"].insert(cycles[0]);
            reached["midcycle"].insert(cycles[3]);
            reached["endcycle"].insert(cycles[6]);
            const auto pinnacles = Numerology::pinnacles(birth);
            // Pinnacle numbers sit at 0, 3, 6 and 9. Both middle pinnacles feed the one
            // midpinnacles table.
            reached["firstpinnacle"].insert(pinnacles[0]);
            reached["midpinnacles"].insert(pinnacles[3]);
            reached["midpinnacles"].insert(pinnacles[6]);
            reached["endpinnacle"].insert(pinnacles[9]);
            for (const unsigned challenge : Numerology::challenges(birth)) {
                reached["challenge"].insert(challenge);
            }
        }
    }

    // Personal years over every birthday and many years; then every day of a year for each
    // personal year found.
    static void walkPersonalNumbers(Reached& reached) {
        // Maps each personal year to the first birth and year that produced it. emplace keeps the
        // first, so the second pass walks one year per distinct personal year, not one per
        // birthday.
        std::map<unsigned, std::pair<foundation::Date, int>> samples;
        for (foundation::Date birth = localDate(2000, 1, 1); birth < localDate(2001, 1, 1);
             birth = birth.addingTimeInterval(86400)) {
            for (int year = 1990; year <= 2030; ++year) {
                // June 1 stands for the whole calendar year.
                const unsigned personalYear = Numerology::personalYear(birth, localDate(year, 6, 1));
                reached["year"].insert(personalYear);
                samples.emplace(personalYear, std::make_pair(birth, year));
            }
        }
        for (const auto& [personalYear, sample] : samples) {
            const auto [birth, year] = sample;
            // Every day of the sampled year gives every personal month and day for that personal
            // year.
            for (foundation::Date day = localDate(year, 1, 1); day < localDate(year + 1, 1, 1);
                 day = day.addingTimeInterval(86400)) {
                reached["month"].insert(Numerology::personalMonth(birth, day));
                reached["day"].insert(Numerology::personalDay(birth, day));
            }
        }
    }

    static void walkPeriods(Reached& reached) {
        // Years far back and ahead too: near 2000 no sum of a year and a small number reduces to 22.
        for (int birthYear = 1900; birthYear < 2000; birthYear += 3) {
            for (const int birthMonth : {1, 5, 9}) {
                const foundation::Date birth = localDate(birthYear, birthMonth, 10);
                for (int year = birthYear; year < 2100; ++year) {
                    for (int month = 1; month <= 12; ++month) {
                        const NumerologyPeriodofYear period(localDate(year, month, 15), "ANN MAY", birth,
                                                            MasterLetters::On);
                        // The table name is the period index appended to period, giving period1 to
                        // period3.
                        reached["period" + std::to_string(period.period)].insert(period.number);
                    }
                }
            }
        }
    }

    static void walkEssences(Reached& reached, std::set<std::string>& letters) {
        const foundation::Date birth = localDate(1980, 6, 1);
        // The last name uses every letter A to Z, so the transit letters can reach all 26.
        for (const char* name : {"KAY V", "VAL", "BO", "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG"}) {
            for (int year = 1975; year < 2060; ++year) {
                for (const MasterLetters masters : {MasterLetters::On, MasterLetters::Off}) {
                    const NumerologyEssence essence =
                        Numerology::essence(localDate(year, 6, 1), name, birth, masters, 1);
                    reached["essence"].insert(essence.number);
                    for (const NumerologyTransitLetter& letter : essence.letters) {
                        // Parts with no letter yet, or none to walk, carry an empty letter and are
                        // skipped.
                        if (!letter.letter.empty()) {
                            letters.insert(letter.letter);
                        }
                    }
                }
            }
        }
    }

    NumerologySandbox sandbox;
};

TEST_F(NumerologyDatabaseCoverage, EveryNumberTheEngineGivesHasItsText) {
    // The walks write only to reached and letters, so their order does not matter.
    Reached reached;
    std::set<std::string> letters;
    walkNames(reached);
    walkBirthDates(reached);
    walkPersonalNumbers(reached);
    walkPeriods(reached);
    walkEssences(reached, letters);

    const std::map<std::string, std::set<unsigned>> expected{
        {"expression", withZero(masterRange)},
        {"soulsurge", withZero(masterRange)},
        {"innerdreams", withZero(masterRange)},
        {"subself", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"lesson", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"lifepath", masterRange},
        {"firstcycle", {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}},
        {"midcycle", masterRange},
        {"endcycle", masterRange},
        {"firstpinnacle", masterRange},
        {"midpinnacles", masterRange},
        {"endpinnacle", masterRange},
        {"challenge", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"essence", withZero(masterRange)},
        {"year", masterRange},
        {"month", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"day", masterRange},
        {"period1", masterRange},
        {"period2", masterRange},
        {"period3", masterRange},
    };
    // Comparing the whole map fails both when a walk reaches less than expected and when the
    // engine gives a number or table not listed.
    ASSERT_EQ(reached, expected) << "the walk no longer reaches every number";
    ASSERT_EQ(letters.size(), 26u) << "the walk no longer reaches every transit letter";

    // Every table must have an explanation, and every reached number its interpretation.
    for (const auto& [table, numbers] : reached) {
        EXPECT_TRUE(Numerology::explanation(table).has_value()) << "explanation of " << table;
        for (const unsigned number : numbers) {
            EXPECT_TRUE(Numerology::interpretation(table, number).has_value()) << table << " " << number;
        }
    }
    // Day numbers need a short summary as well.
    for (const unsigned number : reached["day"]) {
        EXPECT_TRUE(Numerology::summary("day", number).has_value()) << "day summary " << number;
    }
    for (const std::string& letter : letters) {
        EXPECT_TRUE(Numerology::transitLetter(letter).has_value()) << "letter " << letter;
    }
}

// A personal day's text opens for any day of a forecast spread, a later day as much as today, so it
// never says "today" (the short summaries are only shown on their own day).
TEST_F(NumerologyDatabaseCoverage, ADaysTextFitsAnyDay) {
    for (const unsigned number : masterRange) {
        // value_or turns a missing text into an empty one, which passes here; the coverage test
        // reports missing texts.
        std::string text = Numerology::interpretation("day", number).value_or("");
        // Each char is cast to unsigned char before tolower, because a negative char value is
        // undefined for it.
        std::ranges::transform(text, text.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_EQ(text.find("today"), std::string::npos) << "day " << number << ": " << text;
    }
}

// The card of the day's text, for every card id of the built-in deck.
TEST_F(NumerologyDatabaseCoverage, EveryCardHasItsDayText) {
    // Card ids run from 1 to 100, and the test skips 23 to 44.
    for (unsigned card = 1; card <= 100; ++card) {
        if (card > 22 && card < 45) {
            continue;
        }
        EXPECT_TRUE(Numerology::summary("tarotday", card).has_value()) << "card " << card;
    }
}

} // namespace
