/*
 * Tests the scheduler that keeps local notifications in a JSON file in the container's library.
 * Each change is written at once, so a new scheduler on the same file sees it. Once started, due
 * notifications reach the receive handler and the didDeliverNotification post, and notifications
 * missed while not running are delivered at the next start. Time moves only through
 * Clock::shared() and RunLoop::main().advance, so fire dates compare exactly with now(). Further
 * tests cover past and weekly dates, cancelling, replacing the schedule, unreadable files and
 * concurrent scheduling.
 */
#include "platform/services/NotificationScheduler.h"

#include "ServicesTestSupport.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace services {
namespace {

using foundation::Date;
using foundation::FileManager;
using foundation::Json;
using foundation::RunLoop;
using testing::ServicesEnvironment;

// Seconds, the unit of addingTimeInterval and RunLoop::advance.
constexpr double hour = 3600;
constexpr double day = 24 * hour;

// Stored fire dates are compared with this for equality, so it must not move on its own during a
// test.
Date now() {
    return Date::now();
}

// Every field but the identifier, date and repeat is the same for each notification, so EXPECT_EQ
// on a whole notification checks that all of them survive a round trip through the file.
LocalNotification notification(std::string identifier, Date fireDate,
                               NotificationRepeat repeat = NotificationRepeat::None) {
    LocalNotification made;
    made.identifier = std::move(identifier);
    made.fireDate = fireDate;
    made.alertBody = "Numerology: 5 Personal Day";
    made.alertAction = "Todays Forecast";
    made.soundName = std::string(LocalNotification::defaultSoundName);
    made.repeat = repeat;
    return made;
}

// Keeps the schedule's order, so tests can check how it is sorted.
std::vector<std::string> identifiers(const std::vector<LocalNotification>& notifications) {
    std::vector<std::string> result;
    for (const auto& entry : notifications) {
        result.push_back(entry.identifier);
    }
    return result;
}

class NotificationSchedulerTest : public ::testing::Test {
  protected:
    // Follows Container::shared(), so each test's file lies in its own environment.
    std::filesystem::path file() const { return foundation::Container::shared().library() / "schedule.json"; }

    // A scheduler on the test's file that records what it delivers, started.
    std::unique_ptr<NotificationScheduler> startScheduler() {
        // The handler is set before start because start delivers missed notifications at once, and
        // they would go unrecorded otherwise.
        auto scheduler = std::make_unique<NotificationScheduler>(file());
        scheduler->setReceiveHandler(
            [this](const LocalNotification& received) { this->received.push_back(received.identifier); });
        scheduler->start();
        return scheduler;
    }

