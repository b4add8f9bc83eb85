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
        fs::copy(original, folder, fs::copy_options::recursive);
        // Folders after their files, as writing the files changed the folders' times.
        std::vector<std::pair<fs::path, fs::path>> folders{{original, folder}};
        for (const auto& entry : fs::recursive_directory_iterator(original)) {
            const fs::path copy = folder / entry.path().lexically_relative(original);
            if (entry.is_directory()) {
                folders.emplace_back(entry.path(), copy);
            } else {
                fs::last_write_time(copy, entry.last_write_time());
            }
        }
        for (const auto& [from, to] : folders) {
            fs::last_write_time(to, fs::last_write_time(from));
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
