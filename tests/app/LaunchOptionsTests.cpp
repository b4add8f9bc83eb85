#include "TemporaryContainer.h"
#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

namespace {

std::optional<std::string> homeOnly(const char* name) {
    return std::string_view(name) == "HOME" ? std::optional<std::string>("/users/ann") : std::nullopt;
}

std::optional<std::string> dataHome(const char* name) {
    return std::string_view(name) == "XDG_DATA_HOME" ? std::optional<std::string>("/xdg") : homeOnly(name);
}

std::optional<std::string> nothing(const char*) {
    return std::nullopt;
}

TEST(LaunchOptionsTest, ParsesEveryOption) {
    TemporaryContainer container; // pins the zone for --now
    const auto parsed = LaunchOptions::parse({"--data", "/tmp/box", "--port=8080", "--device", "ipad",
                                              "--orientation", "portrait", "--now", "2017-03-26T00:30:00",
                                              "--service", "https://service.example/index.php", "--token",
                                              "t0k", "--widget-page", "http://127.0.0.1:4321/?token=w1"},
                                             nothing);
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& options = std::get<LaunchOptions>(parsed);
    EXPECT_EQ(options.data, "/tmp/box");
    EXPECT_EQ(options.port, 8080);
    EXPECT_EQ(options.modelIdentifier(), "iPad4,1");
    EXPECT_EQ(options.effectiveOrientation(), LaunchOptions::Orientation::Portrait);
    ASSERT_TRUE(options.now);
    EXPECT_EQ(TemporaryContainer::localText(*options.now), "2017-03-26 00:30:00");
    EXPECT_EQ(options.service, "https://service.example/index.php");
    EXPECT_EQ(options.token, "t0k");
    EXPECT_EQ(options.widgetPage, "http://127.0.0.1:4321/?token=w1");
    EXPECT_FALSE(options.help);
}

TEST(LaunchOptionsTest, DefaultsFollowTheDeviceAndEnvironment) {
    struct Case {
        std::vector<std::string> arguments;
        LaunchOptions::Environment environment;
        const char* data;
        const char* model;
        LaunchOptions::Orientation orientation;
    };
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
        EXPECT_EQ(options.port, 0);
    }
    const auto help = LaunchOptions::parse({"--help"}, homeOnly);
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
        {{"--colour", "red"}, "unknown option '--colour'"},
        {{"stray"}, "unknown option 'stray'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const auto parsed = LaunchOptions::parse(c.arguments, homeOnly);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.error);
    }
    const auto noHome = LaunchOptions::parse({}, nothing);
    ASSERT_TRUE(std::holds_alternative<std::string>(noHome));
}

} // namespace
