/*
 * Turns the app's command line into LaunchOptions and back. parse splits each argument into a name
 * and a value, and apply checks and stores one option at a time. The data folder is defaulted at
 * the end only when --data was not given. arguments() writes the options out again in forms that
 * apply accepts, and the device table serves --device, deviceName and modelIdentifier alike.
 */
#include "app/LaunchOptions.h"

#include "platform/foundation/CommandLine.h"
#include "platform/foundation/DateFormatter.h"

#include <algorithm>
#include <string_view>

namespace {

struct DeviceName {
    std::string_view option;
    LaunchOptions::DeviceKind kind;
    std::string_view modelIdentifier;
};

// One row per device kind: the --device word, the kind and its model identifier. The table is
// searched by word when parsing and by kind when naming.
constexpr DeviceName deviceNames[] = {
    {"iphone4", LaunchOptions::DeviceKind::iPhone4, "iPhone3,1"},
    {"iphone5", LaunchOptions::DeviceKind::iPhone5, "iPhone5,2"},
    {"ipad", LaunchOptions::DeviceKind::iPad, "iPad4,1"},
};

// Falls back to the first row for a kind with no row, so the names it gives are never empty.
const DeviceName& entryFor(LaunchOptions::DeviceKind kind) {
    for (const auto& entry : deviceNames) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    return deviceNames[0];
}

bool isEndpoint(std::string_view url) {
    return (url.starts_with("http://") && url.size() > 7) || (url.starts_with("https://") && url.size() > 8);
}

using foundation::CommandLine;

// Another process's page on this machine only: the app's page frames it, so it must not lead
// anywhere else.
bool isLoopbackPage(std::string_view url) {
    constexpr std::string_view prefix = "http://127.0.0.1:";
    if (!url.starts_with(prefix)) {
        return false;
    }
    const std::string_view rest = url.substr(prefix.size());
    const auto portEnd = rest.find_first_of("/?");
    const auto port = CommandLine::parsePort(rest.substr(0, portEnd));
    // Every character must be printable ASCII other than a space, a double quote, an angle bracket
    // or a backslash, across the whole address and not just the port.
    const bool plain = std::all_of(url.begin(), url.end(), [](char c) {
        return c > ' ' && c < 0x7f && c != '"' && c != '<' && c != '>' && c != '\\';
    });
    // Port 0 is refused here even though --port accepts it, since a page must name a real port.
    return port && *port > 0 && plain;
}

// Applies one option's value; answers an error message or nothing.
std::optional<std::string> apply(LaunchOptions& options, std::string_view name, const std::string& value) {
    if (name == "--data") {
        if (value.empty()) {
            return "--data needs a folder";
        }
        // Whole from here on: what is kept by path inside the container (the deck cache) is kept
        // relative to its root, which a relative folder would never match.
        options.data = std::filesystem::absolute(value).lexically_normal();
    } else if (name == "--port") {
        const auto port = CommandLine::parsePort(value);
        if (!port) {
            return "--port needs a number from 0 to 65535, not '" + value + "'";
        }
        options.port = *port;
    } else if (name == "--device") {
        // Exact, case-sensitive match against the table's words, so "iPhone4" is refused.
        const auto* found = std::find_if(std::begin(deviceNames), std::end(deviceNames),
                                         [&value](const DeviceName& entry) { return entry.option == value; });
        if (found == std::end(deviceNames)) {
            return "--device is iphone4, iphone5 or ipad, not '" + value + "'";
        }
        options.device = found->kind;
    } else if (name == "--orientation") {
        if (value != "portrait" && value != "landscape") {
            return "--orientation is portrait or landscape, not '" + value + "'";
        }
        options.orientation = value == "portrait" ? LaunchOptions::Orientation::Portrait
                                                  : LaunchOptions::Orientation::Landscape;
    } else if (name == "--now") {
        // The field is assigned before the check, so a bad time leaves it empty as well as giving
        // the error.
        options.now = CommandLine::parseLocalTime(value);
        if (!options.now) {
            return "--now needs a local time YYYY-MM-DDTHH:MM:SS, not '" + value + "'";
        }
    } else if (name == "--service") {
        if (!isEndpoint(value)) {
            return "--service needs an http:// or https:// address, not '" + value + "'";
        }
        options.service = value;
    } else if (name == "--widget-page") {
        if (!isLoopbackPage(value)) {
            return "--widget-page needs an http://127.0.0.1:PORT/ address, not '" + value + "'";
        }
        options.widgetPage = value;
    } else if (name == "--open-url") {
        // The two start-up causes exclude each other in either order. This branch catches --push
        // before --open-url, and the --push branch catches the reverse.
        if (value.empty() || options.push) {
            return value.empty() ? "--open-url needs an app URL" : "--open-url and --push cannot go together";
        }
        options.openURL = value;
    } else if (name == "--push") {
        auto payload = foundation::parseJson(value);
        if (!payload || !payload->is_object()) {
            return "--push needs a JSON object, not '" + value + "'";
        }
        if (!options.openURL.empty()) {
            return "--open-url and --push cannot go together";
        }
        options.push = std::move(*payload);
    } else if (name == "--token") {
        if (value.empty()) {
            return "--token needs a text";
        }
        options.token = value;
    } else {
        return "unknown option '" + std::string(name) + "'";
    }
    return std::nullopt;
}

} // namespace

