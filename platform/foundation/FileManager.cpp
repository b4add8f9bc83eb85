#include "platform/foundation/FileManager.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

constexpr std::size_t temporarySuffixLength = 6;

// Temporaries are hidden beside their file: ".<name>." and six random characters.
std::string temporaryPrefix(const fs::path& file) {
    return "." + file.filename().string() + ".";
}

void syncFolder(const fs::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isValid()) {
        ::fsync(fd.get());
    }
}

} // namespace

namespace {

// O_NONBLOCK keeps a FIFO of that name from hanging the open; it changes nothing for a file.
constexpr int readFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

std::optional<std::string> readRegularFile(const FileDescriptor& fd) {
    struct stat status {};
    if (!fd.isValid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return FileManager::readAll(fd.get(), static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)));
}

} // namespace

std::optional<std::string> FileManager::readFile(const path& file) {
    return readRegularFile(FileDescriptor(::open(file.c_str(), readFlags)));
}

FileDescriptor FileManager::openFolder(const path& folder) {
    return FileDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::optional<std::string> FileManager::readFile(const FileDescriptor& folder, const std::string& name) {
    if (!isSafeFileName(name)) {
        return std::nullopt;
    }
    return readRegularFile(FileDescriptor(::openat(folder.get(), name.c_str(), readFlags)));
}

namespace {

// One read, retried when a signal interrupts it: the count, 0 at the end, -1 on an error.
ssize_t readSome(int fd, char* into, std::size_t size) {
    ssize_t count = 0;
    do {
        count = ::read(fd, into, size);
    } while (count < 0 && errno == EINTR);
    return count;
}

} // namespace

std::optional<std::string> FileManager::readAll(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        return readAll(fd, static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)));
    }
    return readAll(fd, std::nullopt);
}

std::optional<std::string> FileManager::readAll(int fd, std::optional<std::size_t> fileSize) {
    // A byte more than the file holds: a file that still has its size ends in the first read,
    // without a second read to find the end. Syscalls are most of what a load of many small
    // records costs.
    std::string bytes(fileSize ? *fileSize + 1 : 16384, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            bytes.resize(bytes.size() + std::max<std::size_t>(16384, bytes.size() / 2)); // grown, or a pipe
        }
        const ssize_t count = readSome(fd, bytes.data() + filled, bytes.size() - filled);
        if (count < 0) {
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(count);
        if (count == 0 || (fileSize && filled == *fileSize)) {
            bytes.resize(filled);
            return bytes;
        }
    }
}

std::string FileManager::changeStamp(const path& item) {
    struct stat status {};
    if (::stat(item.c_str(), &status) != 0) {
        return {};
    }
    const auto nanoseconds = [](const timespec& time) { return time.tv_sec * 1000000000LL + time.tv_nsec; };
    return std::to_string(status.st_size) + ":" + std::to_string(nanoseconds(status.st_mtim));
}

bool FileManager::writeFileAtomically(const path& file, std::string_view bytes, unsigned mode) {
    const auto folder = replaceFile(file, bytes, mode, Flush::ToDisk);
    if (folder) {
        syncFolder(*folder);
    }
    return folder.has_value();
}

bool FileManager::writeFileUnflushed(const path& file, std::string_view bytes) {
    return replaceFile(file, bytes, ownerOnlyFileMode, Flush::No).has_value();
}

void FileManager::flushToDisk(const path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.isValid() && ::fsync(fd.get()) != 0) {
        Log::message("Files: could not write " + file.filename().string() + " through to the disk");
    }
    syncFolder(file.parent_path().empty() ? path(".") : file.parent_path());
}

namespace {

// A temporary beside the file it is to become, its bytes written but not flushed.
struct Temporary {
    fs::path folder;
    std::string path;
    FileDescriptor fd;
};

// None, leaving nothing behind, when the folder cannot be made or the bytes cannot be written.
std::optional<Temporary> writeTemporary(const fs::path& file, std::string_view bytes, unsigned mode) {
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!FileManager::createDirectories(folder) || !FileManager::isSafeFileName(file.filename().string())) {
        return std::nullopt;
    }
    std::string temporary = (folder / (temporaryPrefix(file) + "XXXXXX")).string();
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.isValid()) {
        return std::nullopt;
    }
    if (::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0 || !writeAll(fd.get(), bytes)) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    return Temporary{std::move(folder), std::move(temporary), std::move(fd)};
}

