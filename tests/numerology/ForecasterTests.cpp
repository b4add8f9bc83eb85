#include "ForecastFixture.h"
#include "app/LocalNotifications.h"
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "numerology/ForecastTemplates.h"
#include "numerology/Forecaster.h"
#include "numerology/Numerology.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"
#include "platform/services/NotificationScheduler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using foundation::Date;
using foundation::FileManager;
using foundation::Json;

namespace {

Date dayAfter(Date day, int days) {
    return foundation::Calendar::current().dateByAddingDays(day, days);
}

long long integerOf(const Json& record, const char* key) {
    return foundation::jsonInteger(foundation::jsonMember(record, key));
}
std::string textOf(const Json& record, const char* key) {
    return foundation::jsonText(foundation::jsonMember(record, key));
}

std::string pictureOf(const std::shared_ptr<TarotDeck>& deck, long long cardID) {
    return TarotCard::initWithCardID(deck, cardID)->image;
}

// The card id of each day's record, from `first` for `days` days (0 where there is no record).
std::vector<long long> cardsOfDays(Date first, int days) {
    std::vector<long long> cards;
    for (int day = 0; day < days; ++day) {
        const auto record = ForecastFixture::recordFor(dayAfter(first, day));
        cards.push_back(record ? integerOf(*record, kMorvaneTarotCardID) : 0);
    }
    return cards;
}

class ForecasterTest : public ::testing::Test {
  protected:
    ForecastFixture fixture;
    std::shared_ptr<TarotDeck> deck = fixture.builtInDeck();
};

} // namespace

