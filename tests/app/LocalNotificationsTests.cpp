/*
 * Tests LocalNotifications, which turns stored daily forecast records into scheduled local
 * notifications: one per record at the saved reminder time, plus a weekly spread reminder. Each
 * case saves a reminder time and an optional "given through" mark in UserDefaults, writes June
 * 2017 records and schedules an unrelated leftover notification. It then runs
 * setupForecastNotifications and reads the schedule back by marker through lookupNotifications.
 * NotificationScheduler::shared() outlives every test, so the fixture cancels all notifications
 * and clears the saved-spreads-search hook when each test ends. Other tests cover notification
 * texts and payloads, and how the daily forecast switch affects the schedule.
 */
#include "TemporaryContainer.h"
#include "app/LocalNotifications.h"
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/NotificationScheduler.h"

#include <algorithm>
#include <gtest/gtest.h>

using foundation::Date;
using foundation::Json;
using services::LocalNotification;
using services::NotificationScheduler;

namespace {

// A 2017 date in the container's local zone; hour and minute default to midnight.
Date local(int month, int day, int hour = 0, int minute = 0) {
    return TemporaryContainer::localDate(2017, month, day, hour, minute);
}

// A complete forecast record for one day. A notification built from it carries it whole as
// userInfo and counts as a valid forecast, unlike the shortened record used later.
Json dayRecord(Date day) {
    return Json{{kMorvaneLocalNotification, "DailyArcanumeric"},
                {kMorvaneForecastDate, foundation::Preferences::jsonFromDate(day)},
                {kMorvaneTarotDeckID, 1},
                {kMorvaneTarotCardID, 20},
                {kMorvaneTarotCardImage, "1-major-20.png"},
                {kMorvaneTarotCardTitle, "The Sun"},
                {kMorvaneTodaysNumerology, "Finish what you started."},
                {kMorvaneTodaysTarot, "Warmth and plain success."},
                {kMorvanePersonalDayNumber, 9}};
}

// Records for the days of June 2017 given, each dated at 08:00 as the writer dates them.
void writeRecords(const std::vector<int>& days) {
    for (const int day : days) {
        // Each record is saved under its 08:00 moment, and the record's own forecast date is that
        // same moment.
        UserDefaults::saveDailyForecastForDate(local(6, day, 8), dayRecord(local(6, day, 8)));
    }
}

// An unmarked notification for December. Setup must remove it, which the total count check in the
// schedule test proves.
void scheduleLeftover() {
    LocalNotification leftover;
    leftover.identifier = "leftover";
    leftover.fireDate = local(12, 1, 8);
    NotificationScheduler::shared().schedule(leftover);
}

// Fire times of the notifications carrying the given marker, as local text. Sorting makes the
// comparison independent of the order the scheduler returns them in. Each found notification is
// assumed to have a fire date.
std::vector<std::string> fireTimes(const std::string& marker) {
    std::vector<std::string> times;
    for (const auto& notification : LocalNotifications::lookupNotifications(marker)) {
        times.push_back(TemporaryContainer::localText(*notification.fireDate));
    }
    std::sort(times.begin(), times.end());
    return times;
}

// 12 to 18 June 2017 run from Monday to Sunday.
const std::vector<int> mondayToSunday{12, 13, 14, 15, 16, 17, 18};

class LocalNotificationsTest : public ::testing::Test {
  protected:
    // Resets the shared scheduler and the hook after every test, so no schedule or hook leaks into
    // the next test.
    ~LocalNotificationsTest() override {
        LocalNotifications::setSavedSpreadsSearch(nullptr);
        NotificationScheduler::shared().cancelAll();
    }
    TemporaryContainer container;
};

} // namespace