// Moves the temporary's name to `file` once its bytes are `written` (flushed where a crash could
// spoil the old file); otherwise, or when the rename fails, the temporary goes and `file` stays as
// it was.
bool renameOver(Temporary& temporary, const fs::path& file, bool written) {
    if (!written || !temporary.fd.close() || std::rename(temporary.path.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.path.c_str());
        return false;
    }
    return true;
}

} // namespace

std::optional<FileManager::path> FileManager::replaceFile(const path& file, std::string_view bytes,
                                                          unsigned mode, Flush flush) {
    auto temporary = writeTemporary(file, bytes, mode);
    if (!temporary) {
        return std::nullopt;
    }
    // The bytes reach the disk before the name moves to them: a crash leaves the old file or the
    // new one.
    if (!renameOver(*temporary, file, flush == Flush::No || ::fsync(temporary->fd.get()) == 0)) {
        return std::nullopt;
    }
    return std::move(temporary->folder);
}

bool FileManager::writeNewFile(const path& file, std::string_view bytes, unsigned mode) {
    auto temporary = writeTemporary(file, bytes, mode);
    if (!temporary) {
        return false;
    }
    // A link, unlike a rename, never takes the place of a file of that name.
    const bool placed = ::link(temporary->path.c_str(), file.c_str()) == 0;
    ::unlink(temporary->path.c_str());
    return placed;
}

namespace {

// ".<name>." and six letters or digits, the name not empty.
bool isTemporaryName(std::string_view name) {
    if (name.size() < 3 + temporarySuffixLength || name.front() != '.' ||
        name[name.size() - temporarySuffixLength - 1] != '.') {
        return false;
    }
    std::string_view suffix = name.substr(name.size() - temporarySuffixLength);
    return std::all_of(suffix.begin(), suffix.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Only plain files are removed: a link or folder of that name is not a temporary of ours. True
// when it was removed.
bool removeTemporary(const fs::path& item, std::optional<std::time_t> touchedBefore) {
    struct stat status {};
    if (::lstat(item.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    if (touchedBefore && status.st_mtime > *touchedBefore) {
        return false;
    }
    return ::unlink(item.c_str()) == 0;
}

// A link, or an entry whose kind cannot be told, is left out of listings.
bool isSymbolicLink(const fs::path& folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) {
        return entry.d_type == DT_LNK;
    }
    struct stat status {};
    return ::lstat((folder / entry.d_name).c_str(), &status) != 0 || S_ISLNK(status.st_mode);
}

} // namespace

void FileManager::removeStaleTemporaries(const path& file) {
    std::string prefix = temporaryPrefix(file);
    for (const std::string& name : contentsOfDirectory(file.parent_path())) {
        if (name.size() == prefix.size() + temporarySuffixLength && name.starts_with(prefix) &&
            isTemporaryName(name)) {
            removeTemporary(file.parent_path() / name, std::nullopt);
        }
    }
}

std::vector<std::string> FileManager::removeStaleTemporariesIn(const path& folder) {
    std::time_t touchedBefore = std::time(nullptr) - staleTemporaryAge;
    std::vector<std::string> names = contentsOfDirectory(folder);
    std::erase_if(names, [&](const std::string& name) {
        return isTemporaryName(name) && removeTemporary(folder / name, touchedBefore);
    });
    return names;
}

bool FileManager::removeItem(const path& item) {
    // A file or link goes with one unlink; only a folder (EISDIR, or EPERM where POSIX says so)
    // needs the walk. Stores remove their records by the thousand.
    if (::unlink(item.c_str()) == 0) {
        return true;
    }
    if (errno != EISDIR && errno != EPERM) {
        return false;
    }
    std::error_code error;
    return fs::remove_all(item, error) > 0 && !error;
}

bool FileManager::removeItemThroughTrash(const path& item, const path& trash) {
    if (!fileExists(item) || !createDirectories(trash)) {
        return false;
    }
    std::string aside = (trash / "removing-XXXXXX").string();
    if (::mkdtemp(aside.data()) == nullptr) {
        return false;
    }
    // A rename, never moveItem's copy: across file systems the item would go piece by piece.
    const bool moved = ::rename(item.c_str(), (path(aside) / "item").c_str()) == 0;
    removeItem(aside);
    return moved;
}

bool FileManager::fileExists(const path& item) {
    std::error_code error;
    return fs::exists(fs::symlink_status(item, error));
}

bool FileManager::isDirectory(const path& item) {
    std::error_code error;
    return fs::is_directory(item, error);
}

// Each folder made is owner-only: the container holds the user's personal data.
bool FileManager::createDirectories(const path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) {
        return true;
    }
    const path parent = folder.parent_path();
    if (!parent.empty() && parent != folder && !createDirectories(parent)) {
        return false;
    }
    if (::mkdir(folder.c_str(), ownerOnlyFolderMode) != 0 && errno != EEXIST) {
        return false;
    }
    return fs::is_directory(folder, error);
}

// Read with readdir: the entry's kind comes with its name, and no path is built per entry, which
// matters for the folders of thousands of saved spreads and statistics logs.
std::vector<std::string> FileManager::contentsOfDirectory(const path& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), &::closedir);
    if (!directory) {
        return names;
    }
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && !isSymbolicLink(folder, *entry)) {
            names.emplace_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

bool holdsSymbolicLink(const fs::path& item) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(item, error)) || error) {
        return true;
    }
    if (!fs::is_directory(item, error)) {
        return false;
    }
    for (fs::recursive_directory_iterator entry(item, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_symlink(error)) {
            return true;
        }
    }
    return static_cast<bool>(error);
}

} // namespace

