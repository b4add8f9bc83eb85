/*
 * Small helpers for option parsing: an environment reader, the XDG data-folder rule, a strict port
 * reader and a local-time reader built on DateFormatter.
 */
#include "platform/foundation/CommandLine.h"

#include "platform/foundation/DateFormatter.h"

#include <charconv>
#include <cstdlib>

namespace foundation {

std::optional<std::string> CommandLine::processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so XDG_DATA_HOME= falls back to HOME.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

std::filesystem::path CommandLine::defaultDataDirectory(Environment environment, std::string_view folder) {
    if (const auto dataHome = environment("XDG_DATA_HOME")) {
        return std::filesystem::path(*dataHome) / folder;
    }
    if (const auto home = environment("HOME")) {
        return std::filesystem::path(*home) / ".local" / "share" / folder;
    }
    return {};
}

std::optional<int> CommandLine::parsePort(std::string_view text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars takes no leading blanks or plus sign. The end check refuses trailing text such as
    // "80x", and a leading minus parses but then fails the range check.
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

std::optional<Date> CommandLine::parseLocalTime(const std::string& text) {
    return DateFormatter("yyyy-MM-dd'T'HH:mm:ss").dateFromString(text);
}

} // namespace foundation
