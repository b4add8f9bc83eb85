#pragma once

#include "platform/foundation/DispatchQueue.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace foundation {

// A store's write-through queue: the serial queue on which the store's files reach the disk after
// their saves have answered. It counts the changes of files on it that have not landed (a
// replacement left to it, a removal, a store's own change), so that a reader of the files waits for
// the queue only while there are some, and a read after none costs no hand-over to its worker.
// Owned by its store for the life of the app; any thread.
class WriteThroughQueue final {
  public:
    explicit WriteThroughQueue(std::string label);
    WriteThroughQueue(const WriteThroughQueue&) = delete;
    WriteThroughQueue& operator=(const WriteThroughQueue&) = delete;

    // For the writes that leave only their flushes to the queue (FileManager's new files and
    // folder flushes): nothing a reader could miss waits on it.
    DispatchQueue& queue() { return dispatchQueue; }
    // FileManager::writeFileAtomically with the replacement left to the queue (Deferred::Replacement):
    // false at once when the temporary cannot be written; otherwise the file keeps its old bytes
    // until the queue has put the new ones in its place.
    bool replaceFile(const std::filesystem::path& file, std::string_view bytes);
    // Removes the file on the queue, after the changes given it before: a replacement still on its
    // way does not bring the file back.
    void removeFile(const std::filesystem::path& file);
    // Runs a store's own change of its files on the queue, after the changes given before it,
    // counted until it has run. The block takes copies of what it writes: its caller goes on.
    void change(std::function<void()> block);
    // Returns once every change given so far has landed; at once when none is on the queue.
    void waitForChanges();
    // Whether a change given so far has still to land: the file may still hold what was before it.
    bool hasUnlandedChanges() const { return unlandedChanges > 0; }

  private:
    // A reader that asks after the change is queued finds it counted until the queue has run it.
    void countQueuedChange();

    // Declared before the queue, which runs what is still on it (the counts' ends too) as it ends.
    std::atomic<unsigned> unlandedChanges{0};
    DispatchQueue dispatchQueue;
};

} // namespace foundation
