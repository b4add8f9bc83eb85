#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/services/CloudDocumentStore.h"
#include "platform/services/CloudDocumentStoreDelegate.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The app's one front to the iCloud document store. It knows which documents the app's iCloud
// container holds, filed by extension ("spread", "clog", "stats"), and tells the stores which
// names appeared and which disappeared with the notifications
// "TarotCloudFileOfTypeUpdate-<extension>" (object: a FileNameSet of every known name of that
// extension) and "TarotCloudFileOfTypeDelete-<extension>" (object: a FileNameSet of the names that
// went, or no object after deleteAllFilesOfType). It reads and writes no document contents.
//
// Made once on first use, from any thread, and never released. The name sets change only on the
// ".cloud.filehandler" queue; every reader gets a copy, so no caller walks a set the queue is
// changing. Store callbacks and notification posts run on the main thread.
class TarotCloudFileManager final : public services::CloudDocumentStoreDelegate,
                                    public std::enable_shared_from_this<TarotCloudFileManager> {
  public:
    // Posted on the main queue when the iCloud account comes or goes (object: bool, available),
    // before the alert that tells the user.
    static constexpr char availabilityChangedNotification[] = "TarotCloudAvailabilityChanged";
    using FileNameSet = std::set<std::string>;

    static TarotCloudFileManager& getInstance();
    // A front over another document store (tests): bound to the app's container identifier,
    // made the store's delegate, and the first listing asked for.
    static std::shared_ptr<TarotCloudFileManager> create(std::shared_ptr<services::CloudDocumentStore> store);
    TarotCloudFileManager(const TarotCloudFileManager&) = delete;
    TarotCloudFileManager& operator=(const TarotCloudFileManager&) = delete;

    // The known names of that extension; none before the store's first list or for an extension
    // the front holds no set for.
    std::optional<FileNameSet> fileNamesForType(const std::string& extension) const;
    // Deletes, asynchronously, every known document of that extension, forgets the extension's
    // set and announces the deletion without an object. Nothing happens for an extension without
    // a set.
    void deleteAllFilesOfType(const std::string& extension);

    static std::string keyForNotificationOfFileOfTypeUpdate(const std::string& extension);
    static std::string keyForNotificationOfFileOfTypeDelete(const std::string& extension);

    const std::shared_ptr<services::CloudDocumentStore>& iCloudManager() const { return store; }
    // Copies of the known names, and of the names by extension.
    std::optional<FileNameSet> allFiles() const;
    std::map<std::string, FileNameSet> sortedFiles() const;

    // The serial queue, one per process, on which the name sets change.
    static foundation::DispatchQueue& cloudFileHandlerQueue();
    // A name's extension without the dot; "" when it has none.
    static std::string pathExtension(const std::string& name);

    void cloudStoreFilesChanged(const std::vector<services::CloudDocumentMetadata>& items,
                                const std::vector<std::string>& names) override;
    void cloudStoreAvailabilityChanged(bool available, const std::string& identityToken,
                                       const std::optional<std::filesystem::path>& container) override;

  private:
    struct Post {
        std::string name;
        std::optional<FileNameSet> object;
    };

    explicit TarotCloudFileManager(std::shared_ptr<services::CloudDocumentStore> store);
    void start();
    // On the queue: the posts that a newly reported list calls for, in order.
    std::vector<Post> applyFileList(const std::vector<std::string>& names);
    static void postOnMainQueue(std::vector<Post> posts);

    const std::shared_ptr<services::CloudDocumentStore> store;
    mutable std::mutex mutex;
    std::optional<FileNameSet> knownFiles;
    std::map<std::string, FileNameSet> filesByType;
};
