/*
 * Keeps the app's local notifications in a list sorted by fire date, saves it to a JSON file, and
 * delivers them from one timer on the main run loop. Every change happens under the mutex;
 * saveLocked then rewrites the file and armLocked sets the timer for the earliest entry, but only
 * after start(). deliverDue takes the due entries under the lock, puts weekly ones back at their
 * next date, and hands them out after releasing the lock. The shared instance reloads from the
 * current container whenever the container's generation changes.
 */
#include "platform/services/NotificationScheduler.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <utility>

namespace services {

namespace {

using foundation::Date;
using foundation::FileManager;
using foundation::Json;
using foundation::Log;

// Seconds in seven days (604,800), used only to estimate how many weeks to skip.
constexpr double week = 7 * 24 * 3600;

std::string makeIdentifier() {
    std::random_device random;
    std::uniform_int_distribution<unsigned long long> digits;
    char text[32];
    // A random 64-bit value as 16 lowercase hex digits after "local-", 22 characters in all.
    std::snprintf(text, sizeof text, "local-%016llx", digits(random));
    return text;
}

// The first weekly date after `after`, in calendar weeks so the wall-clock time survives DST. The
// weeks behind are skipped in one step, one fewer than fit so a DST shift cannot carry the date past
// `after`; at most three single weeks follow. Dates within the calendar's range are at most
// 11 million weeks apart, so the days fit an int.
Date nextWeeklyDate(Date date, Date after) {
    foundation::Calendar calendar = foundation::Calendar::current();
    // Caps the jump so that 7 × weeks still fits in an int: 2,147,483,647 / 7 = 306,783,378 weeks.
    constexpr double mostWeeks = std::numeric_limits<int>::max() / 7;
    // If date is 20 days before after, the estimate is floor(20/7) - 1 = 1 week. The loop then
    // adds two more weeks, giving date + 21 days, one day after after. Dates less than two weeks
    // behind skip this step.
    if (double weeksBehind = std::floor(after.timeIntervalSince(date) / week) - 1; weeksBehind > 0) {
        date = calendar.dateByAddingDays(date, 7 * static_cast<int>(std::min(weeksBehind, mostWeeks)));
    }
    for (int step = 0; step < 3 && date <= after; ++step) {
        date = calendar.dateByAddingDays(date, 7);
    }
    return date;
}

// Compares optionals, but every entry in the list has a fire date, so this orders by date.
bool byFireDate(const LocalNotification& first, const LocalNotification& second) {
    return first.fireDate < second.fireDate;
}

std::vector<LocalNotification> readList(const Json& list) {
    std::vector<LocalNotification> notifications;
    if (!list.is_array()) {
        return notifications;
    }
    for (const Json& entry : list) {
        auto notification = LocalNotification::fromJson(entry);
        // Entries missing a date or an identifier are dropped here, since prepared() is not run on
        // stored entries to supply them.
        if (notification && notification->fireDate && !notification->identifier.empty()) {
            notifications.push_back(std::move(*notification));
        } else {
            Log::message("NotificationScheduler: skipped a stored notification without date or identifier");
        }
    }
    return notifications;
}

Json writeList(const std::vector<LocalNotification>& notifications) {
    Json list = Json::array();
    for (const auto& entry : notifications) {
        list.push_back(entry.toJson());
    }
    return list;
}

} // namespace

// Loads under the lock, so the list is in place before any other call can see the object.
NotificationScheduler::NotificationScheduler(std::filesystem::path file) : storeFile(std::move(file)) {
    std::lock_guard lock(mutex);
    loadLocked();
}

NotificationScheduler::NotificationScheduler(FollowContainer)
    : NotificationScheduler(foundation::Container::shared().library() / fileName) {
    // Set after the delegating constructor has already loaded from the current library. The
    // recorded generation lets followContainer notice a later switch.
    followsContainer = true;
    containerGeneration = foundation::Container::shared().generation();
}

NotificationScheduler::~NotificationScheduler() {
    std::lock_guard lock(mutex);
    // Cancels any pending timer, so the run loop never calls deliverDue on a destroyed scheduler.
    disarmLocked();
}

NotificationScheduler& NotificationScheduler::shared() {
    // The run loop is made first so that it outlives the scheduler, which cancels its timer there.
    static NotificationScheduler scheduler{(foundation::RunLoop::main(), FollowContainer{})};
    // Each call checks the container generation, so callers of shared() always see the current
    // container's schedule.
    scheduler.followContainer();
    return scheduler;
}

void NotificationScheduler::followContainer() {
    foundation::Container& container = foundation::Container::shared();
    std::lock_guard lock(mutex);
    // Does nothing for a scheduler built with an explicit file, or while the generation is
    // unchanged.
    if (!followsContainer || containerGeneration == container.generation()) {
        return;
    }
    disarmLocked();
    // After a container switch, delivery waits for a new start() before the newly loaded schedule
    // fires.
    started = false;
    containerGeneration = container.generation();
    storeFile = container.library() / fileName;
    loadLocked();
}

std::filesystem::path NotificationScheduler::file() const {
    std::lock_guard lock(mutex);
    return storeFile;
}

void NotificationScheduler::loadLocked() {
    // Cleared first, so a missing or unreadable file leaves an empty schedule.
    scheduled.clear();
    FileManager::removeStaleTemporaries(storeFile);
    if (!FileManager::fileExists(storeFile)) {
        return;
    }
    auto json = parseJsonFile();
    if (!json) {
        // Set the bad file aside, beside any earlier one, rather than overwrite it at the next change.
        const auto aside = FileManager::setAside(storeFile, "unreadable");
        Log::message(aside ? "NotificationScheduler: unreadable schedule set aside as " +
                                 aside->filename().string()
                           : "NotificationScheduler: unreadable schedule could not be set aside");
        return;
    }
    scheduled = readList(foundation::jsonMember(*json, "scheduled"));
    // Stored order is not trusted; the list must be in date order because armLocked and deliverDue
    // read it from the front.
    std::sort(scheduled.begin(), scheduled.end(), byFireDate);
}

// Gives nullopt when the file cannot be read, does not parse, or is not a JSON object.
std::optional<Json> NotificationScheduler::parseJsonFile() const {
    auto text = FileManager::readFile(storeFile);
    if (!text) {
        return std::nullopt;
    }
    auto json = foundation::parseJson(*text);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    return json;
}

void NotificationScheduler::saveLocked() {
    Json json = {{"scheduled", writeList(scheduled)}};
    // A failed write is only logged. The in-memory schedule keeps the change and still drives
    // delivery.
    if (!FileManager::writeFileAtomically(storeFile, foundation::dumpJson(json))) {
        Log::message("NotificationScheduler: could not write " + storeFile.filename().string());
    }
}

// A linear search by identifier, returning end() when there is no match.
std::vector<LocalNotification>::iterator NotificationScheduler::findLocked(const std::string& identifier) {
    return std::find_if(scheduled.begin(), scheduled.end(), [&identifier](const LocalNotification& entry) {
        return entry.identifier == identifier;
    });
}

// The notification as the schedule keeps it: with a fire date and an identifier;
// none, with the reason, for one that is never to be delivered.
std::optional<LocalNotification> NotificationScheduler::prepared(LocalNotification notification,
                                                                 ScheduleResult& result) {
    if (!notification.fireDate) {
        Log::message("NotificationScheduler: skipped a notification without a fire date");
        result = ScheduleResult::SkippedNoFireDate;
        return std::nullopt;
    }
    // One that does not repeat is delivered at once when its time has passed; a weekly one comes
    // next at its time of the week.
    Date now = Date::now();
    // A past one-off date is kept as it is, so deliverDue hands it over at the next chance once
    // started.
    if (*notification.fireDate < now && notification.repeat == NotificationRepeat::Weekly) {
        notification.fireDate = nextWeeklyDate(*notification.fireDate, now);
    }
    if (notification.identifier.empty()) {
        notification.identifier = makeIdentifier();
    }
    result = ScheduleResult::Scheduled;
    return notification;
}

ScheduleResult NotificationScheduler::schedule(LocalNotification notification) {
    ScheduleResult result = ScheduleResult::Scheduled;
    // Prepared before the lock is taken, since it needs nothing the mutex guards.
    auto kept = prepared(std::move(notification), result);
    if (!kept) {
        return result;
    }
    std::lock_guard lock(mutex);
    // Scheduling an identifier that is already in the list replaces the old entry instead of
    // adding a second one.
    if (auto existing = findLocked(kept->identifier); existing != scheduled.end()) {
        scheduled.erase(existing);
    }
    // upper_bound places the new entry after any with the same fire date, so entries due together
    // keep the order they were scheduled in.
    auto position = std::upper_bound(scheduled.begin(), scheduled.end(), *kept, byFireDate);
    scheduled.insert(position, std::move(*kept));
    saveLocked();
    armLocked();
    return result;
}

std::size_t NotificationScheduler::replaceSchedule(std::vector<LocalNotification> notifications) {
    std::vector<LocalNotification> replacement;
    for (auto& notification : notifications) {
        ScheduleResult ignored = ScheduleResult::Scheduled;
        auto kept = prepared(std::move(notification), ignored);
        if (!kept) {
            continue;
        }
        // When identifiers repeat in the input, the later notification wins.
        std::erase_if(replacement, [&kept](const LocalNotification& entry) {
            return entry.identifier == kept->identifier;
        });
        replacement.push_back(std::move(*kept));
    }
    // Stable, so notifications due at one moment keep the order one schedule() after another gives.
    std::stable_sort(replacement.begin(), replacement.end(), byFireDate);
    std::lock_guard lock(mutex);
    // An unchanged list skips the file write and the timer reset.
    if (replacement != scheduled) {
        scheduled = std::move(replacement);
        saveLocked();
        armLocked();
    }
    // The count of notifications kept, after those without a date and duplicate identifiers are
    // dropped.
    return scheduled.size();
}

std::vector<LocalNotification> NotificationScheduler::scheduledNotifications() const {
    std::lock_guard lock(mutex);
    return scheduled;
}

bool NotificationScheduler::cancel(const std::string& identifier) {
    return cancelMatching(
               [&identifier](const LocalNotification& entry) { return entry.identifier == identifier; }) > 0;
}

std::size_t
NotificationScheduler::cancelMatching(const std::function<bool(const LocalNotification&)>& matches) {
    std::lock_guard lock(mutex);
    // The predicate runs while the mutex is held. The file and timer are touched only when
    // something was removed.
    std::size_t cancelled = std::erase_if(scheduled, matches);
    if (cancelled > 0) {
        saveLocked();
        armLocked();
    }
    return cancelled;
}

void NotificationScheduler::cancelAll() {
    cancelMatching([](const LocalNotification&) { return true; });
}

void NotificationScheduler::setReceiveHandler(ReceiveHandler newHandler) {
    std::lock_guard lock(mutex);
    handler = std::move(newHandler);
}

void NotificationScheduler::start() {
    {
        std::lock_guard lock(mutex);
        started = true;
    }
    // Anything already due is delivered at once, and deliverDue also arms the timer for the rest.
    deliverDue();
}

void NotificationScheduler::stop() {
    std::lock_guard lock(mutex);
    started = false;
    // The list stays as it is; only the timer is cancelled, and delivery stops until the next
    // start().
    disarmLocked();
}

void NotificationScheduler::disarmLocked() {
    // A timer value of 0 means no timer is pending.
    if (timer != 0) {
        foundation::RunLoop::main().cancel(timer);
        timer = 0;
    }
}

void NotificationScheduler::armLocked() {
    disarmLocked();
    // No timer is set before start() or when the list is empty, so nothing fires then.
    if (!started || scheduled.empty()) {
        return;
    }
    // The list is kept in fire-date order, so the first one is the next due.
    timer = foundation::RunLoop::main().schedule(*scheduled.front().fireDate, [this] { deliverDue(); });
}

void NotificationScheduler::deliverDue() {
    std::vector<LocalNotification> due;
    ReceiveHandler receive;
    {
        std::lock_guard lock(mutex);
        // Reset first, because this call either is the timer firing or will arm a new one below.
        timer = 0; // fired, or about to be replaced
        if (!started) {
            return;
        }
        Date now = Date::now();
        // Because the list is sorted, everything before the first later entry is due, including
        // entries due exactly now.
        auto firstLater =
            std::find_if(scheduled.begin(), scheduled.end(),
                         [now](const LocalNotification& entry) { return *entry.fireDate > now; });
        due.assign(scheduled.begin(), firstLater);
        scheduled.erase(scheduled.begin(), firstLater);
        for (const auto& notification : due) {
            if (notification.repeat == NotificationRepeat::Weekly) {
                LocalNotification next = notification;
                // The next date is after now, so the requeued entry always falls after the entries
                // that are still pending, never among the due ones.
                next.fireDate = nextWeeklyDate(*notification.fireDate, now);
                scheduled.insert(std::upper_bound(scheduled.begin(), scheduled.end(), next, byFireDate),
                                 next);
            }
        }
        if (!due.empty()) {
            saveLocked();
        }
        // Always re-armed, since timer was reset above even when nothing was due.
        armLocked();
        // The handler is copied so it can be called after the lock is released.
        receive = handler;
    }
    // Delivered outside the lock, so a handler may call schedule() or cancel() without blocking on
    // the mutex. A set handler takes the place of the application, but the notification center
    // hears every delivery.
    for (const auto& notification : due) {
        if (receive) {
            receive(notification);
        } else if (auto* application = ui::Application::current()) {
            application->deliverLocalNotification(notification.toJson());
        }
        foundation::NotificationCenter::defaultCenter().post(didDeliverNotification, notification);
    }
}

} // namespace services
