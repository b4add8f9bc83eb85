#pragma once

#include "platform/services/ReviewPromptSettings.h"

#include <functional>
#include <mutex>

namespace services {

// Asks the user, now and then, to rate the app. It counts uses (launches and returns to the
// foreground) and significant events in the standard preferences, from the first use on; when
// every threshold of its settings is reached and the user has neither rated nor declined (nor asked
// to be reminded too recently), it calls the prompt handler once per run, on the main queue, and
// the app shows its question and reports the answer back. Any thread.
class ReviewPrompt {
  public:
    static ReviewPrompt& shared();

    void configure(ReviewPromptSettings settings);
    ReviewPromptSettings settings() const;
    void setPromptHandler(std::function<void()> handler);

    void appLaunched();
    void appEnteredForeground();
    void userDidSignificantEvent();

    void userRated();
    void userDeclined();
    void remindLater();

    bool shouldPrompt() const;
    long long useCount() const;
    long long significantEventCount() const;

  private:
    void count(const char* key);
    void promptIfDue();

    mutable std::mutex mutex;
    ReviewPromptSettings current;
    std::function<void()> promptHandler;
    bool promptedThisRun = false;
};

} // namespace services
