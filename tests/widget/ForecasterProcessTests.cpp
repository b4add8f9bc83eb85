// The widget as the user runs it: a process of its own that reads the container the app wrote.
#include "WidgetSandbox.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ProcessRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return text;
}

// Runs the forecaster with `arguments` and waits for it. Its output is small enough for the pipes.
ProcessRun runForecaster(std::vector<std::string> arguments) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        ADD_FAILURE() << "no pipes";
        return {};
    }
    std::vector<char*> argv{const_cast<char*>(MORVANE_FORECASTER)};
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(err[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ProcessRun run;
    run.out = readAll(out[0]);
    run.err = readAll(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string hint =
    "A Forecast Tarot Spread covering today could not be found.\nPlease use the 'Week Ahead "
    "(Mon-Sun)' tarot spread to create a personalised forecast viewable here each day\n";

struct TextCase {
    const char* name;
    std::function<void(WidgetSandbox&)> write;
    int exitCode;
    std::string out;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

const TextCase textCases[] = {
    {"Forecast", [](WidgetSandbox& sandbox) { sandbox.writeCompleteDay(); }, 0,
     "The Magician\nSkill meets will.\n\nNumerology 7 Personal Day\nA day to begin.\n\nCard picture: "
     "card-2.png\n"},
    {"NoForecast",
     [](WidgetSandbox& sandbox) {
         sandbox.writeRecord("11-03-2026", WidgetSandbox::record());
         sandbox.writePicture("card-2.png");
     },
     1, hint},
    {"MissingPicture",
     [](WidgetSandbox& sandbox) { sandbox.writeRecord("12-03-2026", WidgetSandbox::record()); }, 0,
     "The Magician\nSkill meets will.\n\nNumerology 7 Personal Day\nA day to begin.\n"},
    {"RecordWithoutDayTexts",
     [](WidgetSandbox& sandbox) {
         sandbox.writeRecord("12-03-2026", WidgetSandbox::recordEndingAt("kMorvaneTarotCardTitle"));
     },
     0, "The Magician\n\n\nNumerology  Personal Day\n\n"},
};

class ForecasterText : public testing::TestWithParam<TextCase> {
  protected:
    WidgetSandbox sandbox;
};

TEST_P(ForecasterText, PrintsTodaysForecastFromTheAppsContainer) {
    const TextCase& expected = GetParam();
    expected.write(sandbox);

    const ProcessRun run =
        runForecaster({"--text", "--data", sandbox.root().string(), "--now", "2026-03-12T10:00:00"});

    EXPECT_EQ(run.exitCode, expected.exitCode) << run.err;
    EXPECT_EQ(run.out, expected.out);
}

INSTANTIATE_TEST_SUITE_P(Widget, ForecasterText, testing::ValuesIn(textCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(ForecasterOptions, RefusesBadOptionsWithUsage) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--text", "--now", "12-03-2026"},
             {"--text", "--colour"},
         }) {
        const ProcessRun run = runForecaster(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.back();
        EXPECT_EQ(run.out, "") << arguments.back();
        EXPECT_NE(run.err.find("Usage: forecaster"), std::string::npos) << arguments.back();
    }
}

} // namespace
