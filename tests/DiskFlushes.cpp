#include "tests/DiskFlushes.h"

#include <dlfcn.h>
#include <mutex>
#include <sys/stat.h>

namespace {

struct Flush {
    dev_t device;
    ino_t inode;
    std::thread::id thread;
};

struct Recorded {
    std::mutex mutex;
    std::vector<Flush> flushes;
};

Recorded& recorded() {
    static Recorded shared;
    return shared;
}

void record(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return;
    }
    Recorded& all = recorded();
    std::lock_guard lock(all.mutex);
    all.flushes.push_back({status.st_dev, status.st_ino, std::this_thread::get_id()});
}

} // namespace

// Takes the place of the C library's fsync for everything linked into the test program.
extern "C" int fsync(int fd) {
    static const auto system = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    record(fd);
    return system(fd);
}

void DiskFlushes::clear() {
    Recorded& all = recorded();
    std::lock_guard lock(all.mutex);
    all.flushes.clear();
}

std::vector<std::thread::id> DiskFlushes::flushersOf(const std::filesystem::path& item) {
    struct stat status {};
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
