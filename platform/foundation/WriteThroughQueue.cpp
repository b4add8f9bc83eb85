#include "platform/foundation/WriteThroughQueue.h"

#include "platform/foundation/FileManager.h"

#include <algorithm>

namespace foundation {

WriteThroughQueue::WriteThroughQueue(std::string label) : dispatchQueue(std::move(label)) {}

bool WriteThroughQueue::replaceFile(const path& file, std::string_view bytes) {
    if (!FileManager::writeFileAtomically(file, bytes, dispatchQueue)) {
        return false;
    }
    keepUntilLanded(file, std::string(bytes));
    return true;
}

void WriteThroughQueue::removeFile(const path& file) {
    dispatchQueue.async([file] { FileManager::removeItem(file); });
    keepUntilLanded(file, std::nullopt);
}

void WriteThroughQueue::change(std::function<void()> block) {
    {
        std::lock_guard lock(mutex);
        ++unlandedStoreChanges;
    }
    dispatchQueue.async([this, block = std::move(block)] {
        block();
        std::lock_guard lock(mutex);
        --unlandedStoreChanges;
    });
}

void WriteThroughQueue::keepUntilLanded(const path& file, std::optional<std::string> bytes) {
    const path key = file.lexically_normal();
    unsigned long long serial = 0;
    {
        std::lock_guard lock(mutex);
        serial = ++lastSerial;
        unlandedChanges[key] = UnlandedChange{std::move(bytes), serial};
    }
    dispatchQueue.async([this, key, serial] {
        std::lock_guard lock(mutex);
        if (const auto change = unlandedChanges.find(key);
            change != unlandedChanges.end() && change->second.serial == serial) {
            unlandedChanges.erase(change);
        }
    });
}

std::optional<std::string> WriteThroughQueue::readFile(const path& file) const {
    {
        std::lock_guard lock(mutex);
        if (const auto change = unlandedChanges.find(file.lexically_normal());
            change != unlandedChanges.end()) {
            return change->second.bytes;
        }
    }
    // Landed, or never given: nothing on the queue changes it now.
    return FileManager::readFile(file);
}

bool WriteThroughQueue::hasChangeOf(const path& file) const {
    std::lock_guard lock(mutex);
    return unlandedChanges.contains(file.lexically_normal());
}

std::vector<std::string> WriteThroughQueue::removeStaleTemporariesIn(const path& folder) const {
    // Held while the folder is read: a change the queue lands meanwhile is forgotten only after
    // its rename or removal, so it is either listed or still kept here.
    std::lock_guard lock(mutex);
    if (unlandedChanges.empty() && unlandedStoreChanges == 0) {
        return FileManager::removeStaleTemporariesIn(folder);
    }
    std::vector<std::string> names = FileManager::contentsOfDirectory(folder);
    const path parent = folder.lexically_normal();
    for (const auto& [file, change] : unlandedChanges) {
        if (file.parent_path() != parent) {
            continue;
        }
        const std::string name = file.filename().string();
        const auto at = std::lower_bound(names.begin(), names.end(), name);
        const bool listed = at != names.end() && *at == name;
        if (change.bytes && !listed) {
            names.insert(at, name);
        } else if (!change.bytes && listed) {
            names.erase(at);
        }
    }
    return names;
}

void WriteThroughQueue::waitForChanges() {
    if (hasUnlandedChanges()) {
        dispatchQueue.sync([] {});
    }
}

bool WriteThroughQueue::hasUnlandedChanges() const {
    std::lock_guard lock(mutex);
    return !unlandedChanges.empty() || unlandedStoreChanges > 0;
}

} // namespace foundation