// One notification per record at the reminder time and the weekly reminder an hour after the last
// one; everything else the app had scheduled goes. One whose time has passed is scheduled to come at
// once, unless an earlier rebuild gave it (it came when it was due), so a rebuild never delivers
// today's forecast a second time.
TEST_F(LocalNotificationsTest, TheScheduleFollowsTheRecordsAndTheReminderTime) {
    // reminderTime is in seconds after midnight: 28800 gives 08:00 and 84600 gives 23:30.
    // givenBefore is the stored "given through" mark, left unset when empty. forecasts and
    // reminder hold the expected sorted fire times.
    struct Case {
        const char* name;
        unsigned reminderTime;
        Date now;
        std::vector<int> days;
        std::optional<Date> givenBefore;
        std::vector<std::string> forecasts;
        std::vector<std::string> reminder;
    };
    // Worked cases. At 23:30 the reminder comes an hour after the last record and crosses into 19
    // June at 00:30. On Wednesday at 10:00 with the week given through Sunday, 12 to 14 June are
    // dropped. With nothing given, only 12 and 13 go and today's passed 08:00 stays. Today already
    // given at 09:00 leaves nothing, not even a reminder. No records means no reminder.
    const std::vector<Case> cases = {
        {"a week at 08:00",
         28800,
         local(6, 11, 20),
         mondayToSunday,
         {},
         {"2017-06-12 08:00:00", "2017-06-13 08:00:00", "2017-06-14 08:00:00", "2017-06-15 08:00:00",
          "2017-06-16 08:00:00", "2017-06-17 08:00:00", "2017-06-18 08:00:00"},
         {"2017-06-18 09:00:00"}},
        {"a week at 23:30",
         84600,
         local(6, 11, 20),
         mondayToSunday,
         {},
         {"2017-06-12 23:30:00", "2017-06-13 23:30:00", "2017-06-14 23:30:00", "2017-06-15 23:30:00",
          "2017-06-16 23:30:00", "2017-06-17 23:30:00", "2017-06-18 23:30:00"},
         {"2017-06-19 00:30:00"}},
        {"Wednesday after the reminder time, the week given on Monday",
         28800,
         local(6, 14, 10),
         mondayToSunday,
         local(6, 18, 9),
         {"2017-06-15 08:00:00", "2017-06-16 08:00:00", "2017-06-17 08:00:00", "2017-06-18 08:00:00"},
         {"2017-06-18 09:00:00"}},
        {"Wednesday after the reminder time, nothing given before: the days over are no news",
         28800,
         local(6, 14, 10),
         mondayToSunday,
         {},
         {"2017-06-14 08:00:00", "2017-06-15 08:00:00", "2017-06-16 08:00:00", "2017-06-17 08:00:00",
          "2017-06-18 08:00:00"},
         {"2017-06-18 09:00:00"}},
        {"only today, already delivered", 28800, local(6, 14, 10), {14}, local(6, 14, 9), {}, {}},
        {"only today, drawn after its time",
         28800,
         local(6, 14, 10, 28),
         {14},
         local(6, 13, 9),
         {"2017-06-14 08:00:00"},
         {"2017-06-14 09:00:00"}},
        {"no records", 28800, local(6, 14, 10), {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh container per case, so stored settings and records from earlier cases don't
        // carry over.
        TemporaryContainer fresh;
        TemporaryContainer::setClock(c.now);
        UserDefaults::saveDailyReminderTime(c.reminderTime);
        if (c.givenBefore) {
            UserDefaults::saveForecastNotificationsGivenThrough(*c.givenBefore);
        }
        writeRecords(c.days);
        // The leftover is scheduled after the records, so setup has to clear something it did not
        // create.
        scheduleLeftover();

        LocalNotifications::setupForecastNotifications();
        LocalNotifications::setupForecastNotifications(); // a rebuild replaces, never adds
        EXPECT_EQ(fireTimes("DailyArcanumeric"), c.forecasts);
        EXPECT_EQ(fireTimes("WeeklySpreadReminder"), c.reminder);
        // The total equals both lists together. This shows the leftover is gone and the second
        // setup added no copies.
        EXPECT_EQ(NotificationScheduler::shared().scheduledNotifications().size(),
                  c.forecasts.size() + c.reminder.size());
    }
}

// A forecast drawn after the day's reminder time comes at once with the reminder, as the system
// delivers what is scheduled for a time gone by; a rebuild after that brings neither again.
TEST_F(LocalNotificationsTest, ADayDrawnAfterItsReminderTimeIsAnnouncedAtOnceAndOnce) {
    // 10:28 on 14 June is after both that day's 08:00 forecast time and its 09:00 reminder time.
    TemporaryContainer::setClock(local(6, 14, 10, 28));
    std::vector<std::string> delivered;
    auto& scheduler = NotificationScheduler::shared();
    scheduler.setReceiveHandler([&delivered](const LocalNotification& notification) {
        // Records each delivered notification's marker, or an empty text when it has none.
        delivered.push_back(notification.userInfo.value(kMorvaneLocalNotification, std::string()));
    });
    scheduler.start();
    writeRecords({14});
    LocalNotifications::setupForecastNotifications();
    // Delivery runs on the main run loop, so it must drain before the past-due notifications can
    // arrive.
    foundation::RunLoop::main().runUntilIdle();
    // Both past-due notifications arrive at once, the forecast first and then the reminder.
    EXPECT_EQ(delivered, (std::vector<std::string>{"DailyArcanumeric", "WeeklySpreadReminder"}));

    LocalNotifications::setupForecastNotifications();
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delivered.size(), 2u) << "a rebuild delivers nothing twice";
    scheduler.stop();
    // The handler holds a reference to the local vector, so it is removed before the vector goes
    // out of scope.
    scheduler.setReceiveHandler(nullptr);
}

// What each notification says and carries, and which user info counts as a valid forecast.
TEST_F(LocalNotificationsTest, NotificationsCarryTheRecordAndItsTexts) {
    const Json record = dayRecord(local(6, 15, 8));
    // 27000 seconds is 07:30. The fire date is the record's day at that time, not the record's own
    // 08:00.
    const auto forecast = LocalNotifications::forecastNotification(record, 27000);
    ASSERT_TRUE(forecast);
    EXPECT_EQ(TemporaryContainer::localText(*forecast->fireDate), "2017-06-15 07:30:00");
    // The body has four lines: "Numerology: <personal day number> Personal Day", "Tarot Card:
    // <title>", then the numerology text and the tarot text.
    EXPECT_EQ(forecast->alertBody, "Numerology: 9 Personal Day\nTarot Card: The Sun\nFinish what you "
                                   "started.\nWarmth and plain success.");
    EXPECT_EQ(forecast->alertAction, "Todays Forecast");
    EXPECT_EQ(forecast->soundName, "default");
    EXPECT_EQ(forecast->userInfo, record);
    EXPECT_TRUE(LocalNotifications::isNotificationValidForecast(*forecast));

    const Json ended = {{kMorvaneLocalNotification, "DailyArcanumeric"},
                        {kMorvaneForecastDate, foundation::Preferences::jsonFromDate(local(6, 15, 8))},
                        {kMorvaneTarotDeckID, 1},
                        {kMorvaneTarotCardID, 20}};
    const auto partial = LocalNotifications::forecastNotification(ended, 28800);
    ASSERT_TRUE(partial);
    // Missing fields become empty texts, so the body keeps its four-line shape with blanks. The
    // notification is still built but is not a valid forecast.
    EXPECT_EQ(partial->alertBody, "Numerology:  Personal Day\nTarot Card: \n\n");
    EXPECT_FALSE(LocalNotifications::isNotificationValidForecast(*partial));
    // A record without a forecast date (and here without a marker) yields no notification at all.
    EXPECT_FALSE(LocalNotifications::forecastNotification(Json{{kMorvaneTarotCardID, 20}}, 28800));

    const auto reminder = LocalNotifications::reminderNotification(local(6, 18, 8), 28800);
    // The reminder fires one hour after the reminder time on the given day: 08:00 plus an hour
    // gives 09:00.
    EXPECT_EQ(TemporaryContainer::localText(*reminder.fireDate), "2017-06-18 09:00:00");
    EXPECT_EQ(reminder.alertBody,
              "To continue receiving daily Morvane forecast notifications you must do a new Week "
              "Ahead (Mon-Sun) spread");
    EXPECT_EQ(reminder.alertAction, "Forecast Reminder");
    EXPECT_EQ(reminder.userInfo, (Json{{kMorvaneLocalNotification, "WeeklySpreadReminder"}}));
    // Its userInfo holds only the marker, so it is never taken for a forecast.
    EXPECT_FALSE(LocalNotifications::isNotificationValidForecast(reminder));
}

// The daily forecast switch: the setting is stored before the writer runs, and turning it off
// leaves no forecast notification and no reminder, whichever order a caller stores and calls in.
TEST_F(LocalNotificationsTest, SwitchingTheDailyForecastOffStopsEveryForecastNotification) {
    // storedBefore is the stored setting before the change. writerSaw lists the setting the hook
    // read on each run. forecasts and reminders are the expected counts afterwards.
    struct Case {
        const char* name;
        bool storedBefore;
        std::function<void()> change;
        std::vector<bool> writerSaw;
        bool stored;
        std::size_t forecasts;
        std::size_t reminders;
    };
    // Switching off stores false before the hook runs, so the hook skips the rebuild and nothing
    // remains. dailyReminderNotifications(false) leaves the stored setting on, and the hook sees
    // true, yet no notification remains. Switching on rebuilds from Wednesday 10:00 with the week
    // given through Sunday: 15 to 18 June plus the reminder, as in the schedule test.
    const std::vector<Case> cases = {
        {"switch off",
         true,
         [] { LocalNotifications::saveDailyForecastSetting(false); },
         {false},
         false,
         0,
         0},
        {"off before the setting is stored",
         true,
         [] { LocalNotifications::dailyReminderNotifications(false); },
         {true},
         true,
         0,
         0},
        {"switch on", false, [] { LocalNotifications::saveDailyForecastSetting(true); }, {true}, true, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryContainer fresh;
        TemporaryContainer::setClock(local(6, 14, 10));
        writeRecords(mondayToSunday);
        UserDefaults::saveForecastNotificationsGivenThrough(local(6, 18, 9)); // the week, given on Monday
        UserDefaults::saveDailyTarotCard(c.storedBefore);
        // The schedule is built before the hook is installed, so this build does not count as a
        // writer run.
        LocalNotifications::setupForecastNotifications();
        scheduleLeftover();
        // Stands in for the forecast writer, which reschedules while the stored setting is on.
        std::vector<bool> writerSaw;
        // The hook captures this iteration's vector. It is replaced on the next iteration before
        // any change runs, and cleared by the fixture's destructor.
        LocalNotifications::setSavedSpreadsSearch([&writerSaw] {
            writerSaw.push_back(UserDefaults::getDailyTarotCard());
            if (UserDefaults::getDailyTarotCard()) {
                LocalNotifications::setupForecastNotifications();
            }
        });

        c.change();
        EXPECT_EQ(writerSaw, c.writerSaw);
        EXPECT_EQ(UserDefaults::getDailyTarotCard(), c.stored);
        EXPECT_EQ(LocalNotifications::lookupNotifications("DailyArcanumeric").size(), c.forecasts);
        EXPECT_EQ(LocalNotifications::lookupNotifications("WeeklySpreadReminder").size(), c.reminders);
    }
}
