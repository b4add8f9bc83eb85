/*
 * Keeps a thread-guarded picture of the cloud store's file names, both as one set and grouped by
 * extension. It turns each new listing from the store into update and delete notifications per
 * extension. Listings are compared on a private serial queue, and each notification is then posted
 * on the main queue. The shared instance must be made through create, because start hands the
 * store a weak pointer to the manager, and that pointer is only valid once a shared_ptr owns it.
 */
#include "app/TarotCloudFileManager.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"

#include <filesystem>
#include <utility>

using foundation::DispatchQueue;

namespace {

constexpr char enabledTitle[] = "iCloud Enabled";
constexpr char enabledMessage[] =
    "You have saved spreads & stats on this device but have choosen to switch to using iCloud storage. To "
    "view "
    "locally stored data switch off iCloud. No data will be lost in switching on and off iCloud";
constexpr char disabledTitle[] = "iCloud Disabled";
constexpr char disabledMessage[] =
    "iCloud has been disabled for this App. Any previously saved spreads and stats will not be viewable seen "
    "until "
    "you re-enable iCloud. All new spreads and stats will be saved on your device from now on";

} // namespace

TarotCloudFileManager::TarotCloudFileManager(std::shared_ptr<services::CloudDocumentStore> documentStore)
    : store(std::move(documentStore)) {}

// The function-local static is created once and never released, so delegate callbacks and queued
// blocks always find the manager alive.
TarotCloudFileManager& TarotCloudFileManager::getInstance() {
    static const std::shared_ptr<TarotCloudFileManager> front =
        create(services::CloudDocumentStore::shared());
    return *front;
}

std::shared_ptr<TarotCloudFileManager>
TarotCloudFileManager::create(std::shared_ptr<services::CloudDocumentStore> store) {
    // The constructor is private, so make_shared cannot reach it and plain new is used instead.
    // start must follow, because weak_from_this is empty until a shared_ptr owns the object.
    std::shared_ptr<TarotCloudFileManager> front(new TarotCloudFileManager(std::move(store)));
    front->start();
    return front;
}

void TarotCloudFileManager::start() {
    // The store is set up with the container identifier first, which is none while iCloud is
    // unavailable. The delegate is then set before updateFiles, so the first listing reaches this
    // manager.
    store->setUp(MorvaneUtilities::iCloudContainer());
    store->setDelegate(weak_from_this());
    store->updateFiles();
}

DispatchQueue& TarotCloudFileManager::cloudFileHandlerQueue() {
    static DispatchQueue queue(foundation::Bundle::main().identifier() + ".cloud.filehandler");
    return queue;
}

std::string TarotCloudFileManager::keyForNotificationOfFileOfTypeUpdate(const std::string& extension) {
    return "TarotCloudFileOfTypeUpdate-" + extension;
}

std::string TarotCloudFileManager::keyForNotificationOfFileOfTypeDelete(const std::string& extension) {
    return "TarotCloudFileOfTypeDelete-" + extension;
}

std::string TarotCloudFileManager::pathExtension(const std::string& name) {
    std::string extension = std::filesystem::path(name).extension().string();
    // The leading dot is dropped: "deck.spread" gives "spread", and a name with no extension gives
    // "", which is the key it is grouped under.
    return extension.empty() ? extension : extension.substr(1);
}

std::optional<TarotCloudFileManager::FileNameSet>
TarotCloudFileManager::fileNamesForType(const std::string& extension) const {
    std::lock_guard lock(mutex);
    auto found = filesByType.find(extension);
    if (found == filesByType.end()) {
        return std::nullopt;
    }
    // The set is returned as a copy taken under the lock, so callers never see it change under
    // them.
    return found->second;
}

std::optional<TarotCloudFileManager::FileNameSet> TarotCloudFileManager::allFiles() const {
    std::lock_guard lock(mutex);
    // This is none until the store has delivered its first listing, and an empty set after an
    // empty one.
    return knownFiles;
}

std::map<std::string, TarotCloudFileManager::FileNameSet> TarotCloudFileManager::sortedFiles() const {
    std::lock_guard lock(mutex);
    return filesByType;
}

