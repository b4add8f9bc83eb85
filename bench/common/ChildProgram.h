#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// One running program of the build (the app, the device page demo, the service's stand-in), its
// standard output read through a pipe and its errors dropped. Killed if still running when it goes.
class ChildProgram final {
  public:
    explicit ChildProgram(const std::vector<std::string>& arguments);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // The first thing the program prints after `prefix` at the start of a line, read up to the
    // end of that line; nullopt when it ends first.
    std::optional<std::string> printedAfter(const std::string& prefix);

    // Sends the stop signal and waits for the program to end; false when it did not end cleanly,
    // and then `ending` says how it ended.
    bool stop();
    std::string ending;

    // The processor time the program used over its whole life, all threads, once it has stopped:
    // unlike the wall times, it hardly moves when other work shares the machine.
    double processorMilliseconds = 0;

    // The processor time each of its threads has used so far, by thread id, to the nanosecond as
    // the scheduler counts it; empty once it has ended. A thread that ended is no longer listed.
    std::map<int, double> threadProcessorMilliseconds() const;

    // The most memory the program has held resident so far, in megabytes; 0 once it has ended.
    double peakResidentMegabytes() const;

  private:
    pid_t pid = -1;
    FILE* output = nullptr;
};
