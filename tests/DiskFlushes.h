#pragma once

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

// Which thread flushed what to the disk: the test program's own fsync and fdatasync record the file it was
// given (by device and inode) and the thread that asked, then flushes it as the system's would.
// Any thread.
class DiskFlushes {
  public:
    // Forgets what was recorded so far.
    static void clear();
    // The threads that flushed the file or folder `item` names now, in the order they did.
    static std::vector<std::thread::id> flushersOf(const std::filesystem::path& item);

    // While a hold lasts, a flush of `folder` or of a file in it waits until the hold ends: what a
    // crash at that moment would leave can be looked at. `waiting` is called on the flushing thread
    // as each such flush starts to wait. One hold at a time.
    class Hold {
      public:
        Hold(const std::filesystem::path& folder, std::function<void()> waiting);
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        // Lets the waiting flushes go on.
        ~Hold();
    };
};
