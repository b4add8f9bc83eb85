#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/services/LocalNotification.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The daily forecast notifications and the weekly spread reminder, rebuilt from the app group's
// daily forecast records (the only source of truth: the schedule itself is never read back to
// decide anything). The forecast writer lives above the app core, so it hands its search of the
// saved forecast spreads in through setSavedSpreadsSearch. Stateless over the thread-safe
// scheduler; any thread (the forecast writer calls in from its own queue).
class LocalNotifications final {
  public:
    LocalNotifications() = delete;

    // kMorvaneLocalNotification of a forecast record and of its notification's user info.
    static constexpr char dailyForecastMarker[] = "DailyArcanumeric";
    // kMorvaneLocalNotification of the weekly reminder's user info, and the reminder's identifier.
    static constexpr char weeklySpreadReminder[] = "WeeklySpreadReminder";

    // Rewrites the day records from the saved forecast spreads; installed by the forecast writer.
    static void setSavedSpreadsSearch(std::function<void()> search);

    // Lets the writer rewrite the day records, then schedules them (on) or cancels every forecast
    // notification and the weekly reminder (off), so nothing keeps firing once the user said no.
    static void dailyReminderNotifications(bool on);
    // The daily forecast switch: stores the setting first, so a writer that runs meanwhile sees
    // it, then brings the schedule in line.
    static void saveDailyForecastSetting(bool on);

    // Cancels the app's whole schedule and schedules one notification per record at the reminder
    // time, then the weekly reminder an hour after the latest of them. One whose time has passed
    // is delivered at once, unless an earlier rebuild gave it already (it came when it was due).
    static void setupForecastNotifications();
    // Replaces the weekly reminder with one on the date's day, an hour after the reminder time.
    static void setupForecastReminderNotification(foundation::Date date);
    static void deleteForecastReminderNotifications();
    // Scheduled notifications whose user info has kMorvaneLocalNotification equal to `marker`.
    static std::vector<services::LocalNotification> lookupNotifications(const std::string& marker);
    static bool isNotificationValidForecast(const services::LocalNotification& notification);
    static void listAllReminderNotifications();

    // The notification of one record at the reminder time (seconds after local midnight); none
    // for a record without a forecast date.
    static std::optional<services::LocalNotification> forecastNotification(const foundation::Json& record,
                                                                           unsigned reminderTime);
    static services::LocalNotification reminderNotification(foundation::Date lastForecast,
                                                            unsigned reminderTime);
};
