/*
 * Finds the card of the day and of the month for a date and hands each to the main thread.
 * setTarotForecastDisplay bumps a shared request counter, then on the forecast queue takes a copy
 * of the saved spreads from the registered source and runs findForecastCards on it. dayCard tries
 * three templates in turn and monthCard the year-ahead spread, both through findSpread and cardAt.
 * postCard builds the card and hops to the main queue, where the counter is checked again, so only
 * the latest request's cards are posted.
 */
#include "numerology/ForecastCardSearch.h"

#include "app/MorvaneUtilities.h"
#include "decks/TarotCard.h"
#include "numerology/ForecastSpreadSource.h"
#include "numerology/ForecastTemplates.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/NotificationCenter.h"

#include <atomic>

using foundation::Date;

namespace {

// Counts the requests made; a search posts its cards only while it is still the latest one.
std::atomic<unsigned long long>& latestRequest() {
    // A function-local static gives every caller the same counter, made on first use.
    static std::atomic<unsigned long long> request{0};
    return request;
}

// getSpreadofType:WithTimescale: over the snapshot: the first spread of the template and start day.
const ForecastSpread* findSpread(const std::vector<ForecastSpread>& spreads, unsigned type,
                                 const std::string& timescale) {
    for (const auto& spread : spreads) {
        if (spread.type == type && spread.timescale == timescale) {
            return &spread;
        }
    }
    return nullptr;
}

// Empty when there is no spread, no position, or a position past the spread's cards, as with
// position 3 of a one-card day spread.
std::optional<ForecastCardSearch::CardInSpread> cardAt(const ForecastSpread* spread,
                                                       std::optional<std::size_t> position) {
    if (!spread || !position || *position >= spread->cards.size()) {
        return std::nullopt;
    }
    return ForecastCardSearch::CardInSpread{spread->deck, spread->cards[*position]};
}

std::optional<ForecastCardSearch::CardInSpread> dayCard(const std::vector<ForecastSpread>& spreads,
                                                        Date forecastDate, int weekday) {
    const std::string weekKey =
        MorvaneUtilities::getTimeScaleFromDate(MorvaneUtilities::startOfWeekTimeScale(forecastDate));
    const std::string dayKey = MorvaneUtilities::getTimeScaleFromDate(forecastDate);
    // The order is the priority: week ahead, then working week, then the single day. Both week
    // templates are keyed by the week's start, and the day spread by the date itself.
    const std::pair<unsigned, const std::string*> candidates[] = {
        {ForecastTemplates::weekAhead, &weekKey},
        {ForecastTemplates::workingWeek, &weekKey},
        {ForecastTemplates::aDay, &dayKey},
    };
    for (const auto& [type, key] : candidates) {
        if (auto card =
                cardAt(findSpread(spreads, type, *key), ForecastTemplates::dayCardPosition(type, weekday))) {
            return card;
        }
    }
    return std::nullopt;
}

std::optional<ForecastCardSearch::CardInSpread> monthCard(const std::vector<ForecastSpread>& spreads,
                                                          Date forecastDate, int month) {
    // Setting day 1 and then month 1 gives 1 January of the date's year, the start day a
    // year-ahead spread is saved under.
    const Date newYear =
        MorvaneUtilities::changeDateToMonth(MorvaneUtilities::changeDateToDay(forecastDate, 1), 1);
    const auto* spread =
        findSpread(spreads, ForecastTemplates::yearAhead, MorvaneUtilities::getTimeScaleFromDate(newYear));
    // May (5) reads position 4; a spread with fewer cards gives nothing.
    return cardAt(spread, ForecastTemplates::monthCardPosition(month));
}

void postCard(const std::optional<ForecastCardSearch::CardInSpread>& found, const char* name,
              unsigned long long request) {
    // Nothing is posted when no card was found, the spread had no deck, or the card id does not
    // resolve.
    if (!found || !found->deck) {
        return;
    }
    std::shared_ptr<TarotCard> card = TarotCard::initWithCardID(found->deck, found->cardID);
    if (!card) {
        return;
    }
    // name points at a static constexpr array, so it is still valid when the block runs on the
    // main queue.
    foundation::DispatchQueue::main([card = std::move(card), name, request] {
        if (request != latestRequest().load()) {
            return; // the screen has asked again since: this answer is stale
        }
        foundation::NotificationCenter::defaultCenter().post(name, card);
    });
}

} // namespace

foundation::DispatchQueue& ForecastCardSearch::forecastSearchQueue() {
    static auto* queue = new foundation::DispatchQueue(foundation::Bundle::main().identifier() + ".forecast");
    return *queue;
}

void ForecastCardSearch::setTarotForecastDisplay(Date forecastDate) {
    // The count goes up on the caller's thread before enqueuing, so a later call outdates this one
    // even before its block starts.
    const unsigned long long request = ++latestRequest();
    forecastSearchQueue().async([forecastDate, request] {
        if (request != latestRequest().load()) {
            return; // a newer request is queued behind this one
        }
        const auto source = ForecastSpreadSource::shared();
        if (!source) {
            return;
        }
        // The search works on a copy, so the store's list can change meanwhile without affecting
        // it.
        const ForecastCards found = findForecastCards(source->savedForecastSpreads(), forecastDate);
        postCard(found.day, forecastNotificationTodaysCardFound, request);
        postCard(found.month, forecastNotificationMonthCardFound, request);
    });
}

ForecastCardSearch::ForecastCards
ForecastCardSearch::findForecastCards(const std::vector<ForecastSpread>& spreads, Date forecastDate) {
    // Weekday and month come back 1-based, which is the form dayCardPosition and monthCardPosition
    // take.
    const auto parts = foundation::Calendar::gregorian().components(forecastDate);
    return {dayCard(spreads, forecastDate, parts.weekday), monthCard(spreads, forecastDate, parts.month)};
}