void TarotCloudFileManager::cloudStoreFilesChanged(const std::vector<services::CloudDocumentMetadata>&,
                                                   const std::vector<std::string>& names) {
    // The captured shared_ptr keeps the manager alive while the block waits on the serial queue,
    // which keeps the listings in the order they arrived.
    cloudFileHandlerQueue().async(
        [front = shared_from_this(), names] { postOnMainQueue(front->applyFileList(names)); });
}

std::vector<TarotCloudFileManager::Post>
TarotCloudFileManager::applyFileList(const std::vector<std::string>& names) {
    std::lock_guard lock(mutex);
    FileNameSet listed(names.begin(), names.end());
    // An unchanged listing gives no posts. The first listing never equals the absent set, even
    // when it is empty, so it always initialises knownFiles.
    if (knownFiles == listed) {
        return {};
    }
    if (!knownFiles) {
        knownFiles.emplace();
    }
    FileNameSet gone = *knownFiles;
    std::set<std::string> newExtensions;
    for (const std::string& name : names) {
        gone.erase(name);
        // Only names not yet known trigger an update. The update post carries every file of that
        // extension, not just the new ones, and all update posts come before the delete posts.
        if (knownFiles->insert(name).second) {
            std::string extension = pathExtension(name);
            filesByType[extension].insert(name);
            newExtensions.insert(extension);
        }
    }
    std::vector<Post> posts;
    for (const std::string& extension : newExtensions) {
        posts.push_back({keyForNotificationOfFileOfTypeUpdate(extension), filesByType[extension]});
    }
    std::map<std::string, FileNameSet> removed;
    for (const std::string& name : gone) {
        knownFiles->erase(name);
        std::string extension = pathExtension(name);
        auto filed = filesByType.find(extension);
        // Names whose extension was cleared by deleteAllFilesOfType are no longer filed, so they
        // leave knownFiles without any delete post. For example, with {a.x, b.y} known and {a.x,
        // c.x} listed, this gives one x update holding {a.x, c.x} and one y delete holding {b.y}.
        if (filed != filesByType.end() && filed->second.erase(name) > 0) {
            removed[extension].insert(name);
        }
    }
    for (auto& [extension, removedNames] : removed) {
        posts.push_back({keyForNotificationOfFileOfTypeDelete(extension), std::move(removedNames)});
    }
    return posts;
}

void TarotCloudFileManager::deleteAllFilesOfType(const std::string& extension) {
    cloudFileHandlerQueue().async([front = shared_from_this(), extension] {
        FileNameSet names;
        {
            std::lock_guard lock(front->mutex);
            auto filed = front->filesByType.find(extension);
            if (filed == front->filesByType.end()) {
                return;
            }
            names = std::move(filed->second);
            // The names stay known, so later lists that still or no longer hold them announce nothing.
            front->filesByType.erase(filed);
        }
        for (const std::string& name : names) {
            front->store->deleteDocument(name);
        }
        // This delete post carries no object, unlike the ones from applyFileList, so observers
        // must handle an empty payload.
        postOnMainQueue({{keyForNotificationOfFileOfTypeDelete(extension), std::nullopt}});
    });
}

void TarotCloudFileManager::postOnMainQueue(std::vector<Post> posts) {
    for (Post& post : posts) {
        // Each post gets its own main-queue block, queued in the order of the list.
        DispatchQueue::main([post = std::move(post)] {
            std::any object;
            if (post.object) {
                // An absent set is posted as an empty std::any rather than as an empty set.
                object = *post.object;
            }
            foundation::NotificationCenter::defaultCenter().post(post.name, std::move(object));
        });
    }
}

void TarotCloudFileManager::cloudStoreAvailabilityChanged(bool available, const std::string&,
                                                          const std::optional<std::filesystem::path>&) {
    DispatchQueue::main([available] {
        // Observers hear of the change first, and the alert is shown after. The title and message
        // are chosen by the same flag.
        foundation::NotificationCenter::defaultCenter().post(availabilityChangedNotification, available);
        auto alert = std::make_shared<ui::AlertView>(
            available ? enabledTitle : disabledTitle, available ? enabledMessage : disabledMessage,
            std::weak_ptr<ui::AlertViewDelegate>(), "OK", std::vector<std::string>());
        alert->show();
    });
}
