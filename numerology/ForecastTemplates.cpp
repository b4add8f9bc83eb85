/*
 * Looks up forecast templates in the fixed table, splits numerology sequences into codes, and
 * turns a weekday or month into a card position.
 */
#include "numerology/ForecastTemplates.h"

std::optional<ForecastTemplate> ForecastTemplates::find(unsigned spreadID) {
    for (const ForecastTemplate& forecast : all) {
        if (forecast.spreadID == spreadID) {
            return forecast;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ForecastTemplates::sequenceCodes(std::string_view numerSequence) {
    std::vector<std::string> codes;
    // A trailing comma adds no empty code, as "M," gives {"M"}. Doubled commas do add one, as
    // "M,,D" gives {"M", "", "D"}.
    while (!numerSequence.empty()) {
        const std::size_t comma = numerSequence.find(',');
        codes.emplace_back(numerSequence.substr(0, comma));
        numerSequence =
            comma == std::string_view::npos ? std::string_view() : numerSequence.substr(comma + 1);
    }
    return codes;
}

std::optional<std::size_t> ForecastTemplates::dayCardPosition(unsigned spreadID, int weekday) {
    if (weekday < 1 || weekday > 7) {
        return std::nullopt;
    }
    // Monday (2) gives 0, Saturday (7) gives 5 and Sunday (1) gives 6.
    const auto fromMonday = static_cast<std::size_t>((weekday + 5) % 7); // Monday 0 ... Sunday 6
    switch (spreadID) {
    case weekAhead:
        return fromMonday;
    case workingWeek:
        // Wednesday (2) maps to position 3, one past its week-ahead place because of the month
        // card.
        return fromMonday < 5 ? std::optional<std::size_t>(fromMonday + 1) : std::nullopt;
    case aDay:
        return 0;
    default:
        return std::nullopt;
    }
}

std::size_t ForecastTemplates::monthCardPosition(int month) {
    return static_cast<std::size_t>(month - 1);
}
