#pragma once

#include "Goals.h"
#include "Timing.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

// A store's time beside its baseline's, both taken in the same iteration of one benchmark, so a
// loaded machine slows both alike. The iteration's time is the store's; the counters give both
// medians, and the ratio beside its goal is the median of the iterations' own ratios: a burst of
// load that slows one iteration slows its two runs together, where a ratio of the two medians
// could set the store's median from a slowed iteration beside the baseline's from a quiet one.
class BaselineComparison final {
  public:
    explicit BaselineComparison(double goalRatio) : goal(goalRatio) {}

    template <class Work> void store(Work&& work) { storeTimes.push_back(timed(work)); }
    template <class Work> void baseline(Work&& work) { baselineTimes.push_back(timed(work)); }

    // Call at the end of each iteration (manual time).
    void finishIteration(benchmark::State& state) const { state.SetIterationTime(storeTimes.back()); }

    void report(benchmark::State& state) const {
        state.counters["store_ms"] = medianOf(storeTimes) * 1000;
        state.counters["baseline_ms"] = medianOf(baselineTimes) * 1000;
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(storeTimes.size(), baselineTimes.size()); ++i) {
            if (baselineTimes[i] > 0) {
                ratios.push_back(storeTimes[i] / baselineTimes[i]);
            }
        }
        Goals(state).add("ratio", medianOf(ratios), goal);
    }

  private:
    template <class Work> static double timed(Work& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double goal;
    std::vector<double> storeTimes;
    std::vector<double> baselineTimes;
};
