/*
 * Runs a separate writer helper, whose path comes from a build macro, against the same preferences
 * suite the test uses. The tests check reads and writes across processes, that a SIGKILL during a
 * burst of saves leaves a parseable file holding every reported save, and that two writer
 * processes plus four threads lose no update. WriterProcess forks and execs the helper with the
 * container root as its first argument and reads the helper's stdout line by line through a pipe.
 */
#include "FoundationTestSupport.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace foundation {
namespace {

const char* const groupID = "group.Morvane.TodayForecasting";

// The writer helper running as a child process, its stdout readable line by line.
class WriterProcess {
  public:
    explicit WriterProcess(std::vector<std::string> arguments) {
        int fds[2];
        // On pipe failure pid stays -1, so the destructor sends no signal.
        if (::pipe(fds) != 0) {
            return;
        }
        output = FileDescriptor(fds[0]);
        FileDescriptor input(fds[1]);
        // argv[0] is the helper's path, the other entries point into arguments, which lives until
        // execv, and the list ends in nullptr as execv requires.
        std::vector<char*> argv{const_cast<char*>(MORVANE_PREFERENCES_WRITER)};
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid = ::fork();
        // In the child the pipe's write end becomes stdout and the read end is closed; _exit(127)
        // runs only if execv fails and skips the atexit handlers copied from the test process.
        if (pid == 0) {
            ::dup2(input.get(), STDOUT_FILENO);
            ::close(fds[0]);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;
    ~WriterProcess() {
        if (pid > 0) {
            kill();
        }
    }

    // The next line the helper printed; nullopt at its end.
    std::optional<std::string> readLine() {
        std::string line;
        char c;
        // Reading one byte at a time consumes nothing past the newline; an unterminated last line
        // is still returned, and only an end with nothing read gives nullopt.
        while (::read(output.get(), &c, 1) == 1) {
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        return line.empty() ? std::nullopt : std::optional(line);
    }

    void kill() {
        ::kill(pid, SIGKILL);
        // Reaping right after SIGKILL leaves no zombie and clears pid, so the destructor does not
        // signal again.
        wait();
    }

    int wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        // Gives the exit code, or -1 when the child ended by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid = -1;
    FileDescriptor output;
};

class PreferencesProcessTest : public ::testing::Test {
  protected:
    std::string root() const { return container.root().string(); }
    Preferences& suite() { return Preferences::suite(groupID); }

    testing::TemporaryContainer container;
};

TEST_F(PreferencesProcessTest, AnotherProcessReadsAndWritesTheSuite) {
    suite().setString("kMorvaneDailyForecastForDate_14-12-2026", "from the app");
    // The value is flushed before the helper starts, so the helper can only have read it from the
    // file.
    ASSERT_TRUE(suite().flush());
    WriterProcess reader({root(), "read", "kMorvaneDailyForecastForDate_14-12-2026"});
    EXPECT_EQ(reader.readLine(), "from the app");
    EXPECT_EQ(reader.wait(), 0);

    WriterProcess writer({root(), "write", "fromWidget", "from the other process"});
    EXPECT_EQ(writer.wait(), 0);
    // The suite must pick up the other process's write without restarting, and the earlier key
    // must survive the helper's save.
    EXPECT_EQ(suite().stringForKey("fromWidget"), "from the other process");
    EXPECT_EQ(suite().stringForKey("kMorvaneDailyForecastForDate_14-12-2026"), "from the app");
}

TEST_F(PreferencesProcessTest, KillingAWriterMidBurstLeavesAReadableFile) {
    // The kill lands at a different point of a save each round: right after a save was reported,
    // or some way into the next one.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // The helper repeatedly saves burst, an object with a value counter, and prints a number
        // per save; each round reads 1, 3, 5 and more lines before the kill.
        WriterProcess writer({root(), "burst", "burst", "100000"});
        std::optional<std::string> line;
        for (int i = 0; i < 1 + round * 2; ++i) {
            line = writer.readLine();
            ASSERT_TRUE(line);
        }
        // The pause grows from 0 to 2250 microseconds, which shifts the point in a save where the
        // kill lands.
        std::this_thread::sleep_for(std::chrono::microseconds(round * 250));
        writer.kill();
        // The file is read raw rather than through suite(), so a half-written save would show as a
        // parse failure.
        auto parsed = parseJson(FileManager::readFile(suite().file()).value_or(""));
        ASSERT_TRUE(parsed && parsed->is_object());
        // Every save the writer reported is on disk; later ones may have landed before the kill.
        long long saved = jsonInteger(jsonMember(jsonMember(*parsed, "burst"), "value"));
        EXPECT_GE(saved, std::stoll(*line));
        // The in-process suite must see the same value the file holds.
        EXPECT_EQ(jsonInteger(jsonMember(*suite().objectForKey("burst"), "value")), saved);
        EXPECT_TRUE(suite().synchronize());
    }
    // A fresh process's first save sweeps up what the killed writers left half-written.
    Preferences(suite().file()).setString("after", "kills");
    std::vector<std::string> expected{"group.Morvane.TodayForecasting.json",
                                      "group.Morvane.TodayForecasting.json.lock"};
    // Only the data file and its lock remain, so every temporary a killed save left must be gone.
    EXPECT_EQ(FileManager::contentsOfDirectory(suite().file().parent_path()), expected);
}

TEST_F(PreferencesProcessTest, ConcurrentWritersLoseNoChanges) {
    constexpr int saves = 40;
    // Two helpers and four threads write separate keys at once, and each key's last write, saves -
    // 1, must survive every interleaving.
    WriterProcess first({root(), "burst", "first", std::to_string(saves)});
    WriterProcess second({root(), "burst", "second", std::to_string(saves)});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < saves; ++i) {
                suite().setInteger("thread" + std::to_string(t), i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);
    ASSERT_TRUE(suite().flush());
    // A new Preferences on the file reads from disk, so the checks cannot be satisfied by this
    // process's own state.
    Preferences fresh(suite().file());
    for (const char* key : {"first", "second"}) {
        EXPECT_EQ(jsonInteger(jsonMember(*fresh.objectForKey(key), "value")), saves - 1) << key;
    }
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(fresh.integerForKey("thread" + std::to_string(t)), saves - 1);
    }
}

} // namespace
} // namespace foundation