    ServicesEnvironment environment;
    std::vector<std::string> received;
};

TEST_F(NotificationSchedulerTest, ScheduleKeepsEverythingAcrossARestart) {
    LocalNotification forecast = notification("forecast", now().addingTimeInterval(day));
    forecast.badge = 3;
    forecast.userInfo = {{"kMorvaneLocalNotification", "DailyArcanumeric"}, {"kMorvaneTarotCardID", 12}};
    LocalNotification reminder =
        notification("reminder", now().addingTimeInterval(hour), NotificationRepeat::Weekly);
    {
        // The scheduler is destroyed at the end of this scope, so the one below reads only what
        // reached the file.
        NotificationScheduler scheduler(file());
        EXPECT_EQ(scheduler.schedule(forecast), ScheduleResult::Scheduled);
        EXPECT_EQ(scheduler.schedule(reminder), ScheduleResult::Scheduled);
        EXPECT_EQ(scheduler.schedule(notification("", now().addingTimeInterval(2 * day))),
                  ScheduleResult::Scheduled);
    }
    NotificationScheduler restarted(file());
    auto scheduled = restarted.scheduledNotifications();
    ASSERT_EQ(scheduled.size(), 3u);
    // Sorted by fire date: the reminder in an hour, then the forecast in a day, then the unnamed
    // one in two days.
    EXPECT_EQ(scheduled[0], reminder);
    EXPECT_EQ(scheduled[1], forecast);
    EXPECT_FALSE(scheduled[2].identifier.empty()) << "an identifier is made when none is given";

    // The same identifier replaces the scheduled notification.
    forecast.alertBody = "changed";
    // The count stays at 3, and the new text is already in the file for a fresh scheduler to read.
    restarted.schedule(forecast);
    EXPECT_EQ(restarted.scheduledNotifications().size(), 3u);
    EXPECT_EQ(NotificationScheduler(file()).scheduledNotifications()[1].alertBody, "changed");
}

// A notification for a moment gone by comes at once, as the system delivers it; a weekly one comes
// at its next time of the week.
TEST_F(NotificationSchedulerTest, FireDatesInThePastComeAtOnceOrNextWeek) {
    NotificationScheduler scheduler(file());
    struct Case {
        const char* label;
        LocalNotification notification;
        ScheduleResult expected;
    };
    // With its fire date cleared, this one is refused as SkippedNoFireDate and never stored, so
    // four of the five cases remain below.
    LocalNotification undated = notification("undated", now());
    undated.fireDate.reset();
    const Case cases[] = {
        {"a minute ago", notification("past", now().addingTimeInterval(-60)), ScheduleResult::Scheduled},
        {"without a date", undated, ScheduleResult::SkippedNoFireDate},
        {"now", notification("now", now()), ScheduleResult::Scheduled},
        {"weekly, ten days ago",
         notification("weekly", now().addingTimeInterval(-10 * day), NotificationRepeat::Weekly),
         ScheduleResult::Scheduled},
        {"weekly, 95,000 years ago", notification("ancient", Date(-3e12), NotificationRepeat::Weekly),
         ScheduleResult::Scheduled},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        EXPECT_EQ(scheduler.schedule(test.notification), test.expected);
    }
    std::map<std::string, Date> fireDates;
    for (const auto& entry : scheduler.scheduledNotifications()) {
        fireDates[entry.identifier] = *entry.fireDate;
    }
    ASSERT_EQ(fireDates.size(), 4u);
    EXPECT_EQ(fireDates["past"], now().addingTimeInterval(-60));
    EXPECT_EQ(fireDates["now"], now());
    // Ten days ago, rolled on by whole weeks: four days from now, at the same time of day.
    EXPECT_EQ(fireDates["weekly"], now().addingTimeInterval(4 * day));
    EXPECT_GT(fireDates["ancient"], now());
    // No more than a week ahead, with an hour's margin.
    EXPECT_LE(fireDates["ancient"], now().addingTimeInterval(7 * day + hour));
}

TEST_F(NotificationSchedulerTest, DeliversWhenDueOnceStarted) {
    auto scheduler = startScheduler();
    std::vector<std::string> posted;
    // The observer handle is kept in a variable so that the observation lasts for the whole test.
    auto observer = foundation::NotificationCenter::defaultCenter().addObserver(
        NotificationScheduler::didDeliverNotification, [&posted](const foundation::Notification& note) {
            posted.push_back(std::any_cast<LocalNotification>(note.object).identifier);
        });
    scheduler->schedule(notification("first", now().addingTimeInterval(60)));
    scheduler->schedule(notification("second", now().addingTimeInterval(hour)));

    // At 59 seconds the first notification is not yet due; the next second delivers it to the
    // handler and the post alike.
    RunLoop::main().advance(59);
    EXPECT_TRUE(received.empty());
    RunLoop::main().advance(1);
    EXPECT_EQ(received, (std::vector<std::string>{"first"}));
    EXPECT_EQ(posted, (std::vector<std::string>{"first"}));
    // A delivered notification leaves both the in-memory schedule and the file.
    EXPECT_EQ(identifiers(scheduler->scheduledNotifications()), (std::vector<std::string>{"second"}));
    EXPECT_EQ(identifiers(NotificationScheduler(file()).scheduledNotifications()),
              (std::vector<std::string>{"second"}))
        << "delivered once, also for the next run";

    // After stop, the second notification's time passes without delivery.
    scheduler->stop();
    RunLoop::main().advance(2 * hour);
    EXPECT_EQ(received, (std::vector<std::string>{"first"}));
}

TEST_F(NotificationSchedulerTest, MissedNotificationsAreDeliveredOnceAtTheNextStart) {
    {
        NotificationScheduler scheduler(file());
        scheduler.schedule(notification("missed", now().addingTimeInterval(60)));
        scheduler.schedule(notification("later", now().addingTimeInterval(3 * day)));
    }
    // Only the shared clock moves, with no scheduler running, so "missed" is two hours overdue at
    // the next start.
    foundation::Clock::shared().advance(2 * hour); // the app is not running meanwhile

    // start delivers overdue notifications itself, before the run loop is advanced.
    auto scheduler = startScheduler();
    EXPECT_EQ(received, (std::vector<std::string>{"missed"}));
    // A second start does not deliver "missed" again, because the first delivery already removed
    // it from the file.
    scheduler.reset();
    startScheduler();
    RunLoop::main().advance(hour);
    EXPECT_EQ(received, (std::vector<std::string>{"missed"}));
    EXPECT_EQ(identifiers(NotificationScheduler(file()).scheduledNotifications()),
              (std::vector<std::string>{"later"}));
}

TEST_F(NotificationSchedulerTest, WeeklyNotificationsKeepTheirTimeOfDayAcrossClockChanges) {
    foundation::Calendar calendar = foundation::Calendar::current();
    // Monday 23 March 2026 09:00 in London; the clocks go forward on Sunday 29 March.
    foundation::DateComponents monday;
    monday.era = 1;
    monday.year = 2026;
    monday.month = 3;
    monday.day = 23;
    monday.hour = 9;
    Date firstFire = calendar.dateFromComponents(monday);
    // The manual clock starts an hour before the first fire, so advancing an hour fires it.
    foundation::Clock::shared().useManual(firstFire.addingTimeInterval(-hour));
    auto scheduler = startScheduler();
    scheduler->schedule(notification("reminder", firstFire, NotificationRepeat::Weekly));

    RunLoop::main().advance(hour);
    EXPECT_EQ(received, (std::vector<std::string>{"reminder"}));
    Date next = scheduler->scheduledNotifications().at(0).fireDate.value();
    auto components = calendar.components(next);
    // The next fire is the same weekday a week on at 09:00 local time, which is 7 * 86400 - 3600 =
    // 601200 seconds later across the clock change.
    EXPECT_EQ(components.day, 30);
    EXPECT_EQ(components.hour, 9);
    EXPECT_EQ(next.timeIntervalSince(firstFire), 7 * day - hour);
}

TEST_F(NotificationSchedulerTest, CancelsOneSomeOrAll) {
    NotificationScheduler scheduler(file());
    for (const char* identifier : {"monday", "tuesday", "reminder"}) {
        LocalNotification entry = notification(identifier, now().addingTimeInterval(day));
        // Only "reminder" carries the WeeklySpreadReminder tag, so cancelMatching below removes
        // exactly one.
        entry.userInfo["kMorvaneLocalNotification"] =
            std::string(identifier) == "reminder" ? "WeeklySpreadReminder" : "DailyArcanumeric";
        scheduler.schedule(entry);
    }
    // cancel reports whether something was removed: true the first time, false once "monday" is
    // gone.
    EXPECT_TRUE(scheduler.cancel("monday"));
    EXPECT_FALSE(scheduler.cancel("monday"));
    EXPECT_EQ(scheduler.cancelMatching([](const LocalNotification& entry) {
        return foundation::jsonText(entry.userInfo["kMorvaneLocalNotification"]) == "WeeklySpreadReminder";
    }),
              1u);
    EXPECT_EQ(identifiers(NotificationScheduler(file()).scheduledNotifications()),
              (std::vector<std::string>{"tuesday"}));
    scheduler.cancelAll();
    EXPECT_TRUE(NotificationScheduler(file()).scheduledNotifications().empty());
}

TEST_F(NotificationSchedulerTest, ReplacingTheScheduleWritesOnceAndOnlyAChange) {
    NotificationScheduler scheduler(file());
    scheduler.schedule(notification("old", now().addingTimeInterval(day)));
    // A changed inode means the file was written anew as a fresh file, and an unchanged one means
    // it was not written. The lambda gives 0 if stat fails.
    const auto inode = [this] {
        struct stat status {};
        return ::stat(file().c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const ino_t before = inode();
    std::vector<LocalNotification> replacement = {
        notification("later", now().addingTimeInterval(3 * day)),
        notification("past", now().addingTimeInterval(-hour)),
        notification("soon", now().addingTimeInterval(2 * day)),
        notification("later", now().addingTimeInterval(4 * day)),
        notification("weekly", now().addingTimeInterval(-hour), NotificationRepeat::Weekly),
    };
    // Five entries, with "later" twice, leave four. Sorted by fire date: past (-1h), soon (2d),
    // later (4d, the second one), then weekly, whose -1h rolls on to 7d - 1h.
    EXPECT_EQ(scheduler.replaceSchedule(replacement), 4u);
    EXPECT_EQ(identifiers(scheduler.scheduledNotifications()),
              (std::vector<std::string>{"past", "soon", "later", "weekly"}));
    EXPECT_EQ(*scheduler.scheduledNotifications()[2].fireDate, now().addingTimeInterval(4 * day))
        << "the later of one identifier wins";
    EXPECT_NE(inode(), before);
    EXPECT_EQ(identifiers(NotificationScheduler(file()).scheduledNotifications()),
              (std::vector<std::string>{"past", "soon", "later", "weekly"}));

    const ino_t replaced = inode();
    scheduler.replaceSchedule(replacement);
    // An identical replacement leaves the file, and so its inode, untouched.
    EXPECT_EQ(inode(), replaced) << "the same schedule again is not written";
    scheduler.replaceSchedule({});
    EXPECT_TRUE(NotificationScheduler(file()).scheduledNotifications().empty());
}

TEST_F(NotificationSchedulerTest, AnUnreadableScheduleIsSetAsideNotOverwritten) {
    // The brackets alone reach maximumJsonDepth, and the outer object adds one level more, so this
    // parse is refused.
    const std::string deep = "{\"scheduled\": " + std::string(foundation::maximumJsonDepth, '[') +
                             std::string(foundation::maximumJsonDepth, ']') + "}";
    const std::string truncated = "{\"scheduled\": [";
    // The second one is kept beside the first, which stays as it was.
    const std::pair<std::string, const char*> cases[] = {{truncated, ".unreadable"}, {deep, ".unreadable-2"}};
    for (const auto& [bad, suffix] : cases) {
        SCOPED_TRACE(bad.substr(0, 20));
        FileManager::writeFileAtomically(file(), bad);
        NotificationScheduler scheduler(file());
        // An unreadable file yields an empty schedule rather than a failure.
        EXPECT_TRUE(scheduler.scheduledNotifications().empty());
        std::filesystem::path aside = file();
        aside += suffix;
        EXPECT_EQ(FileManager::readFile(aside), bad);
        std::filesystem::path first = file();
        first += ".unreadable";
        EXPECT_EQ(FileManager::readFile(first), truncated);

        // After a file is set aside, scheduling writes a fresh file that reads back normally.
        scheduler.schedule(notification("fresh", now().addingTimeInterval(day)));
        EXPECT_EQ(identifiers(NotificationScheduler(file()).scheduledNotifications()),
                  (std::vector<std::string>{"fresh"}));
    }
}

TEST_F(NotificationSchedulerTest, StoredFireDatesBeyondTheCalendarAreSkipped) {
    // -1e15 and 1e20 lie beyond the calendar, so those entries are dropped on load, while -3e12
    // stays in range.
    FileManager::writeFileAtomically(
        file(),
        R"({"scheduled":[{"identifier":"x","fireDate":-1e15,"repeat":"weekly"},)"
        R"({"identifier":"y","fireDate":1e20},{"identifier":"kept","fireDate":-3e12,"repeat":"weekly"}]})");
    auto scheduler = startScheduler();
    // "kept" is overdue, so start delivers it; being weekly, it stays scheduled for its next week.
    EXPECT_EQ(received, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(identifiers(scheduler->scheduledNotifications()), (std::vector<std::string>{"kept"}));
}

TEST_F(NotificationSchedulerTest, SchedulesFromManyThreadsAtOnce) {
    auto scheduler = startScheduler();
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        // Four threads with five notifications each make n0 to n19, due 60 to 79 seconds from now
        // in index order, so delivery order shows none was lost or reordered.
        threads.emplace_back([&scheduler, thread] {
            for (int index = 0; index < 5; ++index) {
                scheduler->schedule(notification("n" + std::to_string(thread * 5 + index),
                                                 now().addingTimeInterval(60 + thread * 5 + index)));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // All twenty reached the file despite the concurrent writes.
    EXPECT_EQ(NotificationScheduler(file()).scheduledNotifications().size(), 20u);
    RunLoop::main().advance(hour);
    ASSERT_EQ(received.size(), 20u);
    EXPECT_EQ(received.front(), "n0");
    EXPECT_EQ(received.back(), "n19");
}

TEST_F(NotificationSchedulerTest, SharedSchedulerFollowsTheContainer) {
    NotificationScheduler::shared().schedule(notification("first container", now().addingTimeInterval(day)));
    std::filesystem::path other = environment.root() / "Other";
    // Switching the shared container switches shared() to that container's Library file, which
    // holds nothing yet.
    foundation::Container::setShared(other, other / "Bundle");
    EXPECT_TRUE(NotificationScheduler::shared().scheduledNotifications().empty());
    EXPECT_EQ(NotificationScheduler::shared().file(), other / "Library" / NotificationScheduler::fileName);
}

} // namespace
} // namespace services
