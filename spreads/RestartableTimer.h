#pragma once

#include "platform/foundation/Timer.h"

#include <functional>
#include <memory>

// A one-shot timer on the main run loop that starts over each time it is started, so a burst of
// starts fires once, the delay after the last of them: the stores' announcements, resets and folds
// wait this way. Owned by its store; main thread.
class RestartableTimer final {
  public:
    RestartableTimer() = default;
    RestartableTimer(const RestartableTimer&) = delete;
    RestartableTimer& operator=(const RestartableTimer&) = delete;
    ~RestartableTimer() { cancel(); }

    void start(double delay, std::function<void()> fired);
    void cancel();
    bool isPending() const { return timer != nullptr; }

  private:
    std::shared_ptr<foundation::Timer> timer;
};
