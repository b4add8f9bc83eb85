#pragma once

#include "platform/foundation/FileDescriptor.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// File operations the app uses, as static functions that answer success instead of throwing.
// Every write goes through writeFileAtomically or writeNewFile, so a crash leaves the old file or
// the new one whole; a new file not yet flushed may be lost or left empty, but spoils no other.
// Any thread; callers serialise work on the same file themselves.
class FileManager {
  public:
    using path = std::filesystem::path;

    // The whole contents of a regular file (links followed); none for anything else or on an error.
    static std::optional<std::string> readFile(const path& file);
    // A folder opened for reading many of its files by name, its path resolved once; invalid when
    // it cannot be opened.
    static FileDescriptor openFolder(const path& folder);
    // The same as readFile for the file `name` (a safe file name) in an opened folder.
    static std::optional<std::string> readFile(const FileDescriptor& folder, const std::string& name);
    // Everything left to read from an open descriptor, sized from fstat so a file costs one read.
    static std::optional<std::string> readAll(int fd);
    // The same with the size of a regular file known (fstat'ed by the caller); none for a pipe or
    // anything else whose size says nothing of its end.
    static std::optional<std::string> readAll(int fd, std::optional<std::size_t> fileSize);
    // Writes a temporary file in the same folder, flushes it to disk and renames it over `file`;
    // creates missing parent folders. `mode` is the new file's permission bits: owner-only unless
    // a caller says otherwise, as everything the app writes is the user's.
    static constexpr unsigned ownerOnlyFileMode = 0600;
    static constexpr unsigned ownerOnlyFolderMode = 0700;
    static bool writeFileAtomically(const path& file, std::string_view bytes,
                                    unsigned mode = ownerOnlyFileMode);
    // For a record under a name of its own: fails, leaving what is there, when `file` exists, so
    // no older file is at stake. The whole file is in place when it answers, so a reader finds it
    // at once, but it is not flushed: until flushToDisk has run, an end of the system (not of the
    // app) may lose the new file or leave it empty, which its reader skips like any bad file.
    static bool writeNewFile(const path& file, std::string_view bytes, unsigned mode = ownerOnlyFileMode);
    // Renamed into place the same way, owner-only, but not flushed: the file holds the new bytes
    // when it answers, and an end of the app keeps them, while an end of the system may leave the
    // old file or a damaged new one until flushToDisk has run. Saves the two flushes that cost more
    // than the write: a cache that is rebuilt when it is lost needs none (its reader refuses a
    // damaged one like any unreadable one), and a store leaves them to its write-through queue.
    static bool writeFileUnflushed(const path& file, std::string_view bytes);
    // Flushes the file's bytes, when it is there, then its folder (its name, or its removal).
    static void flushToDisk(const path& file);
    // Removes the temporary files that interrupted atomic writes of `file` left behind. Only for a
    // caller that knows no other writer of `file` is at work (it holds the file's lock).
    static void removeStaleTemporaries(const path& file);
    // Removes the temporaries of every file in `folder` (not below it) that no write has touched for
    // `staleTemporaryAge` seconds: a store calls it when it opens its folder, while other writers of
    // the folder may be at work. Gives the names of the entries left, as contentsOfDirectory would,
    // so a store that goes on to scan the folder lists it once.
    static std::vector<std::string> removeStaleTemporariesIn(const path& folder);
    static constexpr int staleTemporaryAge = 60;
    // Removes a file or a whole folder; false when nothing was there or it could not be removed.
    static bool removeItem(const path& item);
    // Removes a folder whole or not at all, as far as its readers can tell: one rename takes it
    // into a fresh folder inside `trash` (on the same file system), then it is removed there. An
    // end of the app in between leaves it in `trash`, which its owner empties at launch. False,
    // with the item left where it was, when it could not be moved.
    static bool removeItemThroughTrash(const path& item, const path& trash);
    static bool fileExists(const path& item);
    static bool isDirectory(const path& item);
    // What tells one version of an item from the next: its size and modification time to the
    // nanosecond, which a copy or a restored backup of the container keeps (device, inode and
    // change time it does not), so caches made from the original stay valid for the copy. A file
    // saved anew gets a new modification time. Empty when it does not exist.
    static std::string changeStamp(const path& item);
    // Makes the folder and its missing parents, each owner-only.
    static bool createDirectories(const path& folder);
    // Gives a file, or a folder and everything in it, owner-only permissions.
    static bool makeOwnerOnly(const path& item);
    // Names of the folder's entries, sorted; empty when the folder cannot be read. Symbolic links
    // are left out, so no scan of a folder is led outside it.
    static std::vector<std::string> contentsOfDirectory(const path& folder);
    // Copies a file or a folder with its contents, owner-only; fails when `to` already exists, and
    // when `from` is or holds a symbolic link (a copy would point outside the folder it lands in).
    static bool copyItem(const path& from, const path& to);
    // Moves a file or folder, across file systems too; fails when `to` already exists.
    static bool moveItem(const path& from, const path& to);
    // Moves a file that cannot be used out of the way under "<name>.<label>" (or "<name>.<label>-N"
    // when that is taken, so an earlier one is kept too); the new path, or none when it stayed.
    static std::optional<path> setAside(const path& file, std::string_view label);

    // One path component: not empty, not "." or "..", without '/', '\\' or NUL.
    static bool isSafeFileName(std::string_view name);
    // folder/name, only when name is a safe file name.
    static std::optional<path> childPath(const path& folder, std::string_view name);
    // True when `item` lies strictly below `folder` once both are resolved (symbolic links, "..").
    static bool isInside(const path& folder, const path& item);

  private:
    enum class Flush { ToDisk, No };
    // The file's folder once the file is replaced, for its flush; none when it could not be.
    static std::optional<path> replaceFile(const path& file, std::string_view bytes, unsigned mode,
                                           Flush flush);
};

} // namespace foundation
