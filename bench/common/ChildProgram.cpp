/*
 * Runs a program with its standard output read through a pipe and its errors sent to /dev/null.
 * `printedAfter` reads that output line by line, and `stop` ends the program with SIGTERM and
 * reaps it, keeping its processor time and how it ended. While it runs, per-thread times and peak
 * memory come from /proc; `stop` clears the pid, so afterwards those queries give nothing and the
 * destructor kills nothing.
 */
#include "ChildProgram.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The program inherits this process's environment through `environ`.
extern char** environ;

namespace {

double millisecondsOf(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1000 + static_cast<double>(time.tv_usec) / 1000.0;
}

} // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& arguments) {
    int out[2];
    // With no arguments or no pipe, `pid` stays -1 and `output` stays null, so every method gives
    // its empty answer.
    if (arguments.empty() || ::pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // `argv` needs writable `char*`, so it points into copies of the arguments.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (auto& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // `posix_spawn` does no PATH search, so the first argument must be a path to the program.
    if (posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    output = ::fdopen(out[0], "r");
}

ChildProgram::~ChildProgram() {
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    if (output) {
        std::fclose(output);
    }
}

std::optional<std::string> ChildProgram::printedAfter(const std::string& prefix) {
    char line[1024];
    // `fgets` reads at most 1023 characters of a line at a time.
    while (output && std::fgets(line, sizeof line, output)) {
        if (std::strncmp(line, prefix.c_str(), prefix.size()) == 0) {
            std::string rest(line + prefix.size());
            while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) {
                rest.pop_back();
            }
            return rest;
        }
    }
    return std::nullopt;
}

bool ChildProgram::stop() {
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0) {
        return false;
    }
    int status = 0;
    rusage usage{};
    // `wait4` blocks until the program ends and fills in its user and system time.
    const bool ended = ::wait4(pid, &status, 0, &usage) == pid;
    // Clearing the pid keeps the destructor from killing a process that has already been reaped.
    pid = -1;
    processorMilliseconds = millisecondsOf(usage.ru_utime) + millisecondsOf(usage.ru_stime);
    // SIGTERM with its default action gives "ended by signal 15", and `stop` then answers false.
    ending = !ended                ? "could not be waited for"
             : WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                   : "exited with status " + std::to_string(WEXITSTATUS(status));
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::map<int, double> ChildProgram::threadProcessorMilliseconds() const {
    std::map<int, double> threads;
    if (pid <= 0) {
        return threads;
    }
    std::error_code error;
    // A missing task folder sets `error` instead of throwing, and the map stays empty.
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        // The first figure is the time on the processor, in nanoseconds.
        std::ifstream schedule(task.path() / "schedstat");
        double nanoseconds = 0;
        if (schedule >> nanoseconds) {
            // The directory name is the thread id; 2500000 ns becomes 2.5 ms.
            threads[std::atoi(task.path().filename().c_str())] = nanoseconds / 1e6;
        }
    }
    return threads;
}

double ChildProgram::peakResidentMegabytes() const {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (pid > 0 && std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            // VmHWM is given in kB, so "VmHWM:  20480 kB" gives 20 MB.
            return std::strtod(line.c_str() + 6, nullptr) / 1024;
        }
    }
    return 0;
}
