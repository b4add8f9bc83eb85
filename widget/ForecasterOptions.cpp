#include "widget/ForecasterOptions.h"

#include "platform/foundation/DateFormatter.h"

#include <charconv>
#include <cstdlib>

namespace {

bool takesValue(const std::string& name) {
    return name == "--data" || name == "--now" || name == "--port" || name == "--token";
}

// Applies one option's value; answers an error message or nothing.
std::optional<std::string> apply(ForecasterOptions& options, const std::string& name,
                                 const std::string& value) {
    if (name == "--data") {
        if (value.empty()) {
            return "--data needs a folder";
        }
        options.data = value;
    } else if (name == "--now") {
        options.now = foundation::DateFormatter("yyyy-MM-dd'T'HH:mm:ss").dateFromString(value);
        if (!options.now) {
            return "--now needs a local time YYYY-MM-DDTHH:MM:SS, not '" + value + "'";
        }
    } else if (name == "--port") {
        int port = -1;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
        if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
            return "--port needs a number from 0 to 65535, not '" + value + "'";
        }
        options.port = port;
    } else if (name == "--token") {
        if (value.empty()) {
            return "--token needs a text";
        }
        options.token = value;
    }
    return std::nullopt;
}

// The app's own default, so that both find the same container without options.
std::filesystem::path defaultDataDirectory(ForecasterOptions::Environment environment) {
    if (const auto dataHome = environment("XDG_DATA_HOME")) {
        return std::filesystem::path(*dataHome) / "morvane";
    }
    if (const auto home = environment("HOME")) {
        return std::filesystem::path(*home) / ".local" / "share" / "morvane";
    }
    return {};
}

} // namespace

std::variant<ForecasterOptions, std::string>
ForecasterOptions::parse(const std::vector<std::string>& arguments, Environment environment) {
    ForecasterOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--text") {
            options.text = true;
            continue;
        }
        // Both "--name value" and "--name=value".
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (!takesValue(name)) {
            return "unknown option '" + name + "'";
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            return name + " needs a value";
        }
        if (auto error = apply(options, name, value)) {
            return *error;
        }
    }
    if (options.data.empty()) {
        options.data = defaultDataDirectory(environment);
        if (options.data.empty()) {
            return std::string("no folder for the app's data: give --data, or set XDG_DATA_HOME or HOME");
        }
    }
    return options;
}

std::string ForecasterOptions::usage() {
    return "Usage: forecaster [options]\n"
           "Shows today's forecast that the app wrote into its app group, as a widget-sized device page\n"
           "on 127.0.0.1 (re-read at local midnight and on the page's refresh) or, with --text, once as\n"
           "plain text.\n"
           "  --data DIR    the app's container (default $XDG_DATA_HOME/morvane, else\n"
           "                ~/.local/share/morvane); only its app group is read\n"
           "  --now TIME    set the clock to the local time YYYY-MM-DDTHH:MM:SS; it runs on\n"
           "  --text        print the forecast as plain text and exit\n"
           "  --port N      port of the device page (0 picks a free port)\n"
           "  --token T     fix the device page's session token instead of a random one\n"
           "  --help        print these options\n"
           "Exit status with --text: 0 a forecast for today was shown, 1 there is none for today,\n"
           "2 bad options, 3 the page could not be served.\n";
}

std::optional<std::string> ForecasterOptions::processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) {
        return std::nullopt;
    }
    return std::string(value);
}
