#pragma once

#include "platform/foundation/DispatchQueue.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A store's write-through queue: the serial queue on which the store's files reach the disk after
// their saves have answered. It keeps the changes of files on it that have not landed (the bytes
// of a replacement left to it, a removal; a store's own change only counted), so that a reader of the files
// can read what they will hold without waiting for the disk, or wait for the queue only while there are some,
// and a read after none costs no hand-over to its worker. Owned by its store for the life of the app; any
// thread.
class WriteThroughQueue final {
  public:
    using path = std::filesystem::path;

    explicit WriteThroughQueue(std::string label);
    WriteThroughQueue(const WriteThroughQueue&) = delete;
    WriteThroughQueue& operator=(const WriteThroughQueue&) = delete;

    // For the writes that leave only their flushes to the queue (FileManager's new files): nothing
    // a reader could miss waits on it.
    DispatchQueue& queue() { return dispatchQueue; }
    // FileManager::writeFileAtomically with the replacement left to the queue: false at once when
    // the temporary cannot be written; otherwise the file keeps its old bytes until the queue has
    // put the new ones in its place.
    bool replaceFile(const path& file, std::string_view bytes);
    // Removes the file on the queue, after the changes given it before: a replacement still on its
    // way does not bring the file back.
    void removeFile(const path& file);
    // Runs a store's own change of its files on the queue, after the changes given before it, kept
    // as one not landed until it has run. The block takes copies of what it writes: its caller goes
    // on. Its files are not known here, so a reader of them waits (waitForChanges).
    void change(std::function<void()> block);

    // What the file holds once the changes given so far have landed: the bytes of a replacement
    // still on the queue, none after a removal still on it, else what FileManager::readFile reads.
    std::optional<std::string> readFile(const path& file) const;
    // Whether a change of the file has still to land.
    bool hasChangeOf(const path& file) const;
    // FileManager::removeStaleTemporariesIn with the names of the folder as they will be once the
    // changes given so far have landed. While any is on the queue no temporary is removed: its own
    // may be one no write has touched for long, while the disk keeps the queue waiting.
    std::vector<std::string> removeStaleTemporariesIn(const path& folder) const;

    // Returns once every change given so far has landed; at once when none is on the queue.
    void waitForChanges();
    // Whether a change given so far has still to land: the file may still hold what was before it.
    bool hasUnlandedChanges() const;

  private:
    // A change not yet landed: the new bytes, or none for a removal. `serial` tells it from a later
    // change of the same file, which the earlier one's landing must not forget.
    struct UnlandedChange {
        std::optional<std::string> bytes;
        unsigned long long serial = 0;
    };
    // Called once the change is on the queue: a reader that asks after it finds it until the queue
    // has run it.
    void keepUntilLanded(const path& file, std::optional<std::string> bytes);

    // Declared before the queue, which runs what is still on it (the changes' landings too) as it
    // ends.
    mutable std::mutex mutex;
    std::map<path, UnlandedChange> unlandedChanges;
    // The stores' own changes (change) not yet run.
    unsigned unlandedStoreChanges = 0;
    unsigned long long lastSerial = 0;
    DispatchQueue dispatchQueue;
};

} // namespace foundation
