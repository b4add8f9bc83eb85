/*
 * Builds and replaces the schedule of daily forecast notifications and the weekly spread reminder
 * through the shared scheduler. Two mutexes guard separate things: one the search installed by the
 * forecast writer, the other every change to the schedule. dailyReminderNotifications runs the
 * search, then rebuilds or cancels. A rebuild turns each day record into one notification, adds
 * the reminder after the latest one, and drops past ones it already gave, using a "given through"
 * time kept in the user defaults.
 */
#include "app/LocalNotifications.h"

#include "app/MorvaneUtilities.h"
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Preferences.h"
#include "platform/services/NotificationScheduler.h"

#include <algorithm>
#include <mutex>

using foundation::Date;
using foundation::Json;
using services::LocalNotification;
using services::NotificationScheduler;

namespace {

constexpr char forecastAction[] = "Todays Forecast";
constexpr char reminderAction[] = "Forecast Reminder";
constexpr char reminderBody[] = "To continue receiving daily Morvane forecast notifications you must do a "
                                "new Week Ahead (Mon-Sun) spread";

// Guards only the installed search; the schedule has its own mutex.
std::mutex& searchMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& savedSpreadsSearch() {
    static std::function<void()> search;
    return search;
}

// Rebuilds from two threads at once (the writer's queue and a settings change on the main
// thread) would otherwise interleave their cancel and schedule steps.
std::mutex& scheduleMutex() {
    static std::mutex mutex;
    return mutex;
}

struct ReminderTime {
    int hour;
    int minute;
};

// Seconds after local midnight to hour and minute; 30600 gives 8:30.
ReminderTime reminderTimeOf(unsigned seconds) {
    return {static_cast<int>(seconds / 3600), static_cast<int>((seconds % 3600) / 60)};
}

std::string markerOf(const LocalNotification& notification) {
    return foundation::jsonText(foundation::jsonMember(notification.userInfo, kMorvaneLocalNotification));
}

// A record's value as the notification's text shows it: texts as they are, numbers in decimal,
// anything absent as nothing.
std::string textOf(const Json& record, const char* key) {
    const Json& value = foundation::jsonMember(record, key);
    if (value.is_number()) {
        return std::to_string(foundation::jsonInteger(value));
    }
    return foundation::jsonText(value);
}

// Matches both markers, so it removes the day notifications and the weekly reminder alike. Callers
// hold the schedule mutex.
std::size_t cancelForecastNotifications() {
    return NotificationScheduler::shared().cancelMatching([](const LocalNotification& notification) {
        const auto marker = markerOf(notification);
        return marker == LocalNotifications::dailyForecastMarker ||
               marker == LocalNotifications::weeklySpreadReminder;
    });
}

} // namespace

void LocalNotifications::setSavedSpreadsSearch(std::function<void()> search) {
    std::lock_guard lock(searchMutex());
    savedSpreadsSearch() = std::move(search);
}

void LocalNotifications::dailyReminderNotifications(bool on) {
    std::function<void()> search;
    {
        std::lock_guard lock(searchMutex());
        // The search is copied under the lock and run after it is released, so a long search does
        // not block installing a new one.
        search = savedSpreadsSearch();
    }
    if (search) {
        search();
    }
    // The rebuild is called without the schedule mutex held, because setupForecastNotifications
    // takes it itself and a std::mutex cannot be locked twice by one thread.
    if (on) {
        setupForecastNotifications();
        return;
    }
    std::lock_guard lock(scheduleMutex());
    cancelForecastNotifications();
}

void LocalNotifications::saveDailyForecastSetting(bool on) {
    UserDefaults::saveDailyTarotCard(on);
    dailyReminderNotifications(on);
}

void LocalNotifications::setupForecastNotifications() {
    // The records, reminder time and clock are read before locking, so the lock covers only the
    // schedule's own reads and writes.
    const auto records = UserDefaults::getAllDailyForecasts();
    const unsigned reminderTime = UserDefaults::getDailyReminderTime();
    const Date now = Date::now();

    // One rebuild at a time, from the schedule as the last one left it.
    std::lock_guard lock(scheduleMutex());
    // A notification whose time has passed today is delivered at once, as the system delivers it;
    // one an earlier rebuild gave the schedule came when it was due (or is about to) and is not
    // given again, and one of a day already over is no news.
    const std::optional<Date> givenThrough = UserDefaults::getForecastNotificationsGivenThrough();
    const auto pending = NotificationScheduler::shared().scheduledNotifications();
    const auto calendar = foundation::Calendar::current();
    const auto givenBefore = [&](const LocalNotification& notification) {
        const Date fireDate = *notification.fireDate;
        // A notification still to come is always kept, whatever was given before.
        if (fireDate > now) {
            return false;
        }
        const bool stillDue = std::ranges::any_of(pending, [&notification](const LocalNotification& entry) {
            return entry.fireDate == notification.fireDate && entry.userInfo == notification.userInfo;
        });
        // A past one is dropped if it belongs to another day. A past one from today is dropped if
        // an earlier rebuild gave it (at or before givenThrough) and it is no longer pending,
        // meaning it was delivered. One still pending with the same time and user info is kept.
        return !calendar.isSameDay(fireDate, now) || (givenThrough && fireDate <= *givenThrough && !stillDue);
    };
    // Starts from the stored mark and moves to the latest fire time kept, future ones included.
    // Once that time has passed, the next rebuild sees it as given.
    std::optional<Date> latestGiven = givenThrough;
    std::vector<LocalNotification> schedule;
    const auto give = [&](LocalNotification notification) {
        const Date fireDate = *notification.fireDate;
        if (givenBefore(notification)) {
            return;
        }
        if (!latestGiven || fireDate > *latestGiven) {
            latestGiven = fireDate;
        }
        schedule.push_back(std::move(notification));
    };
    // The latest day is taken over every record, given or not, so the reminder's place does not
    // change when old days are dropped.
    std::optional<Date> latest;
    for (const auto& record : records) {
        auto notification = forecastNotification(record, reminderTime);
        if (!notification) {
            continue;
        }
        if (!latest || *notification->fireDate > *latest) {
            latest = *notification->fireDate;
        }
        give(std::move(*notification));
    }
    // The reminder passes the same filter, so a reminder already delivered today is not given
    // again.
    if (latest) {
        give(reminderNotification(*latest, reminderTime));
    }
    // Saved only when it moved, so an unchanged rebuild writes nothing to the defaults.
    if (latestGiven && latestGiven != givenThrough) {
        UserDefaults::saveForecastNotificationsGivenThrough(*latestGiven);
    }
    // One write of the schedule, and none when it comes out as it was.
    NotificationScheduler::shared().replaceSchedule(std::move(schedule));
}

