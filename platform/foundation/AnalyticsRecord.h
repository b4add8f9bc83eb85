#pragma once

#include "platform/foundation/Date.h"

#include <string>

namespace foundation {

enum class AnalyticsKind { Screen, Event };

// One recorded analytics hit: a screen name, or an event's category, action, label and value.
struct AnalyticsRecord {
    AnalyticsKind kind = AnalyticsKind::Event;
    std::string name;
    std::string category;
    std::string action;
    std::string label;
    long long value = 0;
    Date time;

    bool operator==(const AnalyticsRecord&) const = default;
};

} // namespace foundation
