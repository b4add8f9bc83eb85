// Costs of the foundation pieces every screen leans on: preference reads and saves, and parsing a
// saved spread's record.
#include "bench/common/ScratchContainer.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Preferences.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

using namespace foundation;

// A standard domain of the size the app keeps: a few dozen settings.
void fillStandardDomain(Preferences& defaults) {
    // Forty boolean settings, true for even indexes and false for odd ones, so the domain holds a
    // mix of values.
    for (int i = 0; i < 40; ++i) {
        defaults.setBool("kMorvaneSetting" + std::to_string(i), i % 2 == 0);
    }
    defaults.setString("kMorvaneFavouriteSpreads", "371,365,333,312");
    defaults.setInteger("kMorvaneDailyReminderTime", 28800);
}

void preferencesRead(benchmark::State& state) {
    // Held until the function returns, so every preference read and write below happens while this
    // scratch container exists.
    const ScratchContainer sandbox("morvane-bench");
    Preferences& defaults = Preferences::standard();
    fillStandardDomain(defaults);
    for (auto _ : state) {
        // Both results go through DoNotOptimize so the compiler cannot drop the reads; each
        // iteration reads one integer and one string.
        benchmark::DoNotOptimize(defaults.integerForKey("kMorvaneDailyReminderTime"));
        benchmark::DoNotOptimize(defaults.stringForKey("kMorvaneFavouriteSpreads"));
    }
}
BENCHMARK(preferencesRead);

void preferencesWrite(benchmark::State& state) {
    const ScratchContainer sandbox("morvane-bench");
    Preferences& defaults = Preferences::standard();
    fillStandardDomain(defaults);
    long long value = 0;
    for (auto _ : state) {
        // The pre-increment gives every write a new value (1, 2, 3, ...), so no write stores the
        // value already held.
        defaults.setInteger("kMorvaneSelectedTarotDeck", ++value);
    }
}
BENCHMARK(preferencesWrite);

// The file changed under the reader (as when the widget's suite is saved by the app): the next read
// loads the domain again. Touching the file stands for the other process's save.
void preferencesReadAfterForeignChange(benchmark::State& state) {
    const ScratchContainer sandbox("morvane-bench");
    Preferences& defaults = Preferences::standard();
    fillStandardDomain(defaults);
    // The path is turned into a string once, outside the loop, so the loop only passes its c_str
    // to utimensat.
    std::string file = defaults.file().string();
    long long second = 1;
    for (auto _ : state) {
        // Brace elements are evaluated left to right, so both entries get the freshly incremented
        // second: 2, then 3, and so on. utimensat takes the access time first and the modification
        // time second, so the modification time moves forward by one whole second each iteration
        // and never matches the previous one.
        timespec times[2] = {{++second, 0}, {second, 0}};
        ::utimensat(AT_FDCWD, file.c_str(), times, 0);
        // The read comes right after the touch, so each timed read follows a change to the file.
        benchmark::DoNotOptimize(defaults.integerForKey("kMorvaneDailyReminderTime"));
    }
}
BENCHMARK(preferencesReadAfterForeignChange);

// A saved spread's record, about 1 KB.
std::string savedSpreadRecord() {
    // The record is built as a Json tree and then turned into text, so the parse benchmark below
    // starts from real serialised JSON.
    Json record{
        {"id", 1797253625},
        {"reference", "c1a8f0e2-2f4b-4c55-9b1e-7d6a3f5e9a10"},
        {"deck", 1},
        {"type", 312},
        {"size", 10},
        {"cards", "22,47,90,5,61,13,77,100,18,3"},
        {"reversals", "0,1,0,0,1,0,0,0,1,0"},
        {"category", 2},
        {"question", "What should I keep in mind about the move to the new flat this spring?"},
        {"notes",
         "Drawn on a quiet evening. The Tower in the crossing position again, as last month; "
         "the outcome card felt calmer than expected. Revisit after the first week in the new place."},
        {"created", "2026-12-14 13:07:05"},
        {"edited", "2026-12-15 08:30:00"},
        {"numerology", Json::array({Json{{"day", "2026-12-14"}, {"number", 7}},
                                    Json{{"day", "2026-12-15"}, {"number", 8}}})},
        {"timescale", "2026-12-14"},
        {"readings", Json::array({Json{{"webid", 5531}, {"status", 4}, {"reader", "Morgan"}}})},
    };
    return dumpJson(record);
}

void jsonParseSavedSpread(benchmark::State& state) {
    // The text is made once, outside the loop, so only the parse is timed.
    std::string text = savedSpreadRecord();
    for (auto _ : state) {
        auto record = parseJson(text);
        // The question member is pulled out of each parsed record, so the parse result is used.
        // The code dereferences parseJson's result without checking it and relies on the text
        // parsing.
        benchmark::DoNotOptimize(jsonText(jsonMember(*record, "question")));
    }
    // Reports throughput from the iteration count times the text length: for example, 1,000
    // iterations over a 1,000-byte record count as 1,000,000 bytes.
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * text.size()));
}
BENCHMARK(jsonParseSavedSpread);

void jsonDumpSavedSpread(benchmark::State& state) {
    // The record is parsed back from its own dump, so the dump benchmark writes the tree exactly
    // as a parse produces it.
    Json record = *parseJson(savedSpreadRecord());
    for (auto _ : state) {
        benchmark::DoNotOptimize(dumpJson(record));
    }
}
BENCHMARK(jsonDumpSavedSpread);

void dateFormatAndParseDay(benchmark::State& state) {
    DateFormatter formatter("dd-MM-yyyy");
    Date date(1797253625);
    for (auto _ : state) {
        // Each iteration formats the date to a day string and then parses that string back, so
        // both directions are timed together.
        auto day = formatter.dateFromString(formatter.stringFromDate(date));
        benchmark::DoNotOptimize(day);
    }
}
BENCHMARK(dateFormatAndParseDay);

void calendarStartOfDay(benchmark::State& state) {
    // The calendar is fetched once, outside the loop, so only startOfDay on one fixed date is
    // measured.
    Calendar calendar = Calendar::current();
    Date date(1797253625);
    for (auto _ : state) {
        benchmark::DoNotOptimize(calendar.startOfDay(date));
    }
}
BENCHMARK(calendarStartOfDay);

} // namespace
