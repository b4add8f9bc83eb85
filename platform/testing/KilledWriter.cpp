#include "platform/testing/KilledWriter.h"

#include "platform/foundation/FileDescriptor.h"

#include <array>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing {

namespace {

// What was read of the watch: true at the first event that names `name` (any event when empty).
bool namesItem(const char* events, ssize_t length, const std::string& name) {
    for (ssize_t offset = 0; offset < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + offset);
        if (name.empty() || (event->len > 0 && name == event->name)) {
            return true;
        }
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return false;
}

// Waits for the child and reports whether it was the kill that ended it.
bool reap(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace

void KilledWriter::killAfter(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    if (child < 0) {
        return;
    }
    // A child stuck for a minute (waiting for a worker thread, which a fork does not have) is
    // ended there, so a test never hangs.
    for (int step = 0; step < 6000; ++step) {
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            return;
        }
        ::usleep(10 * 1000);
    }
    ::kill(child, SIGKILL);
    reap(child);
}

bool KilledWriter::killAtFirstChangeOf(const std::filesystem::path& item, const std::function<void()>& work) {
    const bool folder = std::filesystem::is_directory(item);
    foundation::FileDescriptor watch(::inotify_init1(IN_CLOEXEC));
    // A file is replaced by a rename over it, which only its folder sees.
    const std::filesystem::path watched = folder ? item : item.parent_path();
    const std::string name = folder ? std::string() : item.filename().string();
    const std::uint32_t events = folder ? IN_DELETE | IN_MOVED_FROM | IN_MOVE_SELF | IN_DELETE_SELF
                                        : IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;
    if (!watch.isValid() || ::inotify_add_watch(watch.get(), watched.c_str(), events) < 0) {
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    if (child < 0) {
        return false;
    }
    alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
    // A child stuck for a minute is ended too, so a test never hangs.
    for (int step = 0; step < 6000; ++step) {
        pollfd ready{watch.get(), POLLIN, 0};
        // Polled in short steps, as a child that ends without a change sends no event.
        if (::poll(&ready, 1, 10) > 0) {
            const ssize_t length = ::read(watch.get(), buffer.data(), buffer.size());
            if (length > 0 && namesItem(buffer.data(), length, name)) {
                ::kill(child, SIGKILL);
                return reap(child);
            }
        }
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            return false;
        }
    }
    ::kill(child, SIGKILL);
    reap(child);
    return false;
}

} // namespace testing
