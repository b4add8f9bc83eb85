/*
 * Generates the saved spreads and statistics logs of a well-used install and writes them with
 * plain file writes. Saved spreads are laid out a year apart from newest to oldest: the first
 * `forecasts` are forecast spreads built from their templates with numerology, and the rest are
 * Celtic crosses with rotating questions, notes, decks and readings. Statistics logs hold one JSON
 * array per draw, with one record per card. Every value comes from the index alone, so the same
 * counts always produce the same files for a given `now`.
 */
#include "RecordFiles.h"

#include "numerology/Arcanumeric.h"
#include "numerology/ForecastTemplates.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"
#include "spreads/TarotSpread.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"

#include <array>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using foundation::Date;

namespace {

constexpr double secondsADay = 86400;

// The ten positions of a Celtic cross, some reversed.
std::string celticCrossCards(std::size_t seed) {
    std::string cards;
    for (std::size_t position = 0; position < 10; ++position) {
        // Card ids are kept in 1..78. For seed 0, position 0 gives id 1 and position 1 gives id
        // 14.
        const long long id = 1 + static_cast<long long>((seed * 7 + position * 13) % 78);
        // A position is reversed, written as a negative id, when (seed + position) % 4 is 0, so
        // seed 0 starts "-1,14,…".
        cards += (cards.empty() ? "" : ",") + std::to_string((seed + position) % 4 == 0 ? -id : id);
    }
    return cards;
}

std::string dayText(Date date) {
    return foundation::DateFormatter("yyyy-MM-dd").stringFromDate(date);
}

// The Monday of the week `date` lies in, at local midnight.
Date mondayOf(Date date) {
    const auto calendar = foundation::Calendar::current();
    Date start = calendar.startOfDay(date);
    // Steps back one day at a time from local midnight until the weekday's full name is Monday. A
    // Monday is returned as it is.
    while (foundation::DateFormatter("EEEE").stringFromDate(start) != "Monday") {
        start = calendar.dateByAddingDays(start, -1);
    }
    return start;
}

TarotSpread forecastSpread(unsigned type, Date start, Date created) {
    const auto forecast = ForecastTemplates::find(type);
    TarotSpread spread;
    spread.deck = 1;
    spread.type = type;
    // The number of cards comes from the template, so it follows a day or week-ahead forecast.
    spread.size = static_cast<std::uint32_t>(forecast->cards);
    spread.timescale = dayText(start);
    // The numerology is derived from the template's type and sequence codes together with the
    // start day text, so it differs for each start day.
    const auto made = Arcanumeric::createSpreadNumerology(
        static_cast<unsigned>(forecast->numerType), ForecastTemplates::sequenceCodes(forecast->numerSequence),
        spread.timescale);
    std::string numerology;
    for (const auto& entry : made.numerology) {
        numerology += (numerology.empty() ? "" : ",") + entry;
    }
    spread.numerology = numerology;
    std::string cards;
    for (unsigned position = 0; position < spread.size; ++position) {
        // Cards are spaced five apart: 1, 6, 11, and so on.
        cards += (cards.empty() ? "" : ",") + std::to_string(1 + (position * 5) % 78);
    }
    spread.cards = cards;
    spread.question = made.question.value_or("");
    spread.created = created;
    spread.lastEdit = created;
    return spread;
}

// The newest `forecasts`: alternately a week ahead and a day. The first eight lie around today
// (this week, next week; yesterday, today, tomorrow...), the rest go back a week or a day each, as
// a user who makes a forecast every day has them after a year.
TarotSpread newestForecast(std::size_t index, Date now, Date created) {
    // Even indexes are week-ahead forecasts and odd ones are day forecasts. `step` counts pairs.
    const bool week = index % 2 == 0;
    const int step = static_cast<int>(index / 2);
    const auto calendar = foundation::Calendar::current();
    Date start;
    if (index < 8) {
        // Indexes 0 to 7 give this week, yesterday, next week, today, this week, tomorrow, next
        // week and the day after tomorrow. Only `step % 2` moves the week.
        start = week ? calendar.dateByAddingDays(mondayOf(now), 7 * (step % 2))
                     : calendar.dateByAddingDays(now, step - 1);
    } else {
        // From index 8 on, the code goes back one week or one day for each pair: index 8 is last
        // week, 9 is two days ago, 10 is two weeks back and 11 is three days ago.
        start = week ? calendar.dateByAddingDays(mondayOf(now), -7 * (step - 3))
                     : calendar.dateByAddingDays(now, 2 - step);
    }
    return forecastSpread(week ? ForecastTemplates::weekAhead : ForecastTemplates::aDay, start, created);
}

TarotSpread drawnSpread(std::size_t index, Date created) {
    static const std::array<const char*, 4> questions = {
        "Where is my creative work taking me this year?",
        "What do I need to know about the move?",
        "How can I support my sister through the coming months?",
        "Should I take the offer from the studio, or wait for the spring?",
    };
    static const std::array<const char*, 3> notes = {
        "The tower again: something has to give before spring.",
        "Talked it over with M. afterwards. The six of cups keeps coming up whenever I ask about home; "
        "worth reading back in a month.\nOutcome card felt right.",
        "Reversed star in the future position. Draw again after the full moon?",
    };
    TarotSpread spread;
    // Every third spread uses a shop deck id, and the others use deck 1. Index 6 gives 1 + 1006 =
    // 1007.
    spread.deck = 1 + static_cast<std::uint32_t>(index % 3 == 0 ? 1000 + index % 20 : 0);
    spread.type = 312;
    spread.size = 10;
    spread.cards = celticCrossCards(index);
    spread.reversals = true;
    spread.category = static_cast<std::uint32_t>(index % 6);
    spread.question = questions[index % questions.size()];
    // Every fifth spread has a note, taking the notes in turn: index 0 gets the first, 5 the
    // second, 10 the third and 15 the first again.
    spread.notes = index % 5 == 0 ? notes[index / 5 % notes.size()] : "";
    if (index % 40 == 0) {
        // Every fortieth spread gets a readings count: index 0 gets "30" and index 40 gets "31".
        spread.readings = std::to_string(30 + index / 40);
    }
    spread.created = created;
    // Every seventh spread was last edited three days after it was made.
    spread.lastEdit = index % 7 == 0 ? Date(created.timeIntervalSince1970() + 3 * secondsADay) : created;
    return spread;
}

// The cards of one draw as the statistics log them: sizes of the spreads people draw most.
foundation::Json drawRecords(std::size_t index, Date drawn) {
    static const std::array<unsigned, 4> sizes = {1, 3, 10, 3};
    // The spread sizes cycle 1, 3, 10, 3 by index.
    const unsigned cards = sizes[index % sizes.size()];
    const std::string deck = index % 3 == 0 ? std::to_string(1000 + index % 20) : "1";
    const std::string timestamp = std::to_string(static_cast<long long>(drawn.timeIntervalSince1970()));
    foundation::Json records = foundation::Json::array();
    for (unsigned position = 0; position < cards; ++position) {
        const unsigned card = 1 + static_cast<unsigned>((index * 11 + position * 7) % 78);
        const bool major = card <= 22;
        // Cards 1 to 22 are the major arcana, suite 5, and keep their own number. The rest fall
        // into suites of 14: card 23 is suite 1 number 1, card 37 is suite 2 number 1, and card 78
        // is suite 4 number 14.
        const unsigned suite = major ? 5 : 1 + (card - 23) / 14;
        const unsigned suiteID = major ? card : 1 + (card - 23) % 14;
        records.push_back({{"cardID", std::to_string(card)},
                           {"deckID", deck},
                           {"suite", std::to_string(suite)},
                           {"suiteID", std::to_string(suiteID)},
                           {"timestamp", timestamp}});
    }
    return records;
}

} // namespace

