#include "ForecastFixture.h"
#include "decks/TarotCard.h"
#include "numerology/ForecastCardSearch.h"
#include "numerology/ForecastTemplates.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <cstdlib>
#include <gtest/gtest.h>

using foundation::Date;

namespace {

ForecastSpread saved(unsigned type, const char* timescale, std::vector<long long> cards) {
    return ForecastSpread{type, nullptr, std::move(cards), timescale, {}};
}

long long idOf(const std::optional<ForecastCardSearch::CardInSpread>& card) {
    return card ? card->cardID : 0;
}

const std::vector<ForecastSpread>& savedSpreads() {
    static const std::vector<ForecastSpread> spreads = {
        saved(ForecastTemplates::weekAhead, "2017-06-12", {1, 2, 3, 4, 5, 6, 7}),
        saved(ForecastTemplates::aDay, "2017-06-14", {20}),
        saved(ForecastTemplates::workingWeek, "2017-06-19", {45, 46, 47, 48, 49, 50}),
        saved(ForecastTemplates::aDay, "2017-06-24", {25}),
        saved(ForecastTemplates::weekAhead, "2017-06-26", {30, 31, 32}),
        saved(ForecastTemplates::aDay, "2017-06-30", {33}),
        saved(ForecastTemplates::yearAhead, "2017-01-01", {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71}),
        saved(ForecastTemplates::yearAhead, "2018-02-01", {80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91}),
    };
    return spreads;
}

// Records the cards the two notifications bring, by card id.
struct FoundCards {
    std::vector<long long> day;
    std::vector<long long> month;
    foundation::ObserverToken dayToken;
    foundation::ObserverToken monthToken;

    FoundCards() {
        auto& center = foundation::NotificationCenter::defaultCenter();
        dayToken =
            center.addObserver(ForecastCardSearch::forecastNotificationTodaysCardFound,
                               [this](const foundation::Notification& n) { day.push_back(cardID(n)); });
        monthToken =
            center.addObserver(ForecastCardSearch::forecastNotificationMonthCardFound,
                               [this](const foundation::Notification& n) { month.push_back(cardID(n)); });
    }
    static long long cardID(const foundation::Notification& n) {
        return std::any_cast<std::shared_ptr<TarotCard>>(n.object)->signedCardID();
    }
};

// Set when the source registered last is released.
bool registeredSourceReleased = false;

// Ends the process with status 3 if, by the time it is destroyed, the registered source was
// released.
struct ReleaseCheckAtExit {
    ~ReleaseCheckAtExit() {
        if (registeredSourceReleased) {
            std::_Exit(3);
        }
    }
};

} // namespace

TEST(ForecastCardSearchDeathTest, TheRegisteredSourceOutlivesTheStaticsAsTheProcessEnds) {
    // The search's worker may ask for the source while the process ends, until the main loop joins
    // it, which is after the statics made later than the loop are destroyed. A check made before
    // the source's registry ends after it, and finds the source still held. A fresh process, so
    // that the registry is made here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static ReleaseCheckAtExit check;
            ForecastSpreadSource::setShared(std::shared_ptr<ForecastSpreadSource>(
                new FakeSpreadSource({}), [](ForecastSpreadSource* source) {
                    registeredSourceReleased = true;
                    delete source;
                }));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ForecastCardSearch, FindsTheCardOfTheDayAndOfTheMonth) {
    ForecastFixture fixture;
    struct Case {
        const char* name;
        Date date;
        long long day;
        long long month;
    };
    const std::vector<Case> cases = {
        {"week ahead wins over the day spread", localDate(2017, 6, 14, 12), 3, 65},
        {"week ahead on a Sunday", localDate(2017, 6, 18, 0, 30), 7, 65},
        {"working week on a Wednesday", localDate(2017, 6, 21, 23, 30), 48, 65},
        {"working week on a Saturday gives way to the day spread", localDate(2017, 6, 24, 9), 25, 65},
        {"working week on a Sunday without a day spread", localDate(2017, 6, 25, 9), 0, 65},
        {"a short week spread gives way to the day spread", localDate(2017, 6, 30, 9), 33, 65},
        {"a short week spread without a day spread", localDate(2017, 7, 2, 9), 0, 66},
        {"a year spread started on another day is not found", localDate(2018, 3, 5, 9), 0, 0},
        {"no forecast spreads at all", localDate(2016, 12, 31, 9), 0, 0},
    };
    for (const auto& c : cases) {
        const auto found = ForecastCardSearch::findForecastCards(savedSpreads(), c.date);
        EXPECT_EQ(idOf(found.day), c.day) << c.name;
        EXPECT_EQ(idOf(found.month), c.month) << c.name;
    }
}

// The look-up runs on its queue over the registered spreads and posts each card found on the main
// thread; an answer to a request that a newer one has overtaken is dropped.
TEST(ForecastCardSearch, PostsTheCardsOfTheLatestRequestOnly) {
    ForecastFixture fixture;
    std::vector<ForecastSpread> spreads = savedSpreads();
    for (auto& spread : spreads) {
        spread.deck = fixture.builtInDeck();
    }
    ForecastSpreadSource::setShared(std::make_shared<FakeSpreadSource>(spreads));
    EXPECT_EQ(ForecastCardSearch::forecastSearchQueue().label(), "com.morvane.Morvane.forecast");

    struct Case {
        const char* name;
        std::vector<Date> requests;
        std::vector<long long> day;
        std::vector<long long> month;
    };
    const std::vector<Case> cases = {
        {"one request", {localDate(2017, 6, 14, 12)}, {3}, {65}},
        {"a date without spreads", {localDate(2016, 12, 31, 9)}, {}, {}},
        {"a newer date overtakes", {localDate(2017, 6, 14, 12), localDate(2017, 7, 2, 9)}, {}, {66}},
        {"the newer date has the cards", {localDate(2016, 12, 31, 9), localDate(2017, 6, 21, 9)}, {48}, {65}},
    };
    for (const auto& c : cases) {
        FoundCards found;
        for (const Date date : c.requests) {
            ForecastCardSearch::setTarotForecastDisplay(date);
        }
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(found.day, c.day) << c.name;
        EXPECT_EQ(found.month, c.month) << c.name;
    }
}
