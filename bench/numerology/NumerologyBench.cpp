/*
 * Benchmarks the numerology engine in three parts. The first is the full set of name and
 * birth-date figures for one person on one day. The second is a Moon built at instants that move
 * through about a century. The third is Astrology for one fixed date. The dates come from
 * localDate, which builds them at midday on the Gregorian calendar.
 */
#include "numerology/Astrology.h"
#include "numerology/Moon.h"
#include "numerology/Numerology.h"
#include "numerology/NumerologyPeriodofYear.h"
#include "platform/foundation/Calendar.h"

#include <benchmark/benchmark.h>

namespace {

foundation::Date localDate(int year, int month, int day) {
    foundation::DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    // Midday keeps the built instant well inside the named day, away from either midnight.
    parts.hour = 12;
    return foundation::Calendar::gregorian().dateFromComponents(parts);
}

// Everything the numerology screens and the forecast screen compute for one person and one day,
// with the settings passed in so that the engine alone is measured.
void FullNumerologyOfANameAndBirthDate(benchmark::State& state) {
    const std::string name = "Margarethe Ann-Louise O'Connor";
    const foundation::Date birth = localDate(1982, 11, 29);
    const foundation::Date today = localDate(2015, 8, 29);
    for (auto _ : state) {
        // The karmic lessons are computed once per iteration and passed to subConsciousSelf, so
        // their cost is counted only once.
        const auto lessons = Numerology::karmicLessons(name);
        benchmark::DoNotOptimize(Numerology::expression(name, MasterLetters::On));
        benchmark::DoNotOptimize(Numerology::soulsUrge(name, MasterLetters::On));
        benchmark::DoNotOptimize(Numerology::innerDreams(name, MasterLetters::On));
        benchmark::DoNotOptimize(Numerology::subConsciousSelf(lessons));
        benchmark::DoNotOptimize(Numerology::lifePath(birth));
        benchmark::DoNotOptimize(Numerology::lifeCycles(birth));
        benchmark::DoNotOptimize(Numerology::pinnacles(birth));
        benchmark::DoNotOptimize(Numerology::challenges(birth));
        benchmark::DoNotOptimize(Numerology::essence(today, name, birth, MasterLetters::On, 1));
        benchmark::DoNotOptimize(Numerology::personalYear(birth, today));
        benchmark::DoNotOptimize(Numerology::personalMonth(birth, today));
        benchmark::DoNotOptimize(Numerology::personalDay(birth, today));
        benchmark::DoNotOptimize(NumerologyPeriodofYear(today, name, birth, MasterLetters::On));
    }
}
BENCHMARK(FullNumerologyOfANameAndBirthDate);

void LunationAroundAnInstant(benchmark::State& state) {
    // Instants 3.7 days apart through about a century from 2 January 2015, then round again.
    constexpr double start = 1420156800.0;
    long step = 0;
    for (auto _ : state) {
        // step % 10000 repeats the instants: step 0 is the start, and step 9999 is 3.7 × 9999 =
        // 36,996.3 days (about 101 years) later. Step 10000 wraps back to the start.
        const Moon moon(start + 86400.0 * 3.7 * static_cast<double>(step++ % 10000));
        // Reading endNewMoon keeps the Moon's construction from being optimised away.
        benchmark::DoNotOptimize(moon.endNewMoon);
    }
}
BENCHMARK(LunationAroundAnInstant);

void AstrologyOfADate(benchmark::State& state) {
    // The date is made once, outside the loop, so only the Astrology construction is timed.
    const foundation::Date date = localDate(2015, 1, 5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Astrology(date));
    }
}
BENCHMARK(AstrologyOfADate);

} // namespace
