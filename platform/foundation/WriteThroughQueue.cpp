#include "platform/foundation/WriteThroughQueue.h"

#include "platform/foundation/FileManager.h"

namespace foundation {

WriteThroughQueue::WriteThroughQueue(std::string label) : dispatchQueue(std::move(label)) {}

bool WriteThroughQueue::replaceFile(const std::filesystem::path& file, std::string_view bytes) {
    if (!FileManager::writeFileAtomically(file, bytes, dispatchQueue, FileManager::Deferred::Replacement)) {
        return false;
    }
    countQueuedChange();
    return true;
}

void WriteThroughQueue::removeFile(const std::filesystem::path& file) {
    change([file] { FileManager::removeItem(file); });
}

void WriteThroughQueue::change(std::function<void()> block) {
    dispatchQueue.async(std::move(block));
    countQueuedChange();
}

void WriteThroughQueue::waitForChanges() {
    if (hasUnlandedChanges()) {
        dispatchQueue.sync([] {});
    }
}

void WriteThroughQueue::countQueuedChange() {
    ++unlandedChanges;
    dispatchQueue.async([this] { --unlandedChanges; });
}

} // namespace foundation
