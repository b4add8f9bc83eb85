#include "numerology/Forecaster.h"

#include "app/LocalNotifications.h"
#include "app/MorvaneUtilities.h"
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "numerology/ForecastSpreadSource.h"
#include "numerology/ForecastTemplates.h"
#include "numerology/Numerology.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Preferences.h"

#include <charconv>
#include <functional>
#include <utility>
#include <vector>

using foundation::Date;
using foundation::FileManager;
using foundation::Json;

namespace {

// Made once and never released, so a run queued while the process ends has a queue to run on.
foundation::DispatchQueue& writerQueue() {
    static auto* queue =
        new foundation::DispatchQueue(foundation::Bundle::main().identifier() + ".forecastwriter");
    return *queue;
}

// The personal day number of a "%u Day" entry; none for any other entry (month entries).
std::optional<unsigned> personalDayOf(const std::string& entry) {
    const auto blank = entry.find(' ');
    if (blank == std::string::npos || entry.compare(blank + 1, std::string::npos, "Day") != 0) {
        return std::nullopt;
    }
    unsigned number = 0;
    std::from_chars(entry.data(), entry.data() + blank, number);
    return number;
}

void copyPicture(const TarotCard& card, const std::string& copyName) {
    const auto source = card.picturePath();
    const auto bytes = source.empty() ? std::nullopt : FileManager::readFile(source);
    if (!bytes) {
        foundation::Log::message("Forecaster: no card picture to copy - " + card.image);
        return;
    }
    const auto folder = foundation::Container::shared().appGroup(morvaneAppGroupIdentifier);
    const auto target = FileManager::childPath(folder, copyName);
    // Every launch writes the coming days again: a copy that is there already is not written twice.
    if (target && FileManager::readFile(*target) != bytes) {
        FileManager::writeFileAtomically(*target, *bytes);
    }
}

// A DailyForecastRecord with its keys in their fixed order: the first value that is missing ends
// the record, and the keys after it are left out.
Json dailyForecastRecord(Date day, const TarotDeck& deck, const TarotCard& card, unsigned personalDay) {
    Json record = Json::object();
    record[kMorvaneLocalNotification] = LocalNotifications::dailyForecastMarker;
    record[kMorvaneForecastDate] = foundation::Preferences::jsonFromDate(day);
    record[kMorvaneTarotDeckID] = deck.deckID;
    record[kMorvaneTarotCardID] = card.cardID;

    const auto picture = Forecaster::appGroupPictureName(deck.deckID, card.image);
    if (!picture) {
        return record;
    }
    copyPicture(card, *picture);
    record[kMorvaneTarotCardImage] = *picture;
    if (card.name.empty()) {
        return record;
    }
    record[kMorvaneTarotCardTitle] = card.name;
    const auto dayText = Numerology::summary("day", personalDay);
    if (!dayText) {
        return record;
    }
    record[kMorvaneTodaysNumerology] = *dayText;
    const auto cardText = Numerology::summary("tarotday", card.cardID);
    if (!cardText) {
        return record;
    }
    record[kMorvaneTodaysTarot] = *cardText;
    record[kMorvanePersonalDayNumber] = personalDay;
    return record;
}

// The days' records of one writer run, saved together at its end.
using DayRecords = std::vector<std::pair<Date, Json>>;

// False when the day has no card to write.
bool writeDay(const ForecastSpread& spread, std::size_t position, unsigned personalDay, Date day,
              DayRecords& records) {
    if (!spread.deck || position >= spread.cards.size()) {
        return false;
    }
    const auto card = TarotCard::initWithCardID(spread.deck, spread.cards[position]);
    if (!card) {
        return false;
    }
    records.emplace_back(day, dailyForecastRecord(day, *spread.deck, *card, personalDay));
    return true;
}

// Writes the spread's days from today on; true when it wrote at least one day's record.
bool writeSpread(const ForecastSpread& spread, Date now, DayRecords& records) {
    const unsigned reminder = UserDefaults::getDailyReminderTime();
    std::optional<Date> day = MorvaneUtilities::getDateFromTimeScaleString(spread.timescale, reminder / 3600,
                                                                           (reminder % 3600) / 60);
    if (!day) {
        return false;
    }
    const auto calendar = foundation::Calendar::current();
    bool wrote = false;
    for (std::size_t position = 0; position < spread.numerology.size() && day; ++position) {
        const auto personalDay = personalDayOf(spread.numerology[position]);
        if (!personalDay) {
            continue; // month entries write nothing and do not move the day
        }
        if (*day > now || calendar.isSameDay(*day, now)) {
            wrote = writeDay(spread, position, *personalDay, *day, records) || wrote;
        }
        day = MorvaneUtilities::changeDateAdvanceDays(day, 1);
    }
    return wrote;
}

void writeForecasts(const std::vector<ForecastSpread>& spreads, const std::function<bool()>& stopped = {}) {
    const Date now = Date::now();
    FileManager::removeStaleTemporariesIn(
        foundation::Container::shared().appGroup(morvaneAppGroupIdentifier));
    UserDefaults::cleanUpDailyForecasts();
    bool wroteAny = false;
    DayRecords records;
    for (const auto& spread : spreads) {
        if (stopped && stopped()) {
            return; // nothing of this run is saved yet: the next run writes these days
        }
        wroteAny = writeSpread(spread, now, records) || wroteAny;
    }
    // One write of the suite for the whole run; a day two spreads cover keeps the later spread's.
    if (!records.empty()) {
        UserDefaults::saveDailyForecasts(records);
    }
    if (wroteAny && UserDefaults::getDailyTarotCard()) {
        LocalNotifications::setupForecastNotifications();
    }
}

} // namespace

void Forecaster::createForecastsFromSpread(const ForecastSpread& spread) {
    createForecastsFromSpreads({spread});
}

void Forecaster::createForecastsFromSpreads(const std::vector<ForecastSpread>& spreads,
                                            const std::function<bool()>& stopped) {
    writerQueue().sync([&spreads, &stopped] { writeForecasts(spreads, stopped); });
}

void Forecaster::searchSavedSpreadsForForecasts() {
    const auto source = ForecastSpreadSource::shared();
    if (!source) {
        foundation::Log::message("Forecaster: no saved spreads to search yet");
        return;
    }
    writerQueue().sync([&source] {
        const auto saved = source->savedForecastSpreads();
        std::vector<ForecastSpread> ordered;
        for (const unsigned type :
             {ForecastTemplates::workingWeek, ForecastTemplates::weekAhead, ForecastTemplates::aDay}) {
            for (const auto& spread : saved) {
                if (spread.type == type) {
                    ordered.push_back(spread);
                }
            }
        }
        if (!ordered.empty()) {
            writeForecasts(ordered);
        }
    });
}

std::optional<std::string> Forecaster::appGroupPictureName(unsigned deckID, const std::string& picture) {
    if (!FileManager::isSafeFileName(picture)) {
        return std::nullopt;
    }
    return std::to_string(deckID) + "-" + picture;
}
