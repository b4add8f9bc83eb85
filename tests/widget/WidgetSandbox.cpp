/*
 * Builds the world the widget reads in tests: a temporary sandbox, a fixed time zone and a manual
 * clock. Helpers write forecast records and card pictures into the app group's preferences suite
 * and folder. record() builds a full record, and recordEndingAt trims it to imitate partial
 * writes. Every write is flushed, because the widget may read the file from another process.
 */
#include "WidgetSandbox.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"

#include <cstdlib>
#include <ctime>
#include <stdexcept>

using foundation::Json;

namespace {

// Spelled out here rather than taken from the widget, so a slip in the widget's name shows.
constexpr const char* groupID = "group.Morvane.TodayForecasting";

} // namespace

// TZ is set and tzset called before local() parses anything, so every local time in the tests
// means London time, summer time included.
WidgetSandbox::WidgetSandbox() : sandbox("morvane-widget") {
    ::setenv("TZ", "Europe/London", 1);
    ::tzset();
    setClock(local("2026-03-12T10:00:00"));
}

std::filesystem::path WidgetSandbox::groupFolder() const {
    return foundation::Container::shared().appGroup(groupID);
}

foundation::Date WidgetSandbox::local(const std::string& text) {
    // A malformed string throws, so a typo in a test fails loudly instead of yielding some other
    // date.
    const auto date = foundation::DateFormatter("yyyy-MM-dd'T'HH:mm:ss").dateFromString(text);
    if (!date) {
        throw std::invalid_argument("not a local time: " + text);
    }
    return *date;
}

void WidgetSandbox::setClock(foundation::Date date) {
    foundation::Clock::shared().useManual(date);
}

Json WidgetSandbox::record(const std::string& picture) {
    Json record = Json::object();
    record["kMorvaneLocalNotification"] = "DailyArcanumeric";
    record["kMorvaneForecastDate"] = foundation::Preferences::jsonFromDate(local("2026-03-12T08:00:00"));
    record["kMorvaneTarotDeckID"] = 1;
    record["kMorvaneTarotCardID"] = 2;
    record["kMorvaneTarotCardImage"] = picture;
    record["kMorvaneTarotCardTitle"] = "The Magician";
    record["kMorvaneTodaysNumerology"] = "A day to begin.";
    record["kMorvaneTodaysTarot"] = "Skill meets will.";
    record["kMorvanePersonalDayNumber"] = 7;
    return record;
}

// Walks the keys in a fixed order; once lastKey has been seen, every later key is erased and
// lastKey itself is kept. A lastKey not in the list keeps the whole record.
Json WidgetSandbox::recordEndingAt(const char* lastKey) {
    Json kept = record();
    bool past = false;
    for (const char* key : {"kMorvaneLocalNotification", "kMorvaneForecastDate", "kMorvaneTarotDeckID",
                            "kMorvaneTarotCardID", "kMorvaneTarotCardImage", "kMorvaneTarotCardTitle",
                            "kMorvaneTodaysNumerology", "kMorvaneTodaysTarot", "kMorvanePersonalDayNumber"}) {
        if (past) {
            kept.erase(key);
        }
        // Updated after the erase check, which is what keeps lastKey in the record.
        past = past || std::string(key) == lastKey;
    }
    return kept;
}

void WidgetSandbox::writeCompleteDay() {
    writeRecord("12-03-2026", record());
    writePicture("card-2.png");
}

void WidgetSandbox::writeRecord(const std::string& day, const Json& record) {
    writeValue("kMorvaneDailyForecastForDate_" + day, record);
}

void WidgetSandbox::writeValue(const std::string& key, const Json& value) {
    auto& suite = foundation::Preferences::suite(groupID);
    suite.setObject(key, value);
    suite.flush(); // the widget is another process: it reads the file
}

void WidgetSandbox::writePicture(const std::string& name) {
    foundation::FileManager::writeFileAtomically(groupFolder() / name, pngBytes(30, 50));
}

std::string WidgetSandbox::pngBytes(int width, int height) {
    // The explicit length is needed because the literal contains NUL bytes, which would end a
    // plain C-string constructor early.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Appends width then height, each as four bytes with the most significant first; for example,
    // 30 becomes 0, 0, 0, 30.
    for (int value : {width, height}) {
        for (int shift : {24, 16, 8, 0}) {
            bytes += static_cast<char>((value >> shift) & 0xff);
        }
    }
    // The length is given for the same reason as the header: the tail contains NULs.
    bytes += std::string("\x08\x06\0\0\0", 5);
    return bytes;
}
