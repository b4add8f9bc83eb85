#pragma once

#include <filesystem>
#include <thread>
#include <vector>

// Which thread flushed what to the disk: the test program's own fsync records the file it was
// given (by device and inode) and the thread that asked, then flushes it as the system's would.
// Any thread.
class DiskFlushes {
  public:
    // Forgets what was recorded so far.
    static void clear();
    // The threads that flushed the file or folder `item` names now, in the order they did.
    static std::vector<std::thread::id> flushersOf(const std::filesystem::path& item);
};
