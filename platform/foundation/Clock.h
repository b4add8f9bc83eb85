#pragma once

#include "platform/foundation/Date.h"

#include <mutex>

namespace foundation {

// The device clock every Date::now() reads. It follows the system clock, optionally shifted
// (the app started with --now runs on from that moment), or stands still until moved by hand
// (tests). One shared instance; safe from any thread.
class Clock {
  public:
    static Clock& shared();

    Date now() const;
    // The clock shows `date` now and keeps running from there.
    void setNow(Date date);
    // The clock shows `date` and stands still; only advance() or setNow() move it.
    void useManual(Date date);
    // Moves the clock forward (or back, for a negative amount) in either mode.
    void advance(double seconds);
    bool isManual() const;

  private:
    static double systemNow();

    mutable std::mutex mutex;
    bool manual = false;
    double manualNow = 0;
    double offset = 0;
};

} // namespace foundation
