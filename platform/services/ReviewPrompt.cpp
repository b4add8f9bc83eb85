/*
 * Keeps its counters and the user's answers in the standard preferences, so they last across runs.
 * Settings, the handler and the once-per-run flag live in memory under the mutex. Each counted use
 * or event first stamps the first-use date if it is absent, then bumps its counter, then checks
 * whether a prompt is due.
 */
#include "platform/services/ReviewPrompt.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Preferences.h"

#include <utility>

namespace services {

namespace {

using foundation::Date;
using foundation::Preferences;

constexpr const char* firstUseKey = "ReviewPrompt.FirstUseDate";
constexpr const char* useCountKey = "ReviewPrompt.UseCount";
constexpr const char* eventCountKey = "ReviewPrompt.SignificantEventCount";
constexpr const char* ratedKey = "ReviewPrompt.Rated";
constexpr const char* declinedKey = "ReviewPrompt.Declined";
constexpr const char* reminderKey = "ReviewPrompt.ReminderRequestDate";

// Seconds in a day; daysSince divides by it, so a date 36 hours ago gives 1.5.
constexpr double day = 24 * 3600;

double daysSince(Date date) {
    return Date::now().timeIntervalSince(date) / day;
}

} // namespace

ReviewPrompt& ReviewPrompt::shared() {
    static ReviewPrompt prompt;
    return prompt;
}

void ReviewPrompt::configure(ReviewPromptSettings settings) {
    std::lock_guard lock(mutex);
    current = std::move(settings);
}

ReviewPromptSettings ReviewPrompt::settings() const {
    std::lock_guard lock(mutex);
    return current;
}

void ReviewPrompt::setPromptHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex);
    promptHandler = std::move(handler);
}

void ReviewPrompt::count(const char* key) {
    Preferences& preferences = Preferences::standard();
    // The first-use date is set only once, by whichever count comes first.
    if (!preferences.dateForKey(firstUseKey)) {
        preferences.setDate(firstUseKey, Date::now());
    }
    preferences.setInteger(key, preferences.integerForKey(key) + 1);
    promptIfDue();
}

void ReviewPrompt::appLaunched() {
    count(useCountKey);
}

void ReviewPrompt::appEnteredForeground() {
    count(useCountKey);
}

void ReviewPrompt::userDidSignificantEvent() {
    count(eventCountKey);
}

void ReviewPrompt::userRated() {
    Preferences::standard().setBool(ratedKey, true);
}

void ReviewPrompt::userDeclined() {
    Preferences::standard().setBool(declinedKey, true);
}

void ReviewPrompt::remindLater() {
    Preferences::standard().setDate(reminderKey, Date::now());
    std::lock_guard lock(mutex);
    // Clearing the flag lets a later count in this run prompt again once daysBeforeReminding has
    // passed.
    promptedThisRun = false;
}

long long ReviewPrompt::useCount() const {
    return Preferences::standard().integerForKey(useCountKey);
}

long long ReviewPrompt::significantEventCount() const {
    return Preferences::standard().integerForKey(eventCountKey);
}

bool ReviewPrompt::shouldPrompt() const {
    ReviewPromptSettings settings = this->settings();
    const Preferences& preferences = Preferences::standard();
    auto firstUse = preferences.dateForKey(firstUseKey);
    // No first-use date means nothing has been counted yet; a decline stops prompting for good,
    // whatever the settings.
    if (!firstUse || preferences.boolForKey(declinedKey)) {
        return false;
    }
    if (preferences.boolForKey(ratedKey) && !settings.promptAgainAfterRating) {
        return false;
    }
    // With daysBeforeReminding 1, a reminder asked for 0.5 days ago holds the prompt back; at 1
    // day or more it no longer does.
    if (auto reminder = preferences.dateForKey(reminderKey);
        reminder && daysSince(*reminder) < settings.daysBeforeReminding) {
        return false;
    }
    return daysSince(*firstUse) >= settings.daysUntilPrompt && useCount() >= settings.usesUntilPrompt &&
           significantEventCount() >= settings.significantEventsUntilPrompt;
}

void ReviewPrompt::promptIfDue() {
    // Checked before taking the lock, because shouldPrompt calls settings(), which locks the same
    // non-recursive mutex.
    if (!shouldPrompt()) {
        return;
    }
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex);
        if (promptedThisRun || !promptHandler) {
            return;
        }
        promptedThisRun = true;
        // The handler is copied so that it runs outside the lock, on the main queue, even if it is
        // replaced in the meantime.
        handler = promptHandler;
    }
    foundation::DispatchQueue::main(std::move(handler));
}

} // namespace services