bool FileManager::copyItem(const path& from, const path& to) {
    std::error_code error;
    if (!fs::exists(from, error) || fileExists(to) || holdsSymbolicLink(from)) {
        return false;
    }
    if (!to.parent_path().empty() && !createDirectories(to.parent_path())) {
        return false;
    }
    fs::copy(from, to, fs::copy_options::recursive, error);
    return !error && makeOwnerOnly(to);
}

bool FileManager::makeOwnerOnly(const path& item) {
    std::error_code error;
    const auto ownerOnly = [&](const path& entry) {
        const bool folder = fs::is_directory(fs::symlink_status(entry, error));
        fs::permissions(entry, folder ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write,
                        error);
        return !error;
    };
    if (!ownerOnly(item)) {
        return false;
    }
    if (!fs::is_directory(fs::symlink_status(item, error))) {
        return true;
    }
    for (fs::recursive_directory_iterator entry(item, error), end; !error && entry != end;
         entry.increment(error)) {
        if (!ownerOnly(entry->path())) {
            return false;
        }
    }
    return !error;
}

std::optional<FileManager::path> FileManager::setAside(const path& file, std::string_view label) {
    const std::string stem = file.filename().string() + "." + std::string(label);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const path aside = file.parent_path() / (attempt == 1 ? stem : stem + "-" + std::to_string(attempt));
        if (fileExists(aside)) {
            continue;
        }
        // A same-folder rename: never a copy that could leave half of the file behind.
        if (std::rename(file.c_str(), aside.c_str()) != 0) {
            return std::nullopt;
        }
        return aside;
    }
    return std::nullopt;
}

bool FileManager::moveItem(const path& from, const path& to) {
    std::error_code error;
    if (!fileExists(from) || fileExists(to)) {
        return false;
    }
    if (!to.parent_path().empty() && !createDirectories(to.parent_path())) {
        return false;
    }
    fs::rename(from, to, error);
    if (!error) {
        return true;
    }
    // Another file system: copy, then drop the original only once the copy is complete.
    if (error != std::errc::cross_device_link || !copyItem(from, to)) {
        return false;
    }
    return removeItem(from);
}

bool FileManager::isSafeFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<FileManager::path> FileManager::childPath(const path& folder, std::string_view name) {
    if (!isSafeFileName(name)) {
        return std::nullopt;
    }
    return folder / path(std::string(name));
}

bool FileManager::isInside(const path& folder, const path& item) {
    std::error_code error;
    path base = fs::weakly_canonical(folder, error);
    if (error) {
        return false;
    }
    path resolved = fs::weakly_canonical(item, error);
    if (error) {
        return false;
    }
    auto [baseEnd, itemAt] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    if (baseEnd != base.end()) {
        // weakly_canonical keeps a trailing separator as an empty last element.
        if (std::next(baseEnd) != base.end() || !baseEnd->empty()) {
            return false;
        }
    }
    return itemAt != resolved.end() && !itemAt->empty();
}

} // namespace foundation
