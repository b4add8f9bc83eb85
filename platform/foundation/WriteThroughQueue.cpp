#include "platform/foundation/WriteThroughQueue.h"

#include "platform/foundation/FileManager.h"

namespace foundation {

WriteThroughQueue::WriteThroughQueue(std::string label) : dispatchQueue(std::move(label)) {}

bool WriteThroughQueue::replaceFile(const path& file, std::string_view bytes) {
    if (!FileManager::writeFileUnflushed(file, bytes)) {
        return false;
    }
    flush(file);
    return true;
}

bool WriteThroughQueue::writeNewFile(const path& file, std::string_view bytes) {
    if (!FileManager::writeNewFile(file, bytes)) {
        return false;
    }
    flush(file);
    return true;
}

void WriteThroughQueue::removeFile(const path& file) {
    FileManager::removeItem(file);
    flush(file);
}

void WriteThroughQueue::flush(const path& file) {
    {
        std::lock_guard lock(mutex);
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
        std::lock_guard lock(mutex);
        --unfinishedFlushes;
    });
}

void WriteThroughQueue::waitForFlushes() {
    {
        std::lock_guard lock(mutex);
        if (unfinishedFlushes == 0) {
            return;
        }
    }
    dispatchQueue.sync([] {});
}

} // namespace foundation
