/*
 * Stands in for fsync and fdatasync for the whole test program: each call first records the
 * flushed file's device, inode and calling thread in one shared list, then, if a hold covers that
 * file, blocks until the hold ends, and only then calls the next definition that dlsym finds.
 * flushersOf matches the list against what a path names at the time it is asked, and clear empties
 * the list. A Hold sets the shared folder and callback under the hold's mutex, and its destructor
 * clears them and wakes every waiting flush.
 */
#include "tests/DiskFlushes.h"

#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

// Kept by device and inode rather than by path, so a flush of a temporary file that is later
// renamed onto `item` still counts as a flush of `item` when flushersOf looks it up.
struct Flush {
    dev_t device;
    ino_t inode;
    std::thread::id thread;
};

struct Recorded {
    std::mutex mutex;
    std::vector<Flush> flushes;
};

// Function-local statics are built on first use, so a flush that happens before main still finds
// the list ready.
Recorded& recorded() {
    static Recorded shared;
    return shared;
}

struct Held {
    std::mutex mutex;
    std::condition_variable released;
    // Canonical, so it compares equal to the resolved paths in /proc; empty means there is no
    // hold.
    std::optional<std::filesystem::path> folder;
    // Called while the hold's mutex is held, so it must not make or end a Hold, which locks the
    // same non-recursive mutex.
    std::function<void()> waiting;
};

Held& held() {
    static Held shared;
    return shared;
}

// The path the descriptor was opened with, as the system resolved it.
std::filesystem::path pathOf(int fd) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
}

// Holds only a flush of the folder itself or of a direct child; a file in a subfolder, or a
// descriptor whose path cannot be read (an empty path), passes straight through.
void waitWhileHeld(int fd) {
    Held& hold = held();
    std::unique_lock lock(hold.mutex);
    if (!hold.folder) {
        return;
    }
    const std::filesystem::path item = pathOf(fd);
    if (item != *hold.folder && item.parent_path() != *hold.folder) {
        return;
    }
    hold.waiting();
    // The wait releases the mutex, so other flushes can reach their own waits too, and the
    // predicate guards against spurious wakeups.
    hold.released.wait(lock, [&hold] { return !hold.folder; });
}

void record(int fd) {
    struct stat status {};
    // When fstat fails nothing is recorded, but the flush itself still goes ahead.
    if (::fstat(fd, &status) != 0) {
        return;
    }
    Recorded& all = recorded();
    std::lock_guard lock(all.mutex);
    all.flushes.push_back({status.st_dev, status.st_ino, std::this_thread::get_id()});
}

} // namespace

// Take the place of the C library's fsync and fdatasync (SQLite's) for everything linked into the
// test program.
extern "C" int fsync(int fd) {
    // RTLD_NEXT skips this definition and finds the C library's, and the static is looked up once
    // even across threads.
    static const auto system = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    // Recorded before the hold, so a flush that is waiting already shows in flushersOf.
    record(fd);
    waitWhileHeld(fd);
    return system(fd);
}

extern "C" int fdatasync(int fd) {
    static const auto system = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    record(fd);
    waitWhileHeld(fd);
    return system(fd);
}

void DiskFlushes::clear() {
    Recorded& all = recorded();
    std::lock_guard lock(all.mutex);
    all.flushes.clear();
}

std::vector<std::thread::id> DiskFlushes::flushersOf(const std::filesystem::path& item) {
    struct stat status {};
    // A path that is missing now gives an empty list; entries come back in the order they were
    // recorded.
    if (::stat(item.c_str(), &status) != 0) {
        return {};
    }
    Recorded& all = recorded();
    std::lock_guard lock(all.mutex);
    std::vector<std::thread::id> threads;
    for (const Flush& flush : all.flushes) {
        if (flush.device == status.st_dev && flush.inode == status.st_ino) {
            threads.push_back(flush.thread);
        }
    }
    return threads;
}

DiskFlushes::Hold::Hold(const std::filesystem::path& folder, std::function<void()> waiting) {
    Held& hold = held();
    std::lock_guard lock(hold.mutex);
    // canonical throws when the folder does not exist, so the hold is never set for a missing
    // folder.
    hold.folder = std::filesystem::canonical(folder);
    hold.waiting = std::move(waiting);
}

DiskFlushes::Hold::~Hold() {
    Held& hold = held();
    {
        std::lock_guard lock(hold.mutex);
        hold.folder.reset();
        hold.waiting = nullptr;
    }
    // Notified after the lock is released; each woken flush then finds no folder set and goes on
    // to the real call.
    hold.released.notify_all();
}
