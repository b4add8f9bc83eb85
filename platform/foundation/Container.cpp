/*
 * Holds the container's root, bundle path and access mode under one mutex, and answers folders
 * inside the root, making them on demand when writable. setShared resets the shared instance and
 * bumps the generation count. The folder accessors copy the root under the lock and create
 * directories outside it. The iCloud sign-in state is mirrored by a marker file in the root, read
 * on each reset and written or removed on each change. A static initializer registers the iCloud
 * storage folder with PersonalDataPlaces.
 */
#include "platform/foundation/Container.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersonalDataPlaces.h"

#include <cstdlib>
#include <sys/stat.h>
#include <utility>

namespace foundation {

namespace {

constexpr char iCloudFolderName[] = "iCloud";

Container::path defaultRoot() {
    // Same rule as CommandLine::defaultDataDirectory, except that with no HOME the working
    // directory is used.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
        return Container::path(data) / "Morvane";
    }
    const char* home = std::getenv("HOME");
    return Container::path(home != nullptr ? home : ".") / ".local" / "share" / "Morvane";
}

Container::path defaultBundle() {
    std::error_code error;
    // The bundle sits beside the running executable; when /proc/self/exe cannot be read, the
    // working directory is used instead.
    Container::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? Container::path(".") : executable.parent_path()) / "Morvane.bundle";
}

// The iCloud container's documents and key-value store are the user's, signed in or not.
[[maybe_unused]] const bool iCloudIsPersonal =
    PersonalDataPlaces::add("iCloud documents", [] { return Container::shared().iCloudStorage(); });

} // namespace

Container::Container() {
    reset(defaultRoot(), defaultBundle(), Access::ReadWrite);
}

Container& Container::shared() {
    static Container container;
    return container;
}

void Container::setShared(path root, path bundle, Access access) {
    shared().reset(std::move(root), std::move(bundle), access);
}

void Container::reset(path newRoot, path newBundle, Access newAccess) {
    std::lock_guard lock(mutex);
    rootPath = std::move(newRoot);
    bundlePath = std::move(newBundle);
    access = newAccess;
    // The marker is read while the lock is held; iCloudMarker takes no lock of its own and relies
    // on its callers holding it.
    iCloudSignedIn = FileManager::fileExists(iCloudMarker());
    // A container made before folders were owner-only is closed to others at its top.
    if (access == Access::ReadWrite && FileManager::isDirectory(rootPath)) {
        ::chmod(rootPath.c_str(), FileManager::ownerOnlyFolderMode);
    }
    // Bumped while the lock is still held, so a cache that sees the new generation and then reads
    // the root under the lock gets the new one.
    ++generationCount;
}

Container::path Container::folder(const path& relative, Folder made) const {
    path result;
    Access mode;
    {
        std::lock_guard lock(mutex);
        // Only the copy happens under the lock. The directories are made after it is released, so
        // disk work never blocks other callers, and a read-only container only names the folder.
        result = rootPath / relative;
        mode = access;
    }
    if (made == Folder::Made && mode == Access::ReadWrite) {
        FileManager::createDirectories(result);
    }
    return result;
}

Container::path Container::iCloudMarker() const {
    return rootPath / ".iCloudSignedIn";
}

Container::Location Container::location() const {
    std::lock_guard lock(mutex);
    return {rootPath, bundlePath, access};
}

Container::path Container::root() const {
    // An empty relative path answers the root itself, which is made when the container is
    // writable.
    return folder({});
}

std::string Container::cacheKeyFor(const path& item) const {
    path base;
    {
        std::lock_guard lock(mutex);
        base = rootPath;
    }
    // Both paths are normalized lexically, without touching the disk. With root /data/Morvane,
    // /data/Morvane/Documents/x keys as a quote followed by Documents/x. An item outside the root,
    // or one that cannot be put relative to it, is kept whole.
    const path inside = item.lexically_normal().lexically_relative(base.lexically_normal());
    if (base.empty() || inside.empty() || *inside.begin() == "..") {
        return item.string();
    }
    // No path given whole starts with a quote, so the two kinds of key never meet.
    return "\"" + inside.string();
}

Container::path Container::documents() const {
    return folder("Documents");
}

Container::path Container::library() const {
    return folder("Library");
}

Container::path Container::caches() const {
    return folder(path("Library") / "Caches");
}

Container::path Container::preferences(Folder made) const {
    return folder(path("Library") / "Preferences", made);
}

Container::path Container::appGroup(const std::string& groupID, Folder made) const {
    if (!FileManager::isSafeFileName(groupID)) {
        Log::message("Container: refused app group id '" + groupID + "'");
        // A refused id still gets a real folder, so callers need no failure branch.
        return folder(path("AppGroup") / ".refused", made);
    }
    return folder(path("AppGroup") / groupID, made);
}

Container::path Container::bundleResources() const {
    std::lock_guard lock(mutex);
    return bundlePath;
}

Container::path Container::keychainFile() const {
    // Goes through root(), so asking for the keychain path makes the root folder when the
    // container is writable.
    return root() / ".keychain";
}

std::optional<Container::path> Container::iCloudContainer() const {
    if (!isICloudSignedIn()) {
        return std::nullopt;
    }
    // Made on demand like the other folders, but only while signed in.
    return folder(iCloudFolderName);
}

Container::path Container::iCloudStorage() const {
    std::lock_guard lock(mutex);
    return rootPath / iCloudFolderName;
}

void Container::setICloudSignedIn(bool signedIn) {
    std::lock_guard lock(mutex);
    iCloudSignedIn = signedIn;
    if (signedIn) {
        // The file changes while the lock is held, so a concurrent reset cannot read the flag and
        // the marker out of step.
        FileManager::writeFileAtomically(iCloudMarker(), "");
    } else {
        FileManager::removeItem(iCloudMarker());
    }
}

bool Container::isICloudSignedIn() const {
    std::lock_guard lock(mutex);
    return iCloudSignedIn;
}

} // namespace foundation
