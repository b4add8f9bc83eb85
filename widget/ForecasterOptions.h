#pragma once

#include "platform/foundation/CommandLine.h"
#include "platform/foundation/Date.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The widget's command line: where the app's container is (the widget only reads its app group),
// the clock, and whether to print the forecast or serve the widget's own device page. Parsed once
// at start-up; a plain value afterwards.
class ForecasterOptions final {
  public:
    std::filesystem::path data;
    std::optional<foundation::Date> now;
    bool text = false;
    int port = 0;      // 0 picks a free port
    std::string token; // empty: a random token
    bool help = false;

    // Exit codes, also listed by usage().
    static constexpr int exitForecast = 0;
    static constexpr int exitNoForecast = 1;
    static constexpr int exitUsage = 2;
    static constexpr int exitFailure = 3;

    // Parses the arguments after the program name; an error answers its message. `environment`
    // looks up XDG_DATA_HOME and HOME for the default container.
    using Environment = foundation::CommandLine::Environment;
    static std::variant<ForecasterOptions, std::string>
    parse(const std::vector<std::string>& arguments,
          Environment environment = foundation::CommandLine::processEnvironment);
    static std::string usage();
};
