/*
 * Checks the lookup tables of ForecastTemplates. It covers the position of a day's card for each
 * weekday, the position of each month's card, and parsing of sequence codes. It also checks that
 * every template's "D" entries fall where the day-card lookup points, so that the writer and the
 * search agree on one card per day. `find` is checked to return only forecast templates.
 */
#include "numerology/ForecastTemplates.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Weekdays run from 1 (Sunday) to 7 (Saturday). The values 0 and 8 below serve as out-of-range
// input.
constexpr int sunday = 1;
constexpr int monday = 2;
constexpr int friday = 6;
constexpr int saturday = 7;

// An empty position means the template has no card for that weekday.
struct PositionCase {
    unsigned spreadID;
    int weekday;
    std::optional<std::size_t> position;
};

TEST(ForecastTemplates, DayCardPositionsByWeekday) {
    // The week ahead starts at Monday = 0, so Sunday is 6. The working week has Monday at 1 and no
    // weekend cards. A single day is always 0. Year and month templates, and the non-template id
    // 12, have no day card.
    const std::vector<PositionCase> cases{
        {ForecastTemplates::weekAhead, monday, 0},
        {ForecastTemplates::weekAhead, saturday, 5},
        {ForecastTemplates::weekAhead, sunday, 6},
        {ForecastTemplates::workingWeek, monday, 1},
        {ForecastTemplates::workingWeek, friday, 5},
        {ForecastTemplates::workingWeek, saturday, std::nullopt},
        {ForecastTemplates::workingWeek, sunday, std::nullopt},
        {ForecastTemplates::aDay, sunday, 0},
        {ForecastTemplates::aDay, friday, 0},
        {ForecastTemplates::yearAhead, monday, std::nullopt},
        {ForecastTemplates::aMonth, monday, std::nullopt},
        {ForecastTemplates::weekAhead, 0, std::nullopt},
        {ForecastTemplates::weekAhead, 8, std::nullopt},
        {12, monday, std::nullopt},
    };
    for (const PositionCase& c : cases) {
        EXPECT_EQ(ForecastTemplates::dayCardPosition(c.spreadID, c.weekday), c.position)
            << c.spreadID << " weekday " << c.weekday;
    }
    // Months 1 to 12 map to positions 0 to 11.
    EXPECT_EQ(ForecastTemplates::monthCardPosition(1), 0u);
    EXPECT_EQ(ForecastTemplates::monthCardPosition(12), 11u);
}

// The forecast writer gives the n-th "D" entry of a spread's numerology the n-th day from the start
// and pairs entry i with card i; the card search looks a day's card up by weekday. Both must land
// on the same position in every template.
TEST(ForecastTemplates, DayEntriesSitWhereTheSearchLooksForTheDaysCard) {
    for (const ForecastTemplate& forecast : ForecastTemplates::all) {
        const std::vector<std::string> codes = ForecastTemplates::sequenceCodes(forecast.numerSequence);
        // The sequence holds one code per card.
        ASSERT_EQ(codes.size(), forecast.cards) << forecast.spreadID;
        EXPECT_TRUE(std::all_of(codes.begin(), codes.end(),
                                [](const std::string& c) { return c == "D" || c == "M"; }));
        EXPECT_EQ(forecast.question, ForecastTemplates::forecastQuestion);
        // `day` counts the "D" entries met so far, which equals the day offset from the template's
        // start.
        int day = 0;
        for (std::size_t position = 0; position < codes.size(); ++position) {
            if (codes[position] != "D") {
                continue;
            }
            // For Monday-start templates, day n maps to weekday (1 + n) % 7 + 1. Day 0 gives 2
            // (Monday), day 5 gives 7 (Saturday) and day 6 gives 1 (Sunday). Other templates are
            // asked with Monday.
            const int weekday = forecast.start == ForecastStart::Monday ? (monday - 1 + day) % 7 + 1 : monday;
            EXPECT_EQ(ForecastTemplates::dayCardPosition(forecast.spreadID, weekday), position)
                << forecast.spreadID << " day " << day;
            ++day;
        }
        // Year templates must have exactly 12 "M" codes.
        if (forecast.numerType == NumerologyType::Year) {
            EXPECT_EQ(std::count(codes.begin(), codes.end(), "M"), 12) << "one card per month";
        }
    }
}

TEST(ForecastTemplates, FindsOnlyForecastTemplates) {
    EXPECT_EQ(ForecastTemplates::find(ForecastTemplates::weekAhead)->numerType, NumerologyType::Week);
    EXPECT_EQ(ForecastTemplates::find(ForecastTemplates::aDay)->numerType, NumerologyType::Day);
    EXPECT_EQ(ForecastTemplates::find(ForecastTemplates::aMonth)->numerType, NumerologyType::Month);
    EXPECT_EQ(ForecastTemplates::find(ForecastTemplates::yearAhead)->numerType, NumerologyType::Year);
    EXPECT_TRUE(ForecastTemplates::find(ForecastTemplates::weekAhead)->uprightOnly);
    EXPECT_TRUE(ForecastTemplates::find(ForecastTemplates::aDay)->uprightOnly);
    // Id 1 is not a forecast template, so no template is found.
    EXPECT_FALSE(ForecastTemplates::find(1).has_value());
    // An empty sequence yields no codes rather than one empty code.
    EXPECT_EQ(ForecastTemplates::sequenceCodes(""), std::vector<std::string>{});
    EXPECT_EQ(ForecastTemplates::sequenceCodes("M,D"), (std::vector<std::string>{"M", "D"}));
}

} // namespace