void LocalNotifications::setupForecastReminderNotification(Date date) {
    // Delete and schedule run under one lock, so no rebuild runs between them.
    std::lock_guard lock(scheduleMutex());
    deleteForecastReminderNotifications();
    NotificationScheduler::shared().schedule(
        reminderNotification(date, UserDefaults::getDailyReminderTime()));
}

void LocalNotifications::deleteForecastReminderNotifications() {
    NotificationScheduler::shared().cancelMatching(
        [](const LocalNotification& notification) { return markerOf(notification) == weeklySpreadReminder; });
}

std::vector<LocalNotification> LocalNotifications::lookupNotifications(const std::string& marker) {
    std::vector<LocalNotification> found;
    for (auto& notification : NotificationScheduler::shared().scheduledNotifications()) {
        if (markerOf(notification) == marker) {
            found.push_back(std::move(notification));
        }
    }
    return found;
}

bool LocalNotifications::isNotificationValidForecast(const LocalNotification& notification) {
    for (const char* key : {kMorvaneTarotDeckID, kMorvaneTarotCardID, kMorvaneTodaysTarot,
                            kMorvanePersonalDayNumber, kMorvaneTodaysNumerology}) {
        // Only the presence of the five keys in an object is checked; their values are not. A user
        // info that is not an object fails on the first key.
        if (!notification.userInfo.is_object() || !notification.userInfo.contains(key)) {
            return false;
        }
    }
    return true;
}

void LocalNotifications::listAllReminderNotifications() {
    foundation::Log::message("listAllReminderNotifications:");
    const foundation::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    for (const auto& notification : NotificationScheduler::shared().scheduledNotifications()) {
        // A notification without a fire time is logged with an empty time.
        const std::string when =
            notification.fireDate ? formatter.stringFromDate(*notification.fireDate) : "";
        foundation::Log::message(notification.alertAction + " at time " + when);
    }
}

std::optional<LocalNotification> LocalNotifications::forecastNotification(const Json& record,
                                                                          unsigned reminderTime) {
    const auto day =
        foundation::Preferences::dateFromJson(foundation::jsonMember(record, kMorvaneForecastDate));
    if (!day) {
        return std::nullopt;
    }
    const auto time = reminderTimeOf(reminderTime);
    LocalNotification notification;
    notification.fireDate = MorvaneUtilities::changeTime(*day, time.hour, time.minute);
    // One identifier per day: a rebuild replaces the day's notification instead of adding one.
    notification.identifier = std::string(dailyForecastMarker) + "_" +
                              foundation::DateFormatter("dd-MM-yyyy").stringFromDate(*notification.fireDate);
    // Four lines: the personal day number, the card title, then the day's numerology and tarot
    // texts. A key missing from the record gives an empty part.
    notification.alertBody = "Numerology: " + textOf(record, kMorvanePersonalDayNumber) +
                             " Personal Day\nTarot Card: " + textOf(record, kMorvaneTarotCardTitle) + "\n" +
                             textOf(record, kMorvaneTodaysNumerology) + "\n" +
                             textOf(record, kMorvaneTodaysTarot);
    notification.alertAction = forecastAction;
    notification.soundName = LocalNotification::defaultSoundName;
    // The whole record becomes the user info, so its own marker is what markerOf and the cancels
    // match.
    notification.userInfo = record;
    return notification;
}

LocalNotification LocalNotifications::reminderNotification(Date lastForecast, unsigned reminderTime) {
    const auto time = reminderTimeOf(reminderTime);
    LocalNotification notification;
    // A fixed identifier keeps at most one weekly reminder in the schedule.
    notification.identifier = weeklySpreadReminder;
    // An hour after the reminder time on the latest forecast's day.
    notification.fireDate = MorvaneUtilities::changeTime(lastForecast, time.hour + 1, time.minute);
    notification.alertBody = reminderBody;
    notification.alertAction = reminderAction;
    notification.soundName = LocalNotification::defaultSoundName;
    notification.userInfo = Json{{kMorvaneLocalNotification, weeklySpreadReminder}};
    return notification;
}
