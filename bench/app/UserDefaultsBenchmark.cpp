#include "TemporaryContainer.h"
#include "app/UserDefaults.h"

#include <benchmark/benchmark.h>

namespace {

// Reading a mirrored setting while iCloud storage is on: the iCloud choice, then the mirror.
void BM_ReadMirroredSetting(benchmark::State& state) {
    TemporaryContainer container;
    UserDefaults::saveIsiCloudOn(true);
    UserDefaults::saveUsersFullName("Ann Lee");
    for (auto _ : state) {
        benchmark::DoNotOptimize(UserDefaults::getUsersFullName());
    }
}
BENCHMARK(BM_ReadMirroredSetting);

// Saving a mirrored setting while iCloud storage is on: both stores written and synchronized.
void BM_SaveMirroredSetting(benchmark::State& state) {
    TemporaryContainer container;
    UserDefaults::saveIsiCloudOn(true);
    bool on = false;
    for (auto _ : state) {
        UserDefaults::saveSkipTarotCardSelection(on = !on);
    }
}
BENCHMARK(BM_SaveMirroredSetting)->Unit(benchmark::kMicrosecond);

} // namespace
