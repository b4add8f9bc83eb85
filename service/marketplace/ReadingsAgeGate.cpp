/*
 * Computes the user's age in whole Gregorian years from the stored birth date, and for ages up to
 * 17 reports an analytics event and returns the age. Without a stored birth date there is no
 * restriction.
 */
#include "service/marketplace/ReadingsAgeGate.h"

#include "app/UserDefaults.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Calendar.h"

#include <tuple>

std::optional<unsigned> ReadingsAgeGate::restrictedAge(const std::string& category) {
    const auto birth = UserDefaults::getUserDateOfBirth();
    if (!birth) {
        return std::nullopt;
    }
    const auto calendar = foundation::Calendar::gregorian();
    const auto born = calendar.components(*birth);
    const auto today = calendar.components(foundation::Date::now());
    int years = today.year - born.year;
    // The year difference drops by one until the birthday's moment has passed. Born on the 15th of
    // June at 10:00 and asked on the same day 18 years later at 9:00, the hour compares 9 < 10, so
    // the age is 17.
    if (std::tie(today.month, today.day, today.hour, today.minute, today.second) <
        std::tie(born.month, born.day, born.hour, born.minute, born.second)) {
        --years;
    }
    const auto age = static_cast<unsigned>(years);
    if (age > 17) {
        return std::nullopt;
    }
    foundation::Analytics::shared().event(category, "Readings age restricted", "Age " + std::to_string(age));
    return age;
}
