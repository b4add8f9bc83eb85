#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileDescriptor.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A store's write-through queue: the serial queue on which its files' flushes to the disk run after
// their changes have answered. A change is in the file system before it answers (the new bytes
// renamed over the file, a removal done, a database's transaction committed), so a reader reads
// the files themselves and an end of the app keeps every change answered; only an end of the
// system before the queue has run may lose the last of them. Owned by its store for the life of
// the app; any thread, with the store serialising the changes of one file.
class WriteThroughQueue final {
  public:
    using path = std::filesystem::path;

    explicit WriteThroughQueue(std::string label);
    WriteThroughQueue(const WriteThroughQueue&) = delete;
    WriteThroughQueue& operator=(const WriteThroughQueue&) = delete;

    // For work that must follow the flushes given so far.
    DispatchQueue& queue() { return dispatchQueue; }
    // FileManager::writeFileAtomically without waiting for the disk: the file holds the new bytes
    // when it answers, and their flush and the folder's follow on the queue. False, with the file
    // as it was, when they could not be put in its place.
    bool replaceFile(const path& file, std::string_view bytes);
    // FileManager::writeNewFile, its flushes left to the queue.
    bool writeNewFile(const path& file, std::string_view bytes);
    // Removes the file now; the folder's flush follows on the queue.
    void removeFile(const path& file);
    // Flushes the file (when it is still there) and its folder on the queue: for a store that
    // changed the file itself, as a database does. A flush of the file still waiting there is
    // not asked for again: it flushes whatever the file holds when it runs.
    void flush(const path& file);

    // Returns once every change answered so far is on the disk; at once when no flush is left.
    void waitForFlushes();

  private:
    // Keeps the file's present bytes open until the queue has run: the system frees a replaced or
    // removed file's blocks at its last close, on the queue then, not in the caller's rename or
    // removal, where it cost most of a change's time.
    void holdUntilFlushed(const path& file);

    std::mutex mutex;
    // The files whose flush is on the queue and has not started.
    std::set<path> queuedFlushes;
    // The flushes on the queue that have not ended.
    unsigned unfinishedFlushes = 0;
    // Files replaced or removed since the last flush began, closed by the next one.
    std::vector<FileDescriptor> held;
    DispatchQueue dispatchQueue;
};

} // namespace foundation
