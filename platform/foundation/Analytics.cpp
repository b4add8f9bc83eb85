/*
 * Records screen views and events in memory and also appends each one as a JSON line to a file in
 * the caches folder; that file is registered as a place holding personal data. Every hit goes
 * through record, which stamps the time and appends the file line while holding the mutex. The
 * mutex also guards the list that records and clear use. clear empties only the in-memory list,
 * not the file.
 */
#include "platform/foundation/Analytics.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersonalDataPlaces.h"

#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace foundation {

namespace {

Json lineFor(const AnalyticsRecord& hit) {
    // The time is written in seconds since 1970; screen lines carry only the type and the name,
    // while event lines carry category, action, label and value.
    Json line{{"time", hit.time.timeIntervalSince1970()}};
    if (hit.kind == AnalyticsKind::Screen) {
        line["type"] = "screen";
        line["name"] = hit.name;
        return line;
    }
    line["type"] = "event";
    line["category"] = hit.category;
    line["action"] = hit.action;
    line["label"] = hit.label;
    line["value"] = hit.value;
    return line;
}

std::filesystem::path logFile() {
    return Container::shared().caches() / "analytics.jsonl";
}

// The events name the user's own decks and cards.
[[maybe_unused]] const bool logIsPersonal = PersonalDataPlaces::add("analytics log", &logFile);

} // namespace

Analytics& Analytics::shared() {
    static Analytics analytics;
    return analytics;
}

void Analytics::screen(std::string name) {
    AnalyticsRecord hit;
    hit.kind = AnalyticsKind::Screen;
    hit.name = std::move(name);
    record(std::move(hit));
}

void Analytics::event(std::string category, std::string action, std::string label, long long value) {
    AnalyticsRecord hit;
    hit.category = std::move(category);
    hit.action = std::move(action);
    hit.label = std::move(label);
    hit.value = value;
    record(std::move(hit));
}

void Analytics::record(AnalyticsRecord hit) {
    hit.time = Date::now();
    std::string line = dumpJson(lineFor(hit)) + "\n";
    // The JSON is built before the lock is taken. The file is appended inside the lock, so lines
    // reach the file in the same order as hits reach the list.
    std::lock_guard lock(mutex);
    hits.push_back(std::move(hit));
    // One write per line on a file opened for appending keeps lines whole.
    const std::filesystem::path file = logFile();
    // A missing file is created with owner-only permissions, 0600.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    // A failed open or a short write is only logged; the hit stays in the in-memory list.
    if (!fd.isValid() || ::write(fd.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        Log::message("Analytics: could not append to " + file.string());
    }
}

std::vector<AnalyticsRecord> Analytics::records() const {
    std::lock_guard lock(mutex);
    // The caller gets a copy taken under the lock, so later hits do not change it.
    return hits;
}

void Analytics::clear() {
    std::lock_guard lock(mutex);
    // Only the in-memory list is emptied; the log file keeps its lines.
    hits.clear();
}

} // namespace foundation
