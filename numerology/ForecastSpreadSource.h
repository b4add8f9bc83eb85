#pragma once

#include "numerology/ForecastSpread.h"

#include <memory>
#include <vector>

// Where the forecast writer and the forecast card search find the user's saved forecast spreads.
// The saved-spread store lives in the spreads subsystem, above this one: it implements this
// interface and registers itself once (setShared), so numerology never names it. Registering also
// lets LocalNotifications::dailyReminderNotifications rewrite the day records through the writer.
class ForecastSpreadSource {
  public:
    ForecastSpreadSource() = default;
    ForecastSpreadSource(const ForecastSpreadSource&) = delete;
    ForecastSpreadSource& operator=(const ForecastSpreadSource&) = delete;
    virtual ~ForecastSpreadSource() = default;

    // A snapshot of the saved spreads of the forecast templates (365, 371, 375, 333, 332), in the
    // store's order. Called from any thread (the writer's and the search's queues): answer a copy
    // taken under the store's own lock, never a view of a list another thread changes. The store
    // must not hold that lock while it calls the writer, which runs this on its own queue.
    virtual std::vector<ForecastSpread> savedForecastSpreads() const = 0;

    // The registered source; empty until the spreads subsystem registers one. Any thread.
    static std::shared_ptr<ForecastSpreadSource> shared();
    static void setShared(std::shared_ptr<ForecastSpreadSource> source);
};
