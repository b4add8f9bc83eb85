// The widget as the user runs it: a process of its own that reads the container the app wrote.
#include "WidgetSandbox.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/testing/TemporaryFolder.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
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

// The forecaster running as a child process, its standard output and error on pipes. A process
// still running when the object goes is killed.
class ForecasterProcess {
  public:
    explicit ForecasterProcess(std::vector<std::string> arguments) {
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        stdoutPipe = foundation::FileDescriptor(out[0]);
        stderrPipe = foundation::FileDescriptor(err[0]);
        std::vector<char*> argv{const_cast<char*>(MORVANE_FORECASTER)};
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
    }
    ForecasterProcess(const ForecasterProcess&) = delete;
    ForecasterProcess& operator=(const ForecasterProcess&) = delete;
    ~ForecasterProcess() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // The next line of standard output, without its end; what is left at the end of the output.
    std::string readLine() {
        std::string line;
        char c;
        while (::read(stdoutPipe.get(), &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }

    void signal(int number) { ::kill(pid, number); }

    // The rest of both outputs, once the process has ended.
    ProcessRun finish() {
        ProcessRun run;
        run.out = readAll(stdoutPipe);
        run.err = readAll(stderrPipe);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

  private:
    static std::string readAll(const foundation::FileDescriptor& fd) {
        std::string text;
        char buffer[4096];
        ssize_t count;
        while ((count = ::read(fd.get(), buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

    pid_t pid = -1;
    foundation::FileDescriptor stdoutPipe;
    foundation::FileDescriptor stderrPipe;
};

// Runs the forecaster to its end. Its output is small enough for the pipes.
ProcessRun runForecaster(std::vector<std::string> arguments) {
    return ForecasterProcess(std::move(arguments)).finish();
}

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
     1, noForecastHint + "\n"},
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

TEST(ForecasterCommandLine, RefusesBadOptionsWithUsage) {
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

// The page mode as started from a terminal: it prints its address, serves the panel to a client
// with the token only, and ends cleanly when interrupted.
TEST(ForecasterPage, ServesThePanelUntilInterrupted) {
    WidgetSandbox sandbox;
    sandbox.writeCompleteDay();
    ForecasterProcess forecaster(
        {"--data", sandbox.root().string(), "--now", "2026-03-12T10:00:00", "--port", "0", "--token", "t0k"});
    const std::string address = forecaster.readLine();
    const std::string prefix = "Forecaster device page: http://127.0.0.1:";
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    const int port = std::stoi(address.substr(prefix.size()));
    EXPECT_NE(address.find("/?token=t0k"), std::string::npos) << address;

    httplib::Client client("127.0.0.1", port);
    const auto refused = client.Get("/api/screen");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    const auto screen = client.Get("/api/screen", {{"X-Morvane-Token", "t0k"}});
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->status, 200);
    const auto tree = foundation::parseJson(screen->body);
    ASSERT_TRUE(tree);
    EXPECT_EQ((*tree)["root"]["frame"], foundation::Json::parse("[0, 0, 320, 350]"));
    EXPECT_NE(screen->body.find("Numerology 7 Personal Day"), std::string::npos);

    forecaster.signal(SIGTERM);
    EXPECT_EQ(forecaster.finish().exitCode, 0);
}

// The widget only reads: a container the app has not written yet (or written without an app
// group) stays as it was, whether the forecast is printed or served.
TEST(ForecasterPage, LeavesAContainerWithoutAnAppGroupAsItFound) {
    const testing::TemporaryFolder folder("morvane-widget-empty");
    const std::filesystem::path& container = folder.path();
    std::filesystem::create_directories(container / "Documents");

    EXPECT_EQ(runForecaster({"--text", "--data", container.string()}).exitCode, 1);
    ForecasterProcess page({"--data", container.string(), "--port", "0", "--token", "t0k"});
    EXPECT_EQ(page.readLine().rfind("Forecaster device page: ", 0), 0u);
    page.signal(SIGTERM);
    EXPECT_EQ(page.finish().exitCode, 0);

    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(container)) {
        entries.push_back(std::filesystem::relative(entry.path(), container).string());
    }
    EXPECT_EQ(entries, std::vector<std::string>{"Documents"});
}

// A port another forecaster serves on is refused with a reason, not shared.
TEST(ForecasterPage, RefusesAPortAlreadyServed) {
    WidgetSandbox sandbox;
    ForecasterProcess first({"--data", sandbox.root().string(), "--port", "0"});
    const std::string address = first.readLine();
    const std::string prefix = "Forecaster device page: http://127.0.0.1:";
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    const std::string port = std::to_string(std::stoi(address.substr(prefix.size())));

    const ProcessRun second = runForecaster({"--data", sandbox.root().string(), "--port", port});

    EXPECT_EQ(second.exitCode, 3);
    EXPECT_NE(second.err.find("port " + port + ": Address already in use"), std::string::npos) << second.err;
    EXPECT_EQ(second.out, "");
}

} // namespace
