#pragma once

#include "numerology/ForecastSpread.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"

#include <memory>
#include <optional>
#include <vector>

class TarotDeck;

// The forecast screen's look-up of the tarot card of the day and of the month among the saved
// forecast spreads. It runs on its own serial queue, on a snapshot of the saved spreads and the
// forecast date it was asked for, and hands each card found to the main thread as a notification
// (object: the std::shared_ptr<TarotCard>). Requests run one at a time in order; when a newer
// request has been made meanwhile, an older request's cards are dropped rather than posted, so the
// screen never shows the card of a date it has left. Call from the main thread.
class ForecastCardSearch final {
  public:
    ForecastCardSearch() = delete;

    static constexpr char forecastNotificationTodaysCardFound[] = "forecastNotificationTodaysCardFound";
    static constexpr char forecastNotificationMonthCardFound[] = "forecastNotificationMonthCardFound";

    // A card of a saved spread: its deck and its id as the spread holds it.
    struct CardInSpread {
        std::shared_ptr<TarotDeck> deck;
        long long cardID = 0;
    };
    struct ForecastCards {
        std::optional<CardInSpread> day;
        std::optional<CardInSpread> month;
    };

    // The serial queue "<bundle identifier>.forecast", made once and never released.
    static foundation::DispatchQueue& forecastSearchQueue();

    // Enqueues the look-up for `forecastDate` and returns at once.
    static void setTarotForecastDisplay(foundation::Date forecastDate);

    // The look-up itself. Day: the week-ahead spread (371) of the date's week, else the working
    // week (365) from Monday to Friday, else the single-day spread (375) of the date; a spread
    // without a card at the position asked for gives way to the next. Month: the year-ahead spread
    // (332) started on 1 January of the date's year, at the month's position.
    static ForecastCards findForecastCards(const std::vector<ForecastSpread>& spreads,
                                           foundation::Date forecastDate);
};