void RecordFiles::write(const fs::path& file, const std::string& contents) {
    std::ofstream(file, std::ios::binary) << contents;
}

void RecordFiles::writeSavedSpreads(const fs::path& folder, std::size_t count, std::size_t forecasts,
                                    Date now) {
    fs::create_directories(folder);
    // The spreads are spread evenly over 365 days, so 365 spreads are one day apart. The count of
    // 0 guard only avoids dividing by zero.
    const double step = count > 0 ? 365 * secondsADay / static_cast<double>(count) : secondsADay;
    for (std::size_t i = 0; i < count; ++i) {
        // Index 0 is one minute before `now`, and each later index is one step older.
        const Date created(now.timeIntervalSince1970() - 60 - static_cast<double>(i) * step);
        TarotSpread spread = i < forecasts ? newestForecast(i, now, created) : drawnSpread(i, created);
        // The dictionary is built from the fields before `dictionary()` is serialized. The file
        // name comes from the creation time.
        TarotSpreads::buildSpreadDictionary(spread);
        write(folder / TarotSpreads::fileNameForSpread(spread.created),
              foundation::dumpJson(spread.dictionary()));
    }
}

void RecordFiles::writeStatisticsLogs(const fs::path& folder, std::size_t count, double days, Date now) {
    fs::create_directories(folder);
    // The logs are spread evenly over `days`. For example, 4 logs over 2 days are 43200 s apart.
    const double step = count > 0 ? days * secondsADay / static_cast<double>(count) : secondsADay;
    // Oldest first, as the draws were made: the order of creation decides where a file system puts
    // them, and so the cost of reading and removing them in order.
    for (std::size_t i = count; i-- > 0;) {
        // The last index, the oldest draw, is written first. With 4 logs over 2 days, index 3 is
        // drawn 120 + 129600 s before `now`.
        const Date drawn(now.timeIntervalSince1970() - 120 - static_cast<double>(i) * step);
        write(folder / TarotUserStats::fileNameForRecord(drawn), foundation::dumpJson(drawRecords(i, drawn)));
    }
}
