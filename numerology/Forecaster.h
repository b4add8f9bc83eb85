#pragma once

#include "numerology/ForecastSpread.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The daily forecast writer: turns forecast spreads into one DailyForecastRecord per day (the
// day's card and its day text, the personal day number and its text) in the app group's suite,
// with a copy of the card's picture beside it for the widget, which cannot see the decks. Records
// of days before today are cleaned up first; today's and later records stay until a spread that
// covers their day writes them again. Callers may be on any thread (the main thread, the launch
// queue that loads the saved spreads, iCloud completions): every run is serialised on one writer
// queue and the caller waits for its own run, so runs never interleave their writes.
class Forecaster final {
  public:
    Forecaster() = delete;

    // Writes the records of the spread's Day entries that fall on today or later, then, when it
    // wrote any and the daily forecast setting is on, reschedules the forecast notifications. A
    // spread without a usable start day or a day still to come only has the clean-up run.
    static void createForecastsFromSpread(const ForecastSpread& spread);
    // The same for several spreads, in order, as one run: the clean-up and the rescheduling happen
    // once, after the last spread's days are written. A run that `stopped` ends before a spread
    // saves no record and schedules nothing (a stopping app does not wait for it).
    static void createForecastsFromSpreads(const std::vector<ForecastSpread>& spreads,
                                           const std::function<bool()>& stopped = {});
    // The same for every saved spread of the working week (365), then the week ahead (371), then
    // the single day (375), in the saved-spread store's order, as one run. Nothing happens before
    // the spreads subsystem has registered its ForecastSpreadSource.
    static void searchSavedSpreadsForForecasts();

    // The name of a card picture's copy in the app group container: the deck id, "-" and the
    // picture's own name, so two decks' pictures of the same name never overwrite each other.
    // None for a name that is not one plain file name (deck databases are outside input).
    static std::optional<std::string> appGroupPictureName(unsigned deckID, const std::string& picture);
};
