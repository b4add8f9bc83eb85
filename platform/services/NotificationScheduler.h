#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/services/LocalNotification.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services {

enum class ScheduleResult { Scheduled, SkippedNoFireDate };

// The local notification schedule of the app, kept in one JSON file in the container's Library
// (written whole on every change) so it lasts across runs. Once started, it delivers each
// notification when its fire date comes, by a timer on the main run loop: to the receive handler
// when one is set, else to the running application (which hands it to its delegate in front, or
// keeps it as a banner for the device page otherwise); then the observers of
// didDeliverNotification hear it. Notifications that came due while the app was not running are
// delivered once, at start. A notification that does not repeat scheduled for a moment already
// past is delivered at once; a weekly one moves on to its next week.
// Any thread may schedule, list and cancel; delivery and the handler run on the main thread.
class NotificationScheduler {
  public:
    using ReceiveHandler = std::function<void(const LocalNotification&)>;

    static constexpr const char* fileName = "LocalNotifications.json";
    // Posted on the default notification centre for every delivery, after the receive handler,
    // with the LocalNotification as object.
    static constexpr const char* didDeliverNotification = "NotificationSchedulerDidDeliver";

    // The app's schedule in Library/LocalNotifications.json of Container::shared(); it follows the
    // container when that is pointed elsewhere (and must then be started again).
    static NotificationScheduler& shared();

    explicit NotificationScheduler(std::filesystem::path file);
    ~NotificationScheduler();
    NotificationScheduler(const NotificationScheduler&) = delete;
    NotificationScheduler& operator=(const NotificationScheduler&) = delete;

    // A notification with the identifier of a scheduled one replaces it.
    ScheduleResult schedule(LocalNotification notification);
    // The whole schedule becomes these notifications, each taken as schedule() takes it (a later one
    // replaces an earlier one of the same identifier), in one write; nothing is written when the
    // schedule stays as it was. Answers how many are scheduled.
    std::size_t replaceSchedule(std::vector<LocalNotification> notifications);
    // Ordered by fire date.
    std::vector<LocalNotification> scheduledNotifications() const;
    bool cancel(const std::string& identifier);
    // Cancels every scheduled notification `matches` accepts; answers how many.
    std::size_t cancelMatching(const std::function<bool(const LocalNotification&)>& matches);
    void cancelAll();

    void setReceiveHandler(ReceiveHandler handler);
    // Main thread: delivers what came due meanwhile, then delivers on time until stop().
    void start();
    void stop();

    std::filesystem::path file() const;

  private:
    struct FollowContainer {};
    explicit NotificationScheduler(FollowContainer);
    void followContainer();
    std::optional<foundation::Json> parseJsonFile() const;
    static std::optional<LocalNotification> prepared(LocalNotification notification, ScheduleResult& result);
    void loadLocked();
    void saveLocked();
    void armLocked();
    void disarmLocked();
    void deliverDue();
    std::vector<LocalNotification>::iterator findLocked(const std::string& identifier);

    mutable std::mutex mutex;
    std::filesystem::path storeFile;
    bool followsContainer = false;
    unsigned long long containerGeneration = 0;
    std::vector<LocalNotification> scheduled;
    ReceiveHandler handler;
    bool started = false;
    foundation::RunLoop::TimerID timer = 0;
};

} // namespace services
