#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {
class Image;
}

namespace services {

// Thumbnails kept on disk so that a later launch shows them without decoding the pictures they
// were made from. One file each in `folder`, named by a hash of its key and holding the key, a
// checksum and the picture: a file made for another key, damaged or cut short reads as missing
// and is written anew. Written without flushing, as a cache is remade when lost. Kept within a
// number of files and of bytes: past either, the files written longest ago go, down to three
// quarters of the limits so that not every write lists the folder. Owned by ImageThumbnails,
// which lets one thread at a time use it.
class ThumbnailFileCache {
  public:
    struct Limits {
        std::size_t files = 2000;
        std::uintmax_t bytes = 8 * 1024 * 1024;
    };

    explicit ThumbnailFileCache(std::filesystem::path folder);
    ThumbnailFileCache(std::filesystem::path folder, Limits limits);

    // The thumbnail kept under `key`; nullptr when none is or it does not read back whole.
    std::shared_ptr<ui::Image> find(const std::string& key) const;
    // Keeps `image` under `key`, over what was kept under it before; false when it could not be
    // written.
    bool store(const std::string& key, const ui::Image& image);

  private:
    struct Usage {
        std::size_t files = 0;
        std::uintmax_t bytes = 0;
    };

    std::filesystem::path fileFor(std::string_view key) const;
    bool within(Usage usage, double share) const;
    // Counts what the folder holds and, when that is past the limits, removes the oldest files.
    void trim();

    std::filesystem::path folder;
    Limits limits;
    // What the folder holds: counted at the first write, then kept up to date by each write.
    std::optional<Usage> usage;
};

} // namespace services
