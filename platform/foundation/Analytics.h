#pragma once

#include "platform/foundation/AnalyticsRecord.h"

#include <mutex>
#include <string>
#include <vector>

namespace foundation {

// Records the screens shown and the events the app reports, one JSON object per line in
// Caches/analytics.jsonl and in memory for tests to read. One shared instance; any thread.
class Analytics {
  public:
    static Analytics& shared();

    void screen(std::string name);
    void event(std::string category, std::string action, std::string label, long long value = 0);
    std::vector<AnalyticsRecord> records() const;
    // Forgets the records held in memory; the file keeps its lines.
    void clear();

  private:
    Analytics() = default;
    void record(AnalyticsRecord hit);

    mutable std::mutex mutex;
    std::vector<AnalyticsRecord> hits;
};

} // namespace foundation
