#pragma once

#include <map>
#include <string>
#include <string_view>

// Where an app URL (or a push's "url") leads: "account" "/update" and "tarot" "/reading" with the
// task "rejection" or "cancelled" refresh the credit balance; "tarot" "/reading" with a reading
// task and a positive decimal "id" opens that reading; anything else leads nowhere. A plain value.
struct AppURLRoute {
    enum class Action { None, RefreshBalance, OpenReading };

    Action action = Action::None;
    unsigned readingID = 0;

    static AppURLRoute parse(std::string_view url);
    // The query split at "&" and each piece at "=": pieces without "=" are skipped, a later key
    // replaces an earlier one, text after a second "=" is ignored and nothing is percent-decoded.
    static std::map<std::string, std::string> queryDictionary(std::string_view url);
};
