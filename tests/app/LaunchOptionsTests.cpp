/*
 * Tests LaunchOptions::parse, which turns an argument list and an environment lookup function into
 * a variant holding either a LaunchOptions value or an error text. Small lookup functions supply
 * fixed HOME and XDG_DATA_HOME values, so the default data folder is predictable. The tests check
 * each option, then the defaults that follow from the device and the environment, and the exact
 * error text for each bad input. They also check that arguments() turns parsed options back into a
 * list that parses to the same values.
 */
#include "TemporaryContainer.h"
#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

namespace {

// Answers only HOME. Every other variable reads as unset, so a default data folder can only come
// from HOME.
std::optional<std::string> homeOnly(const char* name) {
    return std::string_view(name) == "HOME" ? std::optional<std::string>("/users/ann") : std::nullopt;
}

// Sets XDG_DATA_HOME and falls back to homeOnly for everything else, so both variables are set.
// The first default case expects "/xdg/morvane", which shows that XDG_DATA_HOME wins over HOME.
std::optional<std::string> dataHome(const char* name) {
    return std::string_view(name) == "XDG_DATA_HOME" ? std::optional<std::string>("/xdg") : homeOnly(name);
}

// No variables at all. Without --data, parse then has no folder to use and fails, as checked at
// the end of RefusesBadArguments.
std::optional<std::string> nothing(const char*) {
    return std::nullopt;
}

TEST(LaunchOptionsTest, ParsesEveryOption) {
    TemporaryContainer container; // pins the zone for --now
    // Mixes the "--port=8080" form with options whose value is the next argument, so both
    // spellings are exercised in one call.
    const auto parsed = LaunchOptions::parse({"--data", "/tmp/box", "--port=8080", "--device", "ipad",
                                              "--orientation", "portrait", "--now", "2017-03-26T00:30:00",
                                              "--service", "https://service.example/index.php", "--token",
                                              "t0k", "--widget-page", "http://127.0.0.1:4321/?token=w1"},
                                             nothing);
    // gtest evaluates the streamed message only when the assertion fails. The std::get of the
    // error text therefore never runs, and never throws, on a successful parse.
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& options = std::get<LaunchOptions>(parsed);
    EXPECT_EQ(options.data, "/tmp/box");
    EXPECT_EQ(options.port, 8080);
    // A relative folder is taken whole: paths kept inside the container are kept relative to it.
    const auto relative = LaunchOptions::parse({"--data", "copies/./box"}, nothing);
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(relative));
    // The relative "copies/./box" comes back as the current directory joined with "copies/box":
    // the path is made absolute and the "." segment is dropped.
    EXPECT_EQ(std::get<LaunchOptions>(relative).data, std::filesystem::current_path() / "copies/box");
    // Device names map to model identifiers: "ipad" gives "iPad4,1" here, "iphone4" gives
    // "iPhone3,1", and no --device gives "iPhone5,2", as the default cases show.
    EXPECT_EQ(options.modelIdentifier(), "iPad4,1");
    EXPECT_EQ(options.effectiveOrientation(), LaunchOptions::Orientation::Portrait);
    ASSERT_TRUE(options.now);
    // --now is read as a local wall-clock time in the container's zone, and localText prints it
    // back in that same zone, so the text matches the argument.
    EXPECT_EQ(TemporaryContainer::localText(*options.now), "2017-03-26 00:30:00");
    EXPECT_EQ(options.service, "https://service.example/index.php");
    EXPECT_EQ(options.token, "t0k");
    EXPECT_EQ(options.widgetPage, "http://127.0.0.1:4321/?token=w1");
    // help stays false unless --help is passed.
    EXPECT_FALSE(options.help);
}

