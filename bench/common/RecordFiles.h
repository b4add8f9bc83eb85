#pragma once

#include "platform/foundation/Date.h"

#include <cstddef>
#include <filesystem>

// The records a well-used install keeps, written as the app writes them: saved spreads drawn over
// the past year (questions, notes on some, the newest few forecast spreads with their numerology)
// and the statistics logs of a year of draws (one log per draw, one record per card of the spread).
// Plain writes: a generated folder needs no crash safety, and thousands of fsyncs would make the
// set-up the slow part.
class RecordFiles final {
  public:
    // `count` spreads into `folder`, newest first from a minute before `now`, the first `forecasts`
    // of them forecast spreads of this week, next week and the days around today.
    static void writeSavedSpreads(const std::filesystem::path& folder, std::size_t count,
                                  std::size_t forecasts, foundation::Date now);
    // `count` logs into `folder`, evenly over the `days` before `now`, written oldest first.
    static void writeStatisticsLogs(const std::filesystem::path& folder, std::size_t count, double days,
                                    foundation::Date now);
    // Writes `contents` as the whole of `file`.
    static void write(const std::filesystem::path& file, const std::string& contents);
};
