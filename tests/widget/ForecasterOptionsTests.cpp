/*
 * Checks that ForecasterOptions::parse turns an argument list and an environment lookup into
 * either options or an error message. A table of cases drives one parameterised test. Each case
 * overwrites the shared fake environment map, which fakeEnvironment reads, before parse runs, so
 * no case sees another's variables. A separate test checks the local-time clock option, port,
 * token and text switch together, with the time zone pinned by the sandbox.
 */
#include "WidgetSandbox.h"
#include "widget/ForecasterOptions.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Global so that fakeEnvironment, a plain function, can read it; each parameterised case replaces
// it before parsing.
std::map<std::string, std::string> environment;

// Gives the variable's value, or nullopt when the name is absent, so an unset variable differs
// from one set to an empty string.
std::optional<std::string> fakeEnvironment(const char* name) {
    const auto found = environment.find(name);
    return found == environment.end() ? std::nullopt : std::optional(found->second);
}

struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::string data;  // expected container, or "" when parsing fails
    std::string error; // expected start of the error message
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

const OptionsCase optionsCases[] = {
    {"DataGiven", {"--text", "--data", "/srv/m"}, {{"HOME", "/users/u"}}, "/srv/m", ""},
    {"DataWithEquals", {"--data=/srv/m"}, {}, "/srv/m", ""},
    {"DefaultFromXdg", {}, {{"XDG_DATA_HOME", "/x"}, {"HOME", "/users/u"}}, "/x/morvane", ""},
    {"DefaultFromHome", {}, {{"HOME", "/users/u"}}, "/users/u/.local/share/morvane", ""},
    {"NoDefault", {}, {}, "", "no folder"},
    {"MissingValue", {"--data"}, {{"HOME", "/h"}}, "", "--data needs a value"},
    {"SwitchWithValue", {"--text=yes"}, {{"HOME", "/h"}}, "", "unknown option '--text=yes'"},
    {"Unknown", {"--colour", "red"}, {{"HOME", "/h"}}, "", "unknown option '--colour'"},
    {"Stray", {"today"}, {{"HOME", "/h"}}, "", "unknown option 'today'"},
    {"PortOutOfRange", {"--port", "65536"}, {{"HOME", "/h"}}, "", "--port needs a number"},
    {"PortNotANumber", {"--port", "80x"}, {{"HOME", "/h"}}, "", "--port needs a number"},
    {"NowInTheWrongForm", {"--now", "12-03-2026"}, {{"HOME", "/h"}}, "", "--now needs a local time"},
};

class ForecasterOptionsParse : public testing::TestWithParam<OptionsCase> {};

TEST_P(ForecasterOptionsParse, FindsTheContainerOrSaysWhatIsWrong) {
    const OptionsCase& expected = GetParam();
    environment = expected.environment;
    const auto parsed = ForecasterOptions::parse(expected.arguments, fakeEnvironment);
    // An empty expected container marks a case that must fail, so only the error string is
    // checked.
    if (expected.data.empty()) {
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        // rfind with position 0 can only match at the start, so the result is 0 exactly when the
        // message begins with the expected text; "unknown option '--colour'" passes whatever
        // follows it.
        EXPECT_EQ(std::get<std::string>(parsed).rfind(expected.error, 0), 0u)
            << std::get<std::string>(parsed);
        return;
    }
    // The message is only streamed when the assertion fails, that is when parsed holds the error
    // string, so std::get cannot throw here.
    ASSERT_TRUE(std::holds_alternative<ForecasterOptions>(parsed)) << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<ForecasterOptions>(parsed).data, expected.data);
}

// Test names come from each case's name, so names must be unique and use only characters gtest
// accepts in a name.
INSTANTIATE_TEST_SUITE_P(Widget, ForecasterOptionsParse, testing::ValuesIn(optionsCases),
                         [](const testing::TestParamInfo<OptionsCase>& info) { return info.param.name; });

TEST(ForecasterOptionsValues, ReadsTheClockAsLocalTimeAndThePageSettings) {
    const WidgetSandbox sandbox; // pins the zone: London, on summer time in July
    const auto parsed = ForecasterOptions::parse(
        {"--now", "2026-07-01T00:30:00", "--port", "8123", "--token", "t0k", "--text", "--data", "/d"},
        fakeEnvironment);
    ASSERT_TRUE(std::holds_alternative<ForecasterOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& options = std::get<ForecasterOptions>(parsed);
    // now is optional and is filled only when --now is given.
    ASSERT_TRUE(options.now);
    EXPECT_EQ(options.now->timeIntervalSince1970(), 1782862200.0); // 2026-06-30 23:30 UTC
    EXPECT_EQ(options.port, 8123);
    EXPECT_EQ(options.token, "t0k");
    EXPECT_TRUE(options.text);
}

} // namespace
