#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// A copy of a folder (an app's container) as a backup brought back or a new phone has it: every
// file with its contents and modification time, in a folder of its own beside the original, so
// with other paths, inodes and change times. Removed when it goes.
class RestoredCopy final {
  public:
    explicit RestoredCopy(const std::filesystem::path& original) : folder(besideOf(original)) {
        namespace fs = std::filesystem;
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Folders after their files, as writing the files changed the folders' times.
        std::vector<std::pair<fs::path, fs::path>> folders{{original, folder}};
        std::error_code error;
        for (fs::recursive_directory_iterator entry(original, error), end; !error && entry != end;
             entry.increment(error)) {
            const fs::path copy = folder / entry->path().lexically_relative(original);
            // A file that goes while the folder is copied (a temporary of a write) is left out.
            std::error_code gone;
            if (entry->is_directory(gone)) {
                fs::create_directory(copy, gone);
                folders.emplace_back(entry->path(), copy);
            } else if (fs::copy_file(entry->path(), copy, gone)) {
                keepTime(entry->path(), copy);
            }
        }
        for (const auto& [from, to] : folders) {
            keepTime(from, to);
        }
    }
    ~RestoredCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    RestoredCopy(const RestoredCopy&) = delete;
    RestoredCopy& operator=(const RestoredCopy&) = delete;

    const std::filesystem::path& root() const { return folder; }

  private:
    static void keepTime(const std::filesystem::path& from, const std::filesystem::path& to) {
        std::error_code gone;
        const auto time = std::filesystem::last_write_time(from, gone);
        if (!gone) {
            std::filesystem::last_write_time(to, time, gone);
        }
    }

    static std::filesystem::path besideOf(std::filesystem::path original) {
        original = original.lexically_normal();
        if (!original.has_filename()) {
            original = original.parent_path();
        }
        return original.parent_path() / (original.filename().string() + "-restored");
    }

    std::filesystem::path folder;
};

} // namespace test_support
