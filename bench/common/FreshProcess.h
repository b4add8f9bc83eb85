#pragma once

#include <cstddef>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// What a child process measured, or why it measured nothing.
struct FreshProcessResult {
    std::vector<double> figures;
    // Empty when the child finished its work.
    std::string failure;
};

// Runs `work` in a child process forked from this one and answers the figures it measured: every
// store, cache and open database the work makes starts cold, as at a launch, and leaves nothing
// for the next call. Call it before this process has touched the app (a forked child inherits its
// parent's state), and with no other thread running. What the child prints is dropped; what it
// throws is the failure.
inline FreshProcessResult inFreshProcess(const std::function<std::vector<double>()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return {{}, "no pipe to a child"};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        std::string report;
        try {
            const std::vector<double> figures = work();
            report.assign(reinterpret_cast<const char*>(figures.data()), figures.size() * sizeof(double));
            report.insert(0, 1, 'F');
        } catch (const std::exception& error) {
            report = std::string("E") + error.what();
        }
        for (std::size_t done = 0; done < report.size();) {
            const ssize_t written = ::write(pipeEnds[1], report.data() + done, report.size() - done);
            if (written <= 0) {
                ::_exit(1);
            }
            done += static_cast<std::size_t>(written);
        }
        // Without the app's teardown: the figures are taken, and its threads may still be running.
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; child > 0 && (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return {{}, "the child process crashed or could not start"};
    }
    if (report.empty() || report.front() != 'F' || (report.size() - 1) % sizeof(double) != 0) {
        return {{}, report.empty() ? "the child process reported nothing" : report.substr(1)};
    }
    FreshProcessResult result;
    result.figures.resize((report.size() - 1) / sizeof(double));
    report.copy(reinterpret_cast<char*>(result.figures.data()), report.size() - 1, 1);
    return result;
}
