#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/services/BackgroundTicker.h"
#include "platform/services/CloudDocument.h"
#include "platform/services/CloudDocumentStoreDelegate.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services {

// The iCloud document store: named documents in the Documents folder of the app's iCloud
// container, which exists only while iCloud is signed in. The folder is the shared truth: two
// instances of the app whose containers lead to one iCloud folder see each other's documents,
// because every listing reads the folder again. While set up, the store refreshes every
// `refreshInterval` seconds of real time: it lists the folder and reports the list when it
// changed, and notices sign-in and sign-out. Documents are written whole (temporary file, then rename), so
// a listing never holds half a document; hidden files, links and folders are not documents.
//
// Any thread may call it. File work runs on one serial queue; completions and delegate calls
// arrive on the main thread. Names from outside must be plain file names, else they are refused.
class CloudDocumentStore final : public std::enable_shared_from_this<CloudDocumentStore> {
  public:
    using path = std::filesystem::path;
    // Answers the iCloud container folder, or nothing while iCloud is unavailable.
    using Locator = std::function<std::optional<path>()>;
    using SaveCompletion = std::function<void(bool saved)>;
    using SetAsideCompletion = std::function<void(bool keptAside)>;
    // `error` is empty on success; the document then holds the bytes and is open until closed.
    using RetrieveCompletion =
        std::function<void(std::shared_ptr<CloudDocument> document, std::string error)>;

    static constexpr double refreshInterval = 2.0;
    // The app's store, over Container::shared().iCloudContainer().
    static std::shared_ptr<CloudDocumentStore> shared();
    // A store over another container (a second app instance in tests).
    static std::shared_ptr<CloudDocumentStore> create(Locator locateContainer);
    ~CloudDocumentStore();
    CloudDocumentStore(const CloudDocumentStore&) = delete;
    CloudDocumentStore& operator=(const CloudDocumentStore&) = delete;

    // Binds the store to the container of that identifier (none: iCloud is not available) and
    // starts watching. The delegate then hears that the store initialised, or that it is unavailable.
    void setUp(std::optional<std::string> containerIdentifier);
    void setDelegate(std::weak_ptr<CloudDocumentStoreDelegate> delegate);
    // Lists the documents and reports the list to the delegate, changed or not.
    void updateFiles();

    void deleteDocument(const std::string& name);
    // Moves a document that cannot be used out of the way, beside it as FileManager::setAside does,
    // so that it is kept (an earlier one too) but no longer listed under its name.
    void setAsideDocument(const std::string& name, std::string label, SetAsideCompletion completion);
    // Creates or replaces the document with exactly `contents`.
    void saveAndCloseDocument(const std::string& name, std::string contents, SaveCompletion completion = {});
    void retrieveDocument(const std::string& name, RetrieveCompletion completion);
    // Answers after the saves and deletions asked for before it have been done.
    bool documentExists(const std::string& name);
    void closeDocument(const std::shared_ptr<CloudDocument>& document);

    bool isAvailable() const;
    std::optional<path> documentsFolder() const;
    std::size_t openDocumentCount() const;
    // Looks at the sign-in state now; tells the delegate of a change.
    void checkAvailability();
    // What every tick does: checks the sign-in state, lists the folder and reports a changed list.
    void refresh();
    void stopWatching();

  private:
    enum class Report { Always, WhenChanged };

    explicit CloudDocumentStore(Locator locateContainer);
    std::string identityToken() const;
    void activate();
    void watch();
    void relist(Report report);
    void relistAfterChange(const path& folder);
    void list(path folder, Report report, bool clearsQueuedFlag);
    void reportFiles(const path& folder, std::vector<CloudDocumentMetadata> items, Report report);
    void tellDelegate(const std::function<void(CloudDocumentStoreDelegate&)>& message) const;
    std::optional<path> folderForDocument(const std::string& name, const char* operation) const;

    const Locator locateContainer;
    // Set while a listing waits on the queue, so a burst of saves lists the folder once.
    std::atomic<bool> relistQueued = false;

    mutable std::mutex mutex;
    std::optional<std::string> containerIdentifier;
    bool setUpDone = false;
    std::weak_ptr<CloudDocumentStoreDelegate> delegate;
    // Main thread only: what the delegate was last told.
    std::optional<bool> reportedAvailable;
    std::optional<std::vector<std::string>> reportedNames;
    std::unique_ptr<BackgroundTicker> watcher;
    std::size_t openDocuments = 0;
    foundation::ObserverToken identityObserver;
    // Declared last so that it is drained and joined first, while the rest of the store still exists.
    foundation::DispatchQueue queue;
};

} // namespace services
