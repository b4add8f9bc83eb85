#pragma once

#include "platform/foundation/CommandLine.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The command line of the app: where its container is, which device it is started as, the device
// page's port and token, the widget's page shown beside it, the clock, the service endpoint, and
// the app URL or push payload the app is started by. Parsed once at start-up on the main thread; a
// plain value afterwards.
class LaunchOptions final {
  public:
    enum class DeviceKind { iPhone4, iPhone5, iPad };
    enum class Orientation { Portrait, Landscape };

    std::filesystem::path data;
    int port = 0; // 0 picks a free port
    DeviceKind device = DeviceKind::iPhone5;
    std::optional<Orientation> orientation; // none: the device's own (portrait, or landscape on iPad)
    std::optional<foundation::Date> now;
    std::string service; // empty: the compiled-in endpoint
    std::string token;   // empty: a random token
    // The widget's own device page, shown beside the phone; only http://127.0.0.1:<port>/...
    std::string widgetPage;
    // Started by an app URL or by a push (a JSON object), as when the app was not running; at most
    // one of the two.
    std::string openURL;
    std::optional<foundation::Json> push;
    bool help = false;

    // Parses the arguments after the program name; an error answers its message. `environment`
    // looks up XDG_DATA_HOME and HOME for the default container.
    using Environment = foundation::CommandLine::Environment;
    static std::variant<LaunchOptions, std::string>
    parse(const std::vector<std::string>& arguments,
          Environment environment = foundation::CommandLine::processEnvironment);
    static std::string usage();
    // The arguments that parse back into these options: how the app starts itself again.
    std::vector<std::string> arguments() const;

    // The model identifier of the device started as ("iPhone3,1", "iPhone5,2", "iPad4,1").
    std::string modelIdentifier() const;
    std::string deviceName() const;
    Orientation effectiveOrientation() const;
};
