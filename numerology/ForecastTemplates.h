#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The numerology type of a spread template: which period its numerology forecasts.
enum class NumerologyType : unsigned { None = 0, Week = 1, Year = 2, Month = 3, Day = 4 };

// The day a forecast spread of a template starts on.
enum class ForecastStart { AnyDay, Monday, FirstOfMonth, FirstOfYear };

// One forecast spread template as the spread database must hold it and the forecast code reads it.
struct ForecastTemplate {
    unsigned spreadID;
    unsigned question; // question kind: 3 is a forecast spread with numerology
    NumerologyType numerType;
    std::string_view
        numerSequence; // one code per card position, comma-joined: "D" personal day, "M" personal month
    std::size_t cards;
    bool uprightOnly; // drawn without reversed cards
    ForecastStart start;
};

// The forecast spread templates, written down once: the spread database's rows for these ids, the
// spread numerology, the daily forecast writer and the forecast card search all follow this table.
// Entry i of a spread's numerology list belongs to the card at position i; the writer walks the "D"
// entries as consecutive days from the start, so in the working week the month entry at position 0
// puts Monday at position 1. Compile-time data; any thread.
class ForecastTemplates final {
  public:
    ForecastTemplates() = delete;

    static constexpr unsigned aDay = 375;
    static constexpr unsigned weekAhead = 371; // Monday to Sunday at positions 0 to 6
    static constexpr unsigned workingWeek =
        365; // the week at position 0, Monday to Friday at positions 1 to 5
    static constexpr unsigned aMonth = 333;
    static constexpr unsigned yearAhead = 332; // the card of a month at position month - 1
    static constexpr unsigned forecastQuestion = 3;

    static constexpr std::array<ForecastTemplate, 5> all{{
        {aDay, forecastQuestion, NumerologyType::Day, "D", 1, true, ForecastStart::AnyDay},
        {weekAhead, forecastQuestion, NumerologyType::Week, "D,D,D,D,D,D,D", 7, true, ForecastStart::Monday},
        {workingWeek, forecastQuestion, NumerologyType::Week, "M,D,D,D,D,D", 6, false, ForecastStart::Monday},
        {aMonth, forecastQuestion, NumerologyType::Month, "M", 1, false, ForecastStart::FirstOfMonth},
        {yearAhead, forecastQuestion, NumerologyType::Year, "M,M,M,M,M,M,M,M,M,M,M,M", 12, false,
         ForecastStart::FirstOfYear},
    }};

    // The template of an id, none for a spread without a forecast meaning.
    static std::optional<ForecastTemplate> find(unsigned spreadID);
    // "M,D" -> {"M", "D"}; an empty text gives no codes.
    static std::vector<std::string> sequenceCodes(std::string_view numerSequence);
    // The position of the day's card in a week spread (weekday 1 Sunday ... 7 Saturday), or in a day
    // spread; none when the spread has no card for that weekday (the working week at the weekend).
    static std::optional<std::size_t> dayCardPosition(unsigned spreadID, int weekday);
    // The position of a month's card (1-12) in a year spread.
    static std::size_t monthCardPosition(int month);
};
