#pragma once

#include "platform/foundation/Date.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// What the executables' option parsers share: the environment lookup, the default container
// folder and the values more than one program takes. Stateless; any thread.
class CommandLine {
  public:
    // Looks a variable up; unset and empty both answer nothing. Tests pass their own.
    using Environment = std::optional<std::string> (*)(const char* name);
    static std::optional<std::string> processEnvironment(const char* name);

    // $XDG_DATA_HOME/<folder>, else ~/.local/share/<folder>; empty when neither is known.
    static std::filesystem::path defaultDataDirectory(Environment environment, std::string_view folder);
    // 0 to 65535, the whole text.
    static std::optional<int> parsePort(std::string_view text);
    // A local time written YYYY-MM-DDTHH:MM:SS.
    static std::optional<Date> parseLocalTime(const std::string& text);
};

} // namespace foundation