std::variant<LaunchOptions, std::string> LaunchOptions::parse(const std::vector<std::string>& arguments,
                                                              Environment environment) {
    LaunchOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // --help takes no value, may appear anywhere and does not stop the parse, so later errors
        // are still reported.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        // Both "--name value" and "--name=value".
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size() && name.starts_with("--")) {
            value = arguments[++i];
        } else {
            // Reached for a "--" name as the last argument, or for a word not starting with "--",
            // such as "-v". A "-v=1" instead goes to apply and gets "unknown option".
            return name.starts_with("--") ? name + " needs a value" : "unknown option '" + name + "'";
        }
        if (auto error = apply(options, name, value)) {
            return *error;
        }
    }
    // Done after the loop, so a --data given anywhere wins over the environment's default.
    if (options.data.empty()) {
        options.data = CommandLine::defaultDataDirectory(environment, "morvane");
        if (options.data.empty()) {
            return std::string("no folder for the app's data: give --data, or set XDG_DATA_HOME or HOME");
        }
    }
    return options;
}

std::string LaunchOptions::usage() {
    return "Usage: morvane [options]\n"
           "  --data DIR            the app's container (default $XDG_DATA_HOME/morvane, else "
           "~/.local/share/morvane)\n"
           "  --port N              port of the device page on 127.0.0.1 (0 picks a free port)\n"
           "  --device NAME         iphone4, iphone5 (default) or ipad\n"
           "  --orientation NAME    portrait or landscape\n"
           "  --now TIME            set the device clock to the local time YYYY-MM-DDTHH:MM:SS; it runs on\n"
           "  --service URL         the web service endpoint\n"
           "  --token T             fix the device page's session token instead of a random one\n"
           "  --widget-page URL     show the widget's device page (the address forecaster prints,\n"
           "                        http://127.0.0.1:PORT/?token=T) beside the phone\n"
           "  --open-url URL        start the app by this app URL, as when it was not running\n"
           "  --push JSON           start the app by this push payload (a JSON object), as when it\n"
           "                        was not running\n"
           "  --help                print these options\n";
}

std::vector<std::string> LaunchOptions::arguments() const {
    // The data folder, port and device are always written, so a restart does not fall back to the
    // defaults. Empty texts and absent optionals are left out, and help is never written.
    std::vector<std::string> list{"--data",   data.string(), "--port", std::to_string(port),
                                  "--device", deviceName()};
    const auto add = [&list](const char* name, const std::string& value) {
        if (!value.empty()) {
            list.insert(list.end(), {name, value});
        }
    };
    if (orientation) {
        add("--orientation", *orientation == Orientation::Portrait ? "portrait" : "landscape");
    }
    if (now) {
        // The same layout that --now parses, so the clock survives a restart to the second.
        add("--now", foundation::DateFormatter("yyyy-MM-dd'T'HH:mm:ss").stringFromDate(*now));
    }
    add("--service", service);
    add("--token", token);
    add("--widget-page", widgetPage);
    add("--open-url", openURL);
    if (push) {
        add("--push", foundation::dumpJson(*push));
    }
    return list;
}

std::string LaunchOptions::modelIdentifier() const {
    return std::string(entryFor(device).modelIdentifier);
}

std::string LaunchOptions::deviceName() const {
    return std::string(entryFor(device).option);
}

LaunchOptions::Orientation LaunchOptions::effectiveOrientation() const {
    if (orientation) {
        return *orientation;
    }
    // With no --orientation, an iPad starts in landscape and both iPhones in portrait.
    return device == DeviceKind::iPad ? Orientation::Landscape : Orientation::Portrait;
}
