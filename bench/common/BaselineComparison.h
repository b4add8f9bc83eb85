#pragma once

#include "Goals.h"
#include "Timing.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

// A store's time beside its baseline's, both taken in the same iteration of one benchmark, so a
// loaded machine slows both alike. The iteration's time is the store's; the counters give both
// medians and their ratio beside its goal.
class BaselineComparison final {
  public:
    explicit BaselineComparison(double goalRatio) : goal(goalRatio) {}

    template <class Work> void store(Work&& work) { storeTimes.push_back(timed(work)); }
    template <class Work> void baseline(Work&& work) { baselineTimes.push_back(timed(work)); }

    // Call at the end of each iteration (manual time).
    void finishIteration(benchmark::State& state) const { state.SetIterationTime(storeTimes.back()); }

    void report(benchmark::State& state) const {
        const double storeMedian = medianOf(storeTimes);
        const double baselineMedian = medianOf(baselineTimes);
        state.counters["store_ms"] = storeMedian * 1000;
        state.counters["baseline_ms"] = baselineMedian * 1000;
        Goals(state).add("ratio", baselineMedian > 0 ? storeMedian / baselineMedian : 0, goal);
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
