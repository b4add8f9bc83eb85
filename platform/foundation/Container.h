#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace foundation {

// The app's sandbox on disk (--data) and where its read-only bundle lies. Folders are made as
// they are asked for, unless the container is only read or the caller only names them. The iCloud container
// exists only while iCloud is signed in; that choice is kept in the sandbox so it lasts across launches. One
// shared instance; any thread.
class Container {
  public:
    using path = std::filesystem::path;

    // Posted when the device signs in to or out of iCloud, so the document stores look again.
    static constexpr const char* iCloudIdentityChangedNotification = "ContainerICloudIdentityChanged";

    // Whether asking for a folder makes it: a process that only reads the app's data (the widget)
    // leaves a container without that folder as it found it.
    enum class Access { ReadWrite, ReadOnly };

    // What an accessor does with the folder it answers: makes it (unless the container is only
    // read), or only names it, for a file that is located long before it is written, perhaps never,
    // and whose writer makes its folder as it writes.
    enum class Folder { Made, Named };

    // Where a container points, as setShared takes it.
    struct Location {
        path root;
        path bundle;
        Access access = Access::ReadWrite;
    };

    static Container& shared();
    // Points the shared container at `root` and the bundle at `bundle` (app start-up, tests).
    static void setShared(path root, path bundle, Access access = Access::ReadWrite);

    // Read without making the root, so a place pointed at can be put back as it was.
    Location location() const;

    path root() const;
    path documents() const;
    path library() const;
    path caches() const;
    path preferences(Folder made = Folder::Made) const;
    // AppGroup/<groupID>/; an unsafe group id answers a folder that holds nothing.
    path appGroup(const std::string& groupID, Folder made = Folder::Made) const;
    path bundleResources() const;
    // How a cache names `item`: the path within the container after a quote when inside it, else
    // as given. A copy of the container, or a backup brought back elsewhere, then finds
    // the entries its caches made still naming its own files.
    std::string cacheKeyFor(const path& item) const;
    path keychainFile() const;
    std::optional<path> iCloudContainer() const;
    // Where the iCloud container's documents and key-value store are kept, signed in or not; not made.
    path iCloudStorage() const;
    void setICloudSignedIn(bool signedIn);
    bool isICloudSignedIn() const;
    // Changes each time setShared points the container elsewhere, so caches know to start over.
    unsigned long long generation() const { return generationCount.load(); }

  private:
    Container();
    void reset(path newRoot, path newBundle, Access newAccess);
    path folder(const path& relative, Folder made = Folder::Made) const;
    path iCloudMarker() const;

    mutable std::mutex mutex;
    path rootPath;
    path bundlePath;
    Access access = Access::ReadWrite;
    bool iCloudSignedIn = false;
    std::atomic<unsigned long long> generationCount{0};
};

} // namespace foundation
