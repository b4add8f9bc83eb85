/*
 * Parses the widget's arguments against a table that gives, for each option name, whether it takes
 * a value and a setter that checks and stores it. The first unknown option, missing value or
 * refused value ends parsing with its message. After the loop an unset data folder is filled in
 * from the environment, and usage() gives the matching help text.
 */
#include "widget/ForecasterOptions.h"

#include "platform/foundation/CommandLine.h"

#include <algorithm>
#include <string_view>

namespace {

using Setter = std::optional<std::string> (*)(ForecasterOptions&, const std::string& value);

// One option of the command line: switches take no value, the others one ("--name value" or
// "--name=value"); a setter answers an error message or nothing.
struct Option {
    std::string_view name;
    bool takesValue;
    Setter set;
};

// An empty value, as from "--data=", is refused, so data is empty after the loop only when no
// --data was given.
std::optional<std::string> setData(ForecasterOptions& options, const std::string& value) {
    if (value.empty()) {
        return "--data needs a folder";
    }
    options.data = value;
    return std::nullopt;
}

std::optional<std::string> setNow(ForecasterOptions& options, const std::string& value) {
    // now is assigned even when parsing fails, but the error then ends parse and these options are
    // discarded.
    options.now = foundation::CommandLine::parseLocalTime(value);
    if (options.now) {
        return std::nullopt;
    }
    return "--now needs a local time YYYY-MM-DDTHH:MM:SS, not '" + value + "'";
}

std::optional<std::string> setPort(ForecasterOptions& options, const std::string& value) {
    if (const auto port = foundation::CommandLine::parsePort(value)) {
        options.port = *port;
        return std::nullopt;
    }
    return "--port needs a number from 0 to 65535, not '" + value + "'";
}

std::optional<std::string> setToken(ForecasterOptions& options, const std::string& value) {
    if (value.empty()) {
        return "--token needs a text";
    }
    options.token = value;
    return std::nullopt;
}

std::optional<std::string> setText(ForecasterOptions& options, const std::string&) {
    options.text = true;
    return std::nullopt;
}

std::optional<std::string> setHelp(ForecasterOptions& options, const std::string&) {
    options.help = true;
    return std::nullopt;
}

// Both --help and -h set help; names must match exactly, with no abbreviations.
constexpr Option knownOptions[] = {
    {"--data", true, setData},   {"--now", true, setNow},    {"--port", true, setPort},
    {"--token", true, setToken}, {"--text", false, setText}, {"--help", false, setHelp},
    {"-h", false, setHelp},
};

} // namespace

std::variant<ForecasterOptions, std::string>
ForecasterOptions::parse(const std::vector<std::string>& arguments, Environment environment) {
    ForecasterOptions options;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        // The name is the text before the first '=': "--port=8080" gives name "--port" and value
        // "8080", while "--text=1" is refused because switches take no value.
        const auto equals = argument->find('=');
        const std::string name = argument->substr(0, equals);
        const auto* option = std::find_if(std::begin(knownOptions), std::end(knownOptions),
                                          [&name](const Option& known) { return known.name == name; });
        if (option == std::end(knownOptions) || (!option->takesValue && equals != std::string::npos)) {
            return "unknown option '" + *argument + "'";
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument->substr(equals + 1);
        } else if (option->takesValue) {
            if (std::next(argument) == arguments.end()) {
                return name + " needs a value";
            }
            // The next argument is taken as it is, even when it looks like an option: "--data
            // --text" makes "--text" the folder.
            value = *++argument;
        }
        // A repeated option is applied again, so its last value wins; help does not stop parsing,
        // so a later bad option still fails.
        if (auto error = option->set(options, value)) {
            return *error;
        }
    }
    if (options.data.empty()) {
        // The container the app uses by default, so that both find it without options.
        options.data = foundation::CommandLine::defaultDataDirectory(environment, "morvane");
    }
    // Still empty when the environment gives no base folder to derive the default from.
    if (options.data.empty()) {
        return std::string("no folder for the app's data: give --data, or set XDG_DATA_HOME or HOME");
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
           "Exit status: with --text 0 when a forecast for today was shown and 1 when there is none;\n"
           "2 for bad options; 3 when the device page cannot be served.\n";
}
