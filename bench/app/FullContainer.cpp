#include "FullContainer.h"

#include "app/Database.h"
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "numerology/Arcanumeric.h"
#include "numerology/ForecastTemplates.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Preferences.h"
#include "spreads/TarotSpread.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"
#include "tests/TestPaths.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using foundation::Date;

namespace {

constexpr double day = 86400;

// Plain writes: a generated container needs no crash safety, and thousands of fsyncs would make
// the set-up the slow part.
void writeFile(const fs::path& file, const std::string& contents) {
    std::ofstream(file, std::ios::binary) << contents;
}

// The ten positions of a Celtic cross, some reversed.
std::string cardsOf(std::size_t seed) {
    std::string cards;
    for (std::size_t position = 0; position < 10; ++position) {
        const long long id = 1 + static_cast<long long>((seed * 7 + position * 13) % 22);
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
    spread.size = static_cast<std::uint32_t>(forecast->cards);
    spread.timescale = dayText(start);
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
        cards += (cards.empty() ? "" : ",") + std::to_string(1 + (position * 5) % 22);
    }
    spread.cards = cards;
    spread.question = made.question.value_or("");
    spread.created = created;
    spread.lastEdit = created;
    return spread;
}

} // namespace

FullContainer::FullContainer(fs::path root, const Contents& contents) : folder(std::move(root)) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    foundation::Container::setShared(folder, bundle());
    foundation::Preferences::resetAll();
    UserDefaults::saveTarotSpreadLimitSavedList(contents.limitSavedSpreads);
    UserDefaults::saveIsFirstiCloudLaunch(false);
    // Forecast spreads carry numerology only for a user with a birth date; their days are notified.
    UserDefaults::saveUserDateOfBirth(*foundation::DateFormatter("yyyy-MM-dd").dateFromString("1985-03-14"));
    UserDefaults::saveDailyTarotCard(true);
    addShopDecks(contents.shopDecks);
    addUserDecks(contents.userDecks);
    addSavedSpreads(contents.savedSpreads, contents.forecastSpreads);
    addStatisticsLogs(contents.statisticsLogs);
}

fs::path FullContainer::bundle() {
    return test_paths::bundleDir();
}

// Each shop deck arrives as the store delivers it: a package whose Contents folder holds the deck.
void FullContainer::addShopDecks(std::size_t count) {
    TarotDecks decks;
    const fs::path packages = folder / "packages";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string productID = "com.morvane.deck" + std::to_string(i);
        const fs::path contents = packages / productID / "Contents";
        fs::create_directories(contents);
        fs::copy_file(bundle() / "tarotdeck.sqlite", contents / "tarotdeck.sqlite");
        Database db;
        db.openDB((contents / "tarotdeck.sqlite").string());
        auto meta = db.openRS("UPDATE meta SET id = ?, productID = ?, name = ?");
        meta->bind(1, 1000 + static_cast<long long>(i));
        meta->bind(2, productID);
        meta->bind(3, "Shop deck " + std::to_string(i));
        meta->run();
        if (!decks.installDeckFromPackage(packages / productID, productID)) {
            throw std::runtime_error("a shop deck could not be installed");
        }
    }
    fs::remove_all(packages);
}

void FullContainer::addUserDecks(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto directory = UserDecks::createUserTarotDeck("My deck " + std::to_string(i));
        if (!directory) {
            throw std::runtime_error("a user deck could not be made");
        }
        const auto deck = TarotDecks::loadTarotDeck(*directory);
        UserDecks::prepopulateUserDeck(deck);
        if (!UserDecks::isUserDeckComplete(deck)) {
            throw std::runtime_error("a user deck is not complete");
        }
    }
}

// Spreads drawn over the past year, newest first; the newest are forecast spreads of this week,
// next week and the days around today.
void FullContainer::addSavedSpreads(std::size_t count, std::size_t forecasts) {
    const fs::path spreads = foundation::Container::shared().documents() / "TarotSpreads";
    fs::create_directories(spreads);
    const Date now = Date::now();
    const double step = count > 0 ? 365 * day / static_cast<double>(count) : day;
    const Date monday = mondayOf(now);
    for (std::size_t i = 0; i < count; ++i) {
        const Date created(now.timeIntervalSince1970() - 60 - static_cast<double>(i) * step);
        TarotSpread spread;
        if (i < forecasts) {
            const bool week = i % 2 == 0;
            const Date start =
                week ? foundation::Calendar::current().dateByAddingDays(monday,
                                                                        7 * static_cast<int>(i / 2 % 2))
                     : foundation::Calendar::current().dateByAddingDays(now, static_cast<int>(i / 2) - 1);
            spread =
                forecastSpread(week ? ForecastTemplates::weekAhead : ForecastTemplates::aDay, start, created);
        } else {
            spread.deck = 1 + static_cast<std::uint32_t>(i % 3 == 0 ? 1000 + i % 20 : 0);
            spread.type = 312;
            spread.size = 10;
            spread.cards = cardsOf(i);
            spread.reversals = true;
            spread.category = static_cast<std::uint32_t>(i % 6);
            spread.question = "Where is my creative work taking me this year?";
            spread.notes = i % 5 == 0 ? "The tower again: something has to give before spring." : "";
            spread.created = created;
            spread.lastEdit = created;
        }
        TarotSpreads::buildSpreadDictionary(spread);
        writeFile(spreads / TarotSpreads::fileNameForSpread(spread.created),
                  foundation::dumpJson(spread.dictionary()));
    }
}

// A log per drawing day of the past year, as the statistics write them when cards are drawn.
void FullContainer::addStatisticsLogs(std::size_t count) {
    const auto stats = TarotUserStats::tarotStatsDirectory();
    if (!stats) {
        throw std::runtime_error("no statistics folder");
    }
    const Date now = Date::now();
    for (std::size_t i = 0; i < count; ++i) {
        const Date drawn(now.timeIntervalSince1970() - 120 -
                         static_cast<double>(i) * (365 * day / static_cast<double>(count)));
        foundation::Json records = foundation::Json::array();
        for (unsigned position = 0; position < 3; ++position) {
            const std::string card = std::to_string(1 + (i * 3 + position) % 22);
            records.push_back(
                {{"cardID", card},
                 {"deckID", "1"},
                 {"suite", "5"},
                 {"suiteID", card},
                 {"timestamp", std::to_string(static_cast<long long>(drawn.timeIntervalSince1970()))}});
        }
        writeFile(*stats / TarotUserStats::fileNameForRecord(drawn), foundation::dumpJson(records));
    }
}
