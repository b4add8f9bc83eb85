/*
 * Makes each change to a file land in the file system before the call returns, and queues the disk
 * flush to run afterwards on a serial queue. Replacing or removing first opens the file's current
 * bytes; those descriptors are held and only closed by the next flush block. A shared mutex guards
 * the set of pending paths, the count of unfinished flushes and the held descriptors.
 */
#include "platform/foundation/WriteThroughQueue.h"

#include "platform/foundation/FileManager.h"

#include <fcntl.h>

namespace foundation {

WriteThroughQueue::WriteThroughQueue(std::string label) : dispatchQueue(std::move(label)) {}

bool WriteThroughQueue::replaceFile(const path& file, std::string_view bytes) {
    holdUntilFlushed(file);
    if (!FileManager::writeFileUnflushed(file, bytes)) {
        return false;
    }
    flush(file);
    return true;
}

bool WriteThroughQueue::writeNewFile(const path& file, std::string_view bytes) {
    // A brand-new file has no earlier bytes, so nothing is held open before writing it.
    if (!FileManager::writeNewFile(file, bytes)) {
        return false;
    }
    flush(file);
    return true;
}

void WriteThroughQueue::removeFile(const path& file) {
    holdUntilFlushed(file);
    FileManager::removeItem(file);
    flush(file);
}

void WriteThroughQueue::flush(const path& file) {
    {
        std::lock_guard lock(mutex);
        // Paths are normalised, so "a/./b" and "a/b" count as one pending flush; a second request
        // for the same path returns here without queueing another block.
        if (!queuedFlushes.insert(file.lexically_normal()).second) {
            return;
        }
        ++unfinishedFlushes;
    }
    dispatchQueue.async([this, file] {
        // Forgotten before it starts: a change made while it runs may not be in what it flushes.
        {
            std::lock_guard lock(mutex);
            queuedFlushes.erase(file.lexically_normal());
        }
        FileManager::flushToDisk(file);
        // The held descriptors are swapped out under the lock. Because `released` is declared
        // before `lock`, it is destroyed after the lock is released, so the files are closed
        // outside the mutex.
        std::vector<FileDescriptor> released;
        std::lock_guard lock(mutex);
        released.swap(held);
        --unfinishedFlushes;
    });
}

void WriteThroughQueue::holdUntilFlushed(const path& file) {
    // Not a link's target, and never a pipe's writer awaited.
    FileDescriptor present(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!present.isValid()) {
        return;
    }
    std::lock_guard lock(mutex);
    held.push_back(std::move(present));
}

void WriteThroughQueue::waitForFlushes() {
    {
        std::lock_guard lock(mutex);
        if (unfinishedFlushes == 0) {
            return;
        }
    }
    // The queue is serial, so an empty block run synchronously returns only after every flush
    // queued before it. The mutex must not be held here, because each flush block takes it.
    dispatchQueue.sync([] {});
}

} // namespace foundation
