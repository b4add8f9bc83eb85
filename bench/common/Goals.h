#pragma once

#include <benchmark/benchmark.h>
#include <string>

// A benchmark's measured figures beside their goals (lower is better for every figure): each is
// reported as the counter `<name>` with its goal as `goal_<name>`, where the summary of `make bench`
// pairs them, and the benchmark's label names the figures that miss their goals.
class Goals final {
  public:
    explicit Goals(benchmark::State& benchmarkState) : state(benchmarkState) {}
    Goals(const Goals&) = delete;
    Goals& operator=(const Goals&) = delete;
    ~Goals() { state.SetLabel(missed.empty() ? "goals met" : "MISSES ITS GOAL:" + missed); }

    void add(const std::string& name, double measured, double goal) {
        state.counters[name] = measured;
        state.counters["goal_" + name] = goal;
        if (measured > goal) {
            missed += " " + name;
        }
    }

  private:
    benchmark::State& state;
    std::string missed;
};
