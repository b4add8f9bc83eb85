#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// A delivered content package: a POSIX tar archive of regular files and folders. Unpacking is the
// one place where the package's entry names meet the file system, so every check lives here:
// each entry must stay inside the destination folder (no absolute names, no "..", no links or
// devices), the archive must be whole (every header's checksum right, every body complete, the end
// marker present), and the entry count and unpacked size are bounded. Any thread.
class ContentPackage final {
  public:
    struct Limits {
        std::size_t maximumEntries = 4096;
        std::uintmax_t maximumBytes = 256u * 1024 * 1024;
    };

    // Unpacks into `folder`, which must not exist yet. Answers nothing on success; otherwise the
    // reason, and `folder` is removed with whatever was written into it.
    static std::optional<std::string> unpack(std::string_view archive, const std::filesystem::path& folder,
                                             Limits limits);
};

} // namespace services
