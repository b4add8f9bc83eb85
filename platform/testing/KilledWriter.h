#pragma once

#include <filesystem>
#include <functional>

namespace testing {

// Runs a writer in a child process and ends it with SIGKILL, as the system ends an app: at once
// after the writer returns, or at the first change it makes to a watched item while it works, or
// after a minute when it is stuck.
// Tests then read what the writer left on disk. The child is a fork of the test: it should do only
// file work, on the calling thread. Main thread.
class KilledWriter {
  public:
    KilledWriter() = delete;

    // Runs `work` in a child that is killed as soon as `work` returns.
    static void killAfter(const std::function<void()>& work);
    // Runs `work` in a child that is killed as soon as `item` changes: for a folder, an entry of
    // it removed or moved away, or the folder itself moved or removed; for a file, the file
    // replaced, created or removed. False when `work` ended before any such change.
    static bool killAtFirstChangeOf(const std::filesystem::path& item, const std::function<void()>& work);
};

} // namespace testing