// Each forecast template writes the days from today on, with the card of the day's position, the
// personal day of that date, both texts and the card's picture beside the record.
TEST_F(ForecasterTest, WritesTheDaysFromTodayOnForEachTemplate) {
    struct Case {
        const char* name;
        unsigned type;
        const char* timescale;
        Date start;
        Date now;
        std::vector<long long> cards;
        std::vector<std::pair<int, std::size_t>> written; // day after the start, card position
    };
    const Date monday = localDate(2017, 6, 12, 8, 0);
    const std::vector<long long> week{1, 2, 3, 4, 5, 6, 7};
    const std::vector<Case> cases = {
        {"a day, today after the reminder time",
         ForecastTemplates::aDay,
         "2017-06-14",
         localDate(2017, 6, 14, 8, 0),
         localDate(2017, 6, 14, 10, 0),
         {9},
         {{0, 0}}},
        {"a day, tomorrow",
         ForecastTemplates::aDay,
         "2017-06-15",
         localDate(2017, 6, 15, 8, 0),
         localDate(2017, 6, 14, 10, 0),
         {9},
         {{0, 0}}},
        {"a day, yesterday",
         ForecastTemplates::aDay,
         "2017-06-13",
         localDate(2017, 6, 13, 8, 0),
         localDate(2017, 6, 14, 10, 0),
         {9},
         {}},
        {"week ahead, Thursday before the reminder time",
         ForecastTemplates::weekAhead,
         "2017-06-12",
         monday,
         localDate(2017, 6, 15, 7, 0),
         week,
         {{3, 3}, {4, 4}, {5, 5}, {6, 6}}},
        {"week ahead, Thursday after the reminder time",
         ForecastTemplates::weekAhead,
         "2017-06-12",
         monday,
         localDate(2017, 6, 15, 23, 0),
         week,
         {{3, 3}, {4, 4}, {5, 5}, {6, 6}}},
        {"working week, Monday morning",
         ForecastTemplates::workingWeek,
         "2017-06-12",
         monday,
         localDate(2017, 6, 12, 7, 0),
         {45, 46, 47, 48, 49, 50},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {"week ahead with three cards only",
         ForecastTemplates::weekAhead,
         "2017-06-12",
         monday,
         localDate(2017, 6, 12, 7, 0),
         {1, 2, 3},
         {{0, 0}, {1, 1}, {2, 2}}},
        {"year ahead: month entries only",
         ForecastTemplates::yearAhead,
         "2017-01-01",
         localDate(2017, 1, 1, 8, 0),
         localDate(2017, 1, 1, 7, 0),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ForecastFixture fresh;
        ForecastFixture::setNow(c.now);
        Forecaster::createForecastsFromSpread(ForecastFixture::spread(c.type, deck, c.timescale, c.cards));

        EXPECT_EQ(UserDefaults::getAllDailyForecasts().size(), c.written.size());
        for (const auto& [offset, position] : c.written) {
            const Date day = dayAfter(c.start, offset);
            const auto record = ForecastFixture::recordFor(day);
            ASSERT_TRUE(record) << "day " << offset;
            const long long cardID = c.cards[position];
            const unsigned personalDay = Numerology::personalDay(ForecastFixture::birthDate(), day);
            const std::string picture = "1-" + pictureOf(deck, cardID);
            EXPECT_EQ(textOf(*record, kMorvaneLocalNotification), "DailyArcanumeric");
            EXPECT_EQ(
                foundation::Preferences::dateFromJson(foundation::jsonMember(*record, kMorvaneForecastDate)),
                day);
            EXPECT_EQ(integerOf(*record, kMorvaneTarotDeckID), 1);
            EXPECT_EQ(integerOf(*record, kMorvaneTarotCardID), cardID);
            EXPECT_EQ(textOf(*record, kMorvaneTarotCardImage), picture);
            EXPECT_EQ(textOf(*record, kMorvaneTarotCardTitle), TarotCard::initWithCardID(deck, cardID)->name);
            EXPECT_EQ(integerOf(*record, kMorvanePersonalDayNumber), personalDay);
            EXPECT_EQ(textOf(*record, kMorvaneTodaysNumerology),
                      Numerology::summary("day", personalDay).value_or("-"));
            EXPECT_EQ(textOf(*record, kMorvaneTodaysTarot),
                      Numerology::summary("tarotday", static_cast<unsigned>(cardID)).value_or("-"));
            EXPECT_EQ(FileManager::readFile(ForecastFixture::appGroup() / picture),
                      FileManager::readFile(deck->picturePath(pictureOf(deck, cardID))));
        }
    }
}

// Only days before today are cleaned up: a run late in the day keeps today's record whatever spread
// it writes, and a picture that a remaining record names survives the clean-up of another day.
TEST_F(ForecasterTest, CleanUpAroundMidnightKeepsTodayAndThePicturesStillNamed) {
    const Date monday = localDate(2017, 6, 12, 8, 0);
    ForecastFixture::setNow(localDate(2017, 6, 12, 10, 0));
    // Monday and Thursday share a card, so they share its picture.
    Forecaster::createForecastsFromSpread(
        ForecastFixture::spread(ForecastTemplates::weekAhead, deck, "2017-06-12", {5, 6, 7, 5, 8, 9, 10}));

    ForecastFixture::setNow(localDate(2017, 6, 12, 23, 59));
    Forecaster::createForecastsFromSpread(
        ForecastFixture::spread(ForecastTemplates::aDay, deck, "2017-06-14", {20}));
    EXPECT_EQ(cardsOfDays(monday, 7), (std::vector<long long>{5, 6, 20, 5, 8, 9, 10}))
        << "a spread that does not cover today leaves today's record";

    ForecastFixture::setNow(localDate(2017, 6, 13, 0, 1));
    Forecaster::createForecastsFromSpread(
        ForecastFixture::spread(ForecastTemplates::aDay, deck, "2017-06-01", {21}));
    EXPECT_EQ(cardsOfDays(monday, 7), (std::vector<long long>{0, 6, 20, 5, 8, 9, 10}));
    EXPECT_TRUE(FileManager::fileExists(ForecastFixture::appGroup() / ("1-" + pictureOf(deck, 5))))
        << "Thursday still names Monday's picture";
}

// Overlapping spreads: the later run replaces the days they share, and the search of the saved
// spreads runs the working weeks, then the weeks ahead, then the single days.
TEST_F(ForecasterTest, OverlappingSpreadsLastWriterWinsInTheSearchOrder) {
    const Date monday = localDate(2017, 6, 12, 8, 0);
    ForecastFixture::setNow(localDate(2017, 6, 12, 7, 0));
    const auto week =
        ForecastFixture::spread(ForecastTemplates::weekAhead, deck, "2017-06-12", {1, 2, 3, 4, 5, 6, 7});
    const auto friday = ForecastFixture::spread(ForecastTemplates::aDay, deck, "2017-06-16", {22});
    const auto workingWeek =
        ForecastFixture::spread(ForecastTemplates::workingWeek, deck, "2017-06-12", {45, 46, 47, 48, 49, 50});
    const auto year = ForecastFixture::spread(ForecastTemplates::yearAhead, deck, "2017-01-01",
                                              {90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90});

    Forecaster::createForecastsFromSpread(week);
    Forecaster::createForecastsFromSpread(friday);
    EXPECT_EQ(cardsOfDays(monday, 7), (std::vector<long long>{1, 2, 3, 4, 22, 6, 7}));
    Forecaster::createForecastsFromSpread(week);
    EXPECT_EQ(cardsOfDays(monday, 7), (std::vector<long long>{1, 2, 3, 4, 5, 6, 7}));

    ForecastFixture fresh;
    ForecastFixture::setNow(localDate(2017, 6, 12, 7, 0));
    Forecaster::searchSavedSpreadsForForecasts();
    EXPECT_TRUE(UserDefaults::getAllDailyForecasts().empty()) << "no saved spreads registered yet";
    ForecastSpreadSource::setShared(
        std::make_shared<FakeSpreadSource>(std::vector{friday, year, week, workingWeek}));
    LocalNotifications::dailyReminderNotifications(
        true); // the settings reach the search once a source is registered
    EXPECT_EQ(cardsOfDays(monday, 7), (std::vector<long long>{1, 2, 3, 4, 22, 6, 7}));
}

// Copies are named after their deck, so two decks' pictures of one name stay apart; a picture name
// that is not a plain file name is refused and ends the record; a missing picture copies nothing
// while the record keeps its name and texts.
TEST_F(ForecasterTest, CardPicturesAreCopiedUnderDeckQualifiedPlainNames) {
    const std::string sharedName = pictureOf(deck, 5);
    const auto other = fixture.otherDeck(4242, {sharedName}, "other deck's picture", {{6, "../escape.png"}});
    ForecastFixture::setNow(localDate(2017, 6, 14, 7, 0));
    Forecaster::createForecastsFromSpread(
        ForecastFixture::spread(ForecastTemplates::aDay, deck, "2017-06-14", {5}));
    Forecaster::createForecastsFromSpread(
        ForecastFixture::spread(ForecastTemplates::aDay, other, "2017-06-15", {5}));
    Forecaster::createForecastsFromSpread(
        ForecastFixture::spread(ForecastTemplates::aDay, other, "2017-06-16", {6}));
    Forecaster::createForecastsFromSpread(
        ForecastFixture::spread(ForecastTemplates::aDay, other, "2017-06-17", {7}));

    EXPECT_EQ(FileManager::readFile(ForecastFixture::appGroup() / ("1-" + sharedName)),
              FileManager::readFile(deck->picturePath(sharedName)));
    EXPECT_EQ(FileManager::readFile(ForecastFixture::appGroup() / ("4242-" + sharedName)),
              "other deck's picture");

    const auto refused = ForecastFixture::recordFor(localDate(2017, 6, 16, 8, 0));
    ASSERT_TRUE(refused);
    EXPECT_EQ(integerOf(*refused, kMorvaneTarotCardID), 6);
    EXPECT_FALSE(refused->contains(kMorvaneTarotCardImage));
    EXPECT_FALSE(refused->contains(kMorvaneTodaysTarot));
    EXPECT_FALSE(FileManager::fileExists(ForecastFixture::appGroup().parent_path() / "escape.png"));

    const auto missing = ForecastFixture::recordFor(localDate(2017, 6, 17, 8, 0));
    ASSERT_TRUE(missing);
    EXPECT_EQ(textOf(*missing, kMorvaneTarotCardImage), "4242-" + pictureOf(deck, 7));
    EXPECT_TRUE(missing->contains(kMorvanePersonalDayNumber));
    EXPECT_FALSE(FileManager::fileExists(ForecastFixture::appGroup() / ("4242-" + pictureOf(deck, 7))));

    struct Name {
        std::string picture;
        std::optional<std::string> copy;
    };
    for (const auto& name : std::vector<Name>{{"major-01.png", "7-major-01.png"},
                                              {"../major-01.png", std::nullopt},
                                              {"cards/major-01.png", std::nullopt},
                                              {"..", std::nullopt},
                                              {"", std::nullopt}}) {
        EXPECT_EQ(Forecaster::appGroupPictureName(7, name.picture), name.copy) << name.picture;
    }
}

// A day text that the database lacks ends the record there: the card's day text and the personal
// day number that follow it are left out too.
TEST_F(ForecasterTest, AMissingTextEndsTheRecord) {
    ForecastSpread spread = ForecastFixture::spread(ForecastTemplates::aDay, deck, "2017-06-14", {3});
    spread.numerology = {"0 Day"};
    Forecaster::createForecastsFromSpread(spread);
    const auto record = ForecastFixture::recordFor(localDate(2017, 6, 14, 8, 0));
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->contains(kMorvaneTarotCardTitle));
    for (const char* key : {kMorvaneTodaysNumerology, kMorvaneTodaysTarot, kMorvanePersonalDayNumber}) {
        EXPECT_FALSE(record->contains(key)) << key;
    }
}

// The writer rebuilds the schedule after its run only while the daily forecast is on, and not at
// all when it wrote no day: a spread without a usable start day, or one whose days are all past
// (what was scheduled stays as it was).
TEST_F(ForecasterTest, ReschedulesTheNotificationsOnlyWhileTheDailyForecastIsOn) {
    struct Case {
        const char* name;
        bool dailyForecast;
        const char* timescale;
        std::size_t scheduled;
    };
    for (const auto& c : std::vector<Case>{{"on", true, "2017-06-12", 5},
                                           {"off", false, "2017-06-12", 1},
                                           {"no start day", true, "12-06-2017", 1},
                                           {"every day past", true, "2017-06-05", 1}}) {
        SCOPED_TRACE(c.name);
        ForecastFixture fresh;
        ForecastFixture::setNow(localDate(2017, 6, 15, 7, 0));
        UserDefaults::saveDailyTarotCard(c.dailyForecast);
        services::LocalNotification earlier;
        earlier.identifier = "scheduled before";
        earlier.fireDate = localDate(2017, 7, 1, 8, 0);
        services::NotificationScheduler::shared().schedule(earlier);

        auto spread =
            ForecastFixture::spread(ForecastTemplates::weekAhead, deck, "2017-06-12", {1, 2, 3, 4, 5, 6, 7});
        spread.timescale = c.timescale;
        Forecaster::createForecastsFromSpread(spread);
        EXPECT_EQ(services::NotificationScheduler::shared().scheduledNotifications().size(), c.scheduled);
    }
}

// Several spreads in one run write as one after another would: the later spread keeps the days they
// share, and the suite holding the records is written once.
TEST_F(ForecasterTest, ABatchOfSpreadsWritesLikeOneRunAfterAnother) {
    const Date monday = localDate(2017, 6, 12, 8, 0);
    ForecastFixture::setNow(localDate(2017, 6, 12, 7, 0));
    const auto week =
        ForecastFixture::spread(ForecastTemplates::weekAhead, deck, "2017-06-12", {1, 2, 3, 4, 5, 6, 7});
    const auto friday = ForecastFixture::spread(ForecastTemplates::aDay, deck, "2017-06-16", {22});
    Forecaster::createForecastsFromSpreads({week, friday});
    EXPECT_EQ(cardsOfDays(monday, 7), (std::vector<long long>{1, 2, 3, 4, 22, 6, 7}));

    auto& domain = foundation::Preferences::suite(morvaneAppGroupIdentifier);
    const auto suite = domain.file();
    domain.flush();
    struct stat before {};
    ASSERT_EQ(::stat(suite.c_str(), &before), 0);
    Forecaster::createForecastsFromSpreads({week, friday});
    domain.flush();
    struct stat after {};
    ASSERT_EQ(::stat(suite.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "records that come out the same are not written again";
}
