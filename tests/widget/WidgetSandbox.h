#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/testing/SandboxContainer.h"

#include <filesystem>
#include <string>

// What the widget shows when no forecast covers today.
inline const std::string noForecastHint =
    "A Forecast Tarot Spread covering today could not be found.\nPlease use the 'Week Ahead "
    "(Mon-Sun)' tarot spread to create a personalised forecast viewable here each day";

// A temporary app container written the way the app writes its app group: forecast records in the
// group's suite and card pictures beside it. Pins TZ to Europe/London and stands the clock still.
class WidgetSandbox final {
  public:
    WidgetSandbox();
    WidgetSandbox(const WidgetSandbox&) = delete;
    WidgetSandbox& operator=(const WidgetSandbox&) = delete;

    // The container, as the widget's --data takes it.
    std::filesystem::path root() const { return sandbox.data(); }
    std::filesystem::path groupFolder() const;

    // A local wall-clock time, "yyyy-MM-ddTHH:mm:ss".
    static foundation::Date local(const std::string& text);
    static void setClock(foundation::Date date);

    // A complete record, as the forecast writer builds it.
    static foundation::Json record(const std::string& picture = "card-2.png");
    // The record as the writer leaves it when a text is missing: the keys after `lastKey` are absent.
    static foundation::Json recordEndingAt(const char* lastKey);
    // Today's (12-03-2026) complete record and its picture.
    void writeCompleteDay();
    // Stores `record` under the suite key of the day "dd-MM-yyyy".
    void writeRecord(const std::string& day, const foundation::Json& record);
    void writeValue(const std::string& key, const foundation::Json& value);
    // A small PNG of 30 x 50 pixels under `name` in the group folder.
    void writePicture(const std::string& name);
    static std::string pngBytes(int width, int height);

  private:
    testing::SandboxContainer sandbox;
};