// The app starts itself again from arguments() (keeping its page's port and token, adding the URL
// or push it is started by): they must read back as the same options.
TEST(LaunchOptionsTest, ArgumentsReadBackAsTheSameOptions) {
    TemporaryContainer container;
    // The data path contains a space, so arguments() must keep it as one argument for it to read
    // back unchanged.
    const std::vector<std::string> common{"--data",
                                          "/tmp/a box",
                                          "--port=8080",
                                          "--device",
                                          "iphone4",
                                          "--now",
                                          "2017-03-26T00:30:00",
                                          "--service",
                                          "http://127.0.0.1:9/",
                                          "--token",
                                          "t0k"};
    // Each entry is appended to common. The cases are: nothing extra; an orientation with a URL
    // that contains '&' and a space; a push payload with non-ASCII text; and a URL that begins
    // with "--".
    const std::vector<std::string> extras[] = {
        {},
        {"--orientation", "landscape", "--open-url", "morvane://reading?id=7&x=a b"},
        {"--push", R"({"aps":{"alert":"A reply ✨"},"url":"morvane://reading?id=7"})"},
        // A URL that looks like an option stays the URL.
        {"--open-url", "--data=/elsewhere"},
    };
    for (const auto& extra : extras) {
        auto arguments = common;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // The trace shows the last argument, which names the extra whose round trip failed.
        SCOPED_TRACE(arguments.back());
        const auto first = LaunchOptions::parse(arguments, nothing);
        ASSERT_TRUE(std::holds_alternative<LaunchOptions>(first)) << std::get<std::string>(first);
        const auto& options = std::get<LaunchOptions>(first);
        const auto again = LaunchOptions::parse(options.arguments(), nothing);
        ASSERT_TRUE(std::holds_alternative<LaunchOptions>(again)) << std::get<std::string>(again);
        const auto& read = std::get<LaunchOptions>(again);
        EXPECT_EQ(read.data, options.data);
        // Port, model, time and token are compared with fixed values rather than with the first
        // parse. A value that both parses get wrong in the same way still fails.
        EXPECT_EQ(read.port, 8080);
        EXPECT_EQ(read.modelIdentifier(), "iPhone3,1");
        // Compared as stored rather than through effectiveOrientation, so the raw value must
        // round-trip and not only the one the device implies.
        EXPECT_EQ(read.orientation, options.orientation);
        ASSERT_TRUE(read.now);
        EXPECT_EQ(TemporaryContainer::localText(*read.now), "2017-03-26 00:30:00");
        EXPECT_EQ(read.service, options.service);
        EXPECT_EQ(read.token, "t0k");
        EXPECT_EQ(read.openURL, options.openURL);
        EXPECT_EQ(read.push, options.push);
    }
}

TEST(LaunchOptionsTest, DefaultsFollowTheDeviceAndEnvironment) {
    struct Case {
        std::vector<std::string> arguments;
        LaunchOptions::Environment environment;
        const char* data;
        const char* model;
        LaunchOptions::Orientation orientation;
    };
    // Worked cases. No arguments with XDG_DATA_HOME set gives "/xdg/morvane" on the default phone,
    // in portrait. With only HOME, "/users/ann" becomes "/users/ann/.local/share/morvane". The "="
    // form "--device=ipad" turns the default orientation to landscape.
    const Case cases[] = {
        {{}, dataHome, "/xdg/morvane", "iPhone5,2", LaunchOptions::Orientation::Portrait},
        {{"--device", "iphone4"},
         homeOnly,
         "/users/ann/.local/share/morvane",
         "iPhone3,1",
         LaunchOptions::Orientation::Portrait},
        {{"--device=ipad"},
         homeOnly,
         "/users/ann/.local/share/morvane",
         "iPad4,1",
         LaunchOptions::Orientation::Landscape},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const auto parsed = LaunchOptions::parse(c.arguments, c.environment);
        ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed));
        const auto& options = std::get<LaunchOptions>(parsed);
        EXPECT_EQ(options.data, c.data);
        EXPECT_EQ(options.modelIdentifier(), c.model);
        EXPECT_EQ(options.effectiveOrientation(), c.orientation);
        // With no --port the port is 0.
        EXPECT_EQ(options.port, 0);
    }
    const auto help = LaunchOptions::parse({"--help"}, homeOnly);
    // std::get throws if parse returned an error text, so this line also checks that --help alone
    // parses.
    EXPECT_TRUE(std::get<LaunchOptions>(help).help);
}

TEST(LaunchOptionsTest, RefusesBadArguments) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--port", "70000"}, "--port needs a number from 0 to 65535, not '70000'"},
        {{"--port", "80x"}, "--port needs a number from 0 to 65535, not '80x'"},
        {{"--port"}, "--port needs a value"},
        {{"--device", "iphone6"}, "--device is iphone4, iphone5 or ipad, not 'iphone6'"},
        {{"--orientation", "upside"}, "--orientation is portrait or landscape, not 'upside'"},
        {{"--now", "2017-02-30T10:00:00"},
         "--now needs a local time YYYY-MM-DDTHH:MM:SS, not '2017-02-30T10:00:00'"},
        {{"--now", "tomorrow"}, "--now needs a local time YYYY-MM-DDTHH:MM:SS, not 'tomorrow'"},
        {{"--service", "ftp://host"}, "--service needs an http:// or https:// address, not 'ftp://host'"},
        {{"--token="}, "--token needs a text"},
        {{"--widget-page", "http://evil.example:80/"},
         "--widget-page needs an http://127.0.0.1:PORT/ address, not 'http://evil.example:80/'"},
        {{"--widget-page", "http://127.0.0.1.evil.example/"},
         "--widget-page needs an http://127.0.0.1:PORT/ address, not 'http://127.0.0.1.evil.example/'"},
        {{"--widget-page", "http://127.0.0.1:80@evil.example/"},
         "--widget-page needs an http://127.0.0.1:PORT/ address, not 'http://127.0.0.1:80@evil.example/'"},
        {{"--widget-page", "https://127.0.0.1:443/"},
         "--widget-page needs an http://127.0.0.1:PORT/ address, not 'https://127.0.0.1:443/'"},
        {{"--open-url="}, "--open-url needs an app URL"},
        {{"--push", "[1]"}, "--push needs a JSON object, not '[1]'"},
        {{"--push", "{\"aps\":"}, "--push needs a JSON object, not '{\"aps\":'"},
        {{"--open-url", "morvane://a", "--push", "{}"}, "--open-url and --push cannot go together"},
        {{"--push", "{}", "--open-url", "morvane://a"}, "--open-url and --push cannot go together"},
        {{"--colour", "red"}, "unknown option '--colour'"},
        {{"stray"}, "unknown option 'stray'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // homeOnly supplies a data folder, so only the argument under test can cause the failure.
        const auto parsed = LaunchOptions::parse(c.arguments, homeOnly);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.error);
    }
    // With no environment and no --data there is no folder to fall back on, so parse fails; only
    // the failure is checked, not its text.
    const auto noHome = LaunchOptions::parse({}, nothing);
    ASSERT_TRUE(std::holds_alternative<std::string>(noHome));
}

} // namespace
