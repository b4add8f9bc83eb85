/*
 * Keeps documents in a "Documents" folder under a container found afresh by the locator on each
 * use. All file work runs on a serial queue, and answers and delegate messages return on the main
 * thread. A background ticker posts a refresh to the main thread at each interval. The refresh
 * compares availability and document names with what was last reported, so the delegate hears only
 * of changes. Nothing is available until `setUp` has been called with an identifier.
 */
#include "platform/services/CloudDocumentStore.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace services {

namespace {

namespace fs = std::filesystem;
using foundation::DispatchQueue;
using foundation::FileManager;
using foundation::Log;

// Hidden names are left out: the atomic writer's temporary files are hidden until renamed.
bool isDocumentName(std::string_view name) {
    // `&&` stops first, so `front` is read only for a name that `isSafeFileName` accepts.
    return FileManager::isSafeFileName(name) && name.front() != '.';
}

// A document is a regular file; links are not followed, so nothing outside the folder is reached.
std::optional<CloudDocumentMetadata> documentAt(const fs::path& folder, const std::string& name) {
    struct stat info {};
    // `lstat` does not follow links, so a symbolic link fails `S_ISREG` and is left out.
    if (::lstat((folder / name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // Example: 12 s and 500000000 ns give 12.5 seconds.
    double modified =
        static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
    return CloudDocumentMetadata{name, static_cast<std::uintmax_t>(info.st_size), foundation::Date(modified)};
}

// Completions hear on the main thread, as the store's callers expect.
void answerOnMain(std::function<void(bool)> completion, bool done) {
    // A missing completion is skipped, but the hop to the main thread still happens.
    DispatchQueue::main([completion = std::move(completion), done] {
        if (completion) {
            completion(done);
        }
    });
}

std::vector<CloudDocumentMetadata> listDocuments(const fs::path& folder) {
    std::vector<CloudDocumentMetadata> items;
    // An entry removed between the listing and its `lstat` is simply dropped.
    for (const std::string& name : FileManager::contentsOfDirectory(folder)) {
        if (!isDocumentName(name)) {
            continue;
        }
        if (auto item = documentAt(folder, name)) {
            items.push_back(std::move(*item));
        }
    }
    return items;
}

std::optional<std::string> readDocument(const fs::path& file) {
    // `O_NOFOLLOW` makes opening a link fail. `fstat` on the open descriptor then rejects
    // directories and other non-regular files.
    foundation::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fd.isValid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count == 0) {
            return bytes;
        }
        // A read interrupted by a signal is retried. Any other error discards the bytes read so
        // far.
        if (count < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (count > 0) {
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
    }
}

bool removeDocument(const fs::path& file) {
    struct stat info {};
    // A link is unlinked itself, not its target; directories are refused.
    return ::lstat(file.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && ::unlink(file.c_str()) == 0;
}

} // namespace

CloudDocumentStore::CloudDocumentStore(Locator locateContainer)
    : locateContainer(std::move(locateContainer)),
      queue(foundation::Bundle::main().identifier() + ".cloud.documents") {}

CloudDocumentStore::~CloudDocumentStore() {
    // Destroying the ticker joins its thread, so no tick starts after the store is gone.
    stopWatching();
}

std::shared_ptr<CloudDocumentStore> CloudDocumentStore::shared() {
    static const std::shared_ptr<CloudDocumentStore> store = [] {
        // The run loop is made first so that it outlives the store, whose queue and ticker use it.
        foundation::RunLoop::main();
        return create([] { return foundation::Container::shared().iCloudContainer(); });
    }();
    return store;
}

std::shared_ptr<CloudDocumentStore> CloudDocumentStore::create(Locator locateContainer) {
    // The store is built inside a shared_ptr so that `weak_from_this` works in the blocks it
    // queues.
    std::shared_ptr<CloudDocumentStore> store(new CloudDocumentStore(std::move(locateContainer)));
    // A sign-in or sign-out is seen at once rather than at the next refresh.
    store->identityObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        foundation::Container::iCloudIdentityChangedNotification,
        [weak = std::weak_ptr(store)](const foundation::Notification&) {
            if (auto observed = weak.lock()) {
                observed->checkAvailability();
            }
        });
    return store;
}

void CloudDocumentStore::setUp(std::optional<std::string> identifier) {
    {
        std::lock_guard lock(mutex);
        containerIdentifier = std::move(identifier);
        setUpDone = true;
    }
    DispatchQueue::main([weak = weak_from_this()] {
        if (auto store = weak.lock()) {
            store->activate();
        }
    });
}

void CloudDocumentStore::setDelegate(std::weak_ptr<CloudDocumentStoreDelegate> newDelegate) {
    std::lock_guard lock(mutex);
    delegate = std::move(newDelegate);
}

std::optional<CloudDocumentStore::path> CloudDocumentStore::documentsFolder() const {
    {
        std::lock_guard lock(mutex);
        if (!setUpDone || !containerIdentifier) {
            return std::nullopt;
        }
    }
    // The mutex is released before the locator runs. The container is found again on each call, so
    // a sign-out shows at once.
    auto container = locateContainer();
    if (!container) {
        return std::nullopt;
    }
    return *container / "Documents";
}

bool CloudDocumentStore::isAvailable() const {
    return documentsFolder().has_value();
}

std::string CloudDocumentStore::identityToken() const {
    auto container = locateContainer();
    if (!container) {
        return {};
    }
    // Instances whose containers lead to the same folder share one identity, as one account would.
    std::error_code error;
    // With an error code, `weakly_canonical` answers an empty path on failure, so the token is
    // then empty, as it is with no container.
    return fs::weakly_canonical(*container, error).string();
}

void CloudDocumentStore::tellDelegate(const std::function<void(CloudDocumentStoreDelegate&)>& message) const {
    std::shared_ptr<CloudDocumentStoreDelegate> listener;
    {
        std::lock_guard lock(mutex);
        // Only the lookup is done under the mutex. The message runs outside it, so a delegate may
        // call back into the store.
        listener = delegate.lock();
    }
    if (listener) {
        message(*listener);
    }
}

void CloudDocumentStore::activate() {
    auto folder = documentsFolder();
    {
        std::lock_guard lock(mutex);
        reportedAvailable = folder.has_value();
        // Clearing the names makes the next listing report whatever it finds, even with
        // `Report::WhenChanged`.
        reportedNames.reset();
    }
    if (folder) {
        // Other instances may be writing into the shared folder: only long-abandoned temporaries go.
        queue.async([folder = *folder] { FileManager::removeStaleTemporariesIn(folder); });
        tellDelegate([token = identityToken(),
                      container = folder->parent_path()](CloudDocumentStoreDelegate& listener) {
            listener.cloudStoreDidInitialize(token, container);
        });
    } else {
        tellDelegate([](CloudDocumentStoreDelegate& listener) {
            listener.cloudStoreAvailabilityChanged(false, {}, std::nullopt);
        });
    }
    // `watch` returns at once when a ticker already runs, so activating twice starts one ticker.
    watch();
}

void CloudDocumentStore::watch() {
    std::lock_guard lock(mutex);
    if (watcher) {
        return;
    }
    // The ticker's thread only posts: the store is never held, so never released, off the main thread.
    watcher = std::make_unique<BackgroundTicker>(refreshInterval, [weak = weak_from_this()] {
        DispatchQueue::main([weak] {
            if (auto store = weak.lock()) {
                store->refresh();
            }
        });
    });
}

void CloudDocumentStore::stopWatching() {
    std::unique_ptr<BackgroundTicker> stopped;
    {
        std::lock_guard lock(mutex);
        // The ticker is moved out under the lock but destroyed at scope end, so its thread is
        // joined outside the mutex.
        stopped = std::move(watcher);
    }
}

void CloudDocumentStore::refresh() {
    checkAvailability();
    relist(Report::WhenChanged);
}

void CloudDocumentStore::checkAvailability() {
    // Notifications may arrive on any thread, so the check is re-posted to the main thread.
    if (!foundation::RunLoop::main().isMainThread()) {
        DispatchQueue::main([weak = weak_from_this()] {
            if (auto store = weak.lock()) {
                store->checkAvailability();
            }
        });
        return;
    }
    auto folder = documentsFolder();
    bool available = folder.has_value();
    {
        std::lock_guard lock(mutex);
        // Before `setUp` nothing is reported. Afterwards only a change is reported: going from
        // available to not sends one message, and later identical checks stay silent.
        if (!setUpDone || reportedAvailable == available) {
            return;
        }
        reportedAvailable = available;
        reportedNames.reset();
    }
    std::optional<path> container;
    if (folder) {
        container = folder->parent_path();
    }
    tellDelegate([available, token = identityToken(), container](CloudDocumentStoreDelegate& listener) {
        listener.cloudStoreAvailabilityChanged(available, token, container);
    });
    if (available) {
        // A store that has just become available always reports its documents, even an unchanged
        // list.
        relist(Report::Always);
    }
}

void CloudDocumentStore::updateFiles() {
    // `Report::Always` makes the delegate hear the list even when its names are unchanged.
    relist(Report::Always);
}

void CloudDocumentStore::relist(Report report) {
    if (auto folder = documentsFolder()) {
        list(*folder, report, false);
    }
}

// Runs on the queue after a change: any listing already waiting there comes after this change,
// so a burst of changes is listed once.
void CloudDocumentStore::relistAfterChange(const path& folder) {
    // Example: three deletes queued together. The first sets the flag and queues a listing behind
    // the other two, which see the flag and skip, so one listing covers all three.
    if (!relistQueued.exchange(true)) {
        list(folder, Report::WhenChanged, true);
    }
}

// Queue blocks hold the store only weakly when they hand over to the main thread: the store must
// never be released on its own queue. `this` stays valid in them because the queue, the last
// member, is drained before anything else of the store goes.
void CloudDocumentStore::list(path folder, Report report, bool clearsQueuedFlag) {
    queue.async([this, weak = weak_from_this(), folder = std::move(folder), report, clearsQueuedFlag] {
        if (clearsQueuedFlag) {
            // The flag is cleared before listing, so a change made after this point queues another
            // listing.
            relistQueued.store(false);
        }
        auto items = listDocuments(folder);
        DispatchQueue::main([weak, folder, items = std::move(items), report]() mutable {
            if (auto store = weak.lock()) {
                store->reportFiles(folder, std::move(items), report);
            }
        });
    });
}

void CloudDocumentStore::reportFiles(const path& folder, std::vector<CloudDocumentMetadata> items,
                                     Report report) {
    // An optional compared with a path is unequal when the folder is gone, so a listing made
    // before a sign-out is dropped.
    if (documentsFolder() != folder) {
        return; // signed out (or moved) since the listing was made
    }
    std::vector<std::string> names;
    names.reserve(items.size());
    for (const auto& item : items) {
        names.push_back(item.name);
    }
    {
        std::lock_guard lock(mutex);
        // Only names are compared, in listing order, so a document rewritten under the same name
        // is not reported by `Report::WhenChanged`.
        if (report == Report::WhenChanged && reportedNames == names) {
            return;
        }
        reportedNames = names;
    }
    // The delegate is looked up afresh for each of the three messages, which always come in the
    // order began, changed, ended.
    tellDelegate([](CloudDocumentStoreDelegate& listener) { listener.cloudStoreUpdateBegan(); });
    tellDelegate([&items, &names](CloudDocumentStoreDelegate& listener) {
        // `items` and `names` are captured by reference, which holds because `tellDelegate` calls
        // the message before returning.
        listener.cloudStoreFilesChanged(items, names);
    });
    tellDelegate([](CloudDocumentStoreDelegate& listener) { listener.cloudStoreUpdateEnded(); });
}

std::optional<CloudDocumentStore::path> CloudDocumentStore::folderForDocument(const std::string& name,
                                                                              const char* operation) const {
    if (!isDocumentName(name)) {
        Log::message(
            Log::format("CloudDocumentStore: %s refused the document name '%s'", operation, name.c_str()));
        return std::nullopt;
    }
    auto folder = documentsFolder();
    // An unavailable store is logged here and answered as nullopt through `folder`.
    if (!folder) {
        Log::message(Log::format("CloudDocumentStore: %s '%s' while iCloud is not available", operation,
                                 name.c_str()));
    }
    return folder;
}

void CloudDocumentStore::deleteDocument(const std::string& name) {
    auto folder = folderForDocument(name, "delete");
    if (!folder) {
        return;
    }
    queue.async([this, folder = *folder, name] {
        if (!removeDocument(folder / name)) {
            Log::message("CloudDocumentStore: could not delete " + name);
        }
        // The listing is queued after the removal, whether or not the removal succeeded.
        relistAfterChange(folder);
    });
}

void CloudDocumentStore::saveAndCloseDocument(const std::string& name, std::string contents,
                                              SaveCompletion completion) {
    auto folder = folderForDocument(name, "save");
    if (!folder) {
        // A refused save still answers later on the main thread, never during this call.
        answerOnMain(std::move(completion), false);
        return;
    }
    queue.async(
        [this, folder = *folder, name, contents = std::move(contents), completion = std::move(completion)] {
            bool saved = FileManager::writeFileAtomically(folder / name, contents);
            if (!saved) {
                Log::message("CloudDocumentStore: could not save " + name);
            }
            // The completion is posted before the relisting is queued.
            answerOnMain(completion, saved);
            relistAfterChange(folder);
        });
}

void CloudDocumentStore::setAsideDocument(const std::string& name, std::string label,
                                          SetAsideCompletion completion) {
    auto folder = folderForDocument(name, "set aside");
    if (!folder) {
        answerOnMain(std::move(completion), false);
        return;
    }
    queue.async([this, folder = *folder, name, label = std::move(label), completion = std::move(completion)] {
        // Only a document itself moves: a link or folder under its name is not one.
        const auto aside =
            documentAt(folder, name) ? FileManager::setAside(folder / name, label) : std::nullopt;
        Log::message(aside ? "CloudDocumentStore: kept " + name + " aside as " + aside->filename().string()
                           : "CloudDocumentStore: could not set " + name + " aside");
        answerOnMain(completion, aside.has_value());
        relistAfterChange(folder);
    });
}

void CloudDocumentStore::retrieveDocument(const std::string& name, RetrieveCompletion completion) {
    auto folder = folderForDocument(name, "retrieve");
    if (!folder) {
        DispatchQueue::main([name, completion = std::move(completion)] {
            // The caller still receives a document, unopened and with an empty path and contents,
            // together with the message.
            completion(std::make_shared<CloudDocument>(name, path(), std::string()),
                       "The document cannot be opened.");
        });
        return;
    }
    // The store is held weakly, so a queued read does not keep it alive.
    queue.async([weak = weak_from_this(), name, file = *folder / name, completion = std::move(completion)] {
        auto contents = readDocument(file);
        DispatchQueue::main([weak, name, file, contents = std::move(contents), completion]() mutable {
            // A document is made even when the read failed, with empty contents.
            auto document = std::make_shared<CloudDocument>(name, file, contents.value_or(std::string()));
            if (!contents) {
                completion(document, "The document does not exist or cannot be read.");
                return;
            }
            // When the store is gone, the document is handed over unopened with no error message,
            // and no count changes.
            if (auto store = weak.lock()) {
                document->open = true;
                std::lock_guard lock(store->mutex);
                ++store->openDocuments;
            }
            completion(document, {});
        });
    });
}

bool CloudDocumentStore::documentExists(const std::string& name) {
    auto folder = folderForDocument(name, "look up");
    if (!folder) {
        return false;
    }
    bool exists = false;
    // The check runs on the queue, so it sees every change queued before it.
    queue.sync([&] { exists = documentAt(*folder, name).has_value(); });
    return exists;
}

void CloudDocumentStore::closeDocument(const std::shared_ptr<CloudDocument>& document) {
    // A document closed before, or never opened, is ignored, so closing twice lowers the count
    // once.
    if (!document || !document->open) {
        return;
    }
    document->open = false;
    std::lock_guard lock(mutex);
    // The count never goes below zero.
    if (openDocuments > 0) {
        --openDocuments;
    }
}

std::size_t CloudDocumentStore::openDocumentCount() const {
    std::lock_guard lock(mutex);
    return openDocuments;
}

} // namespace services
