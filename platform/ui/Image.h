#pragma once

#include "platform/ui/Rect.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ui {

// A picture: the bytes of a PNG, JPEG or GIF file, read from a file or held in memory, with its
// size in points. Each image has a process-unique id; the device page fetches pictures by that id
// only. Immutable once made, so it may be shared between threads.
class Image {
  public:
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A resource of the app's bundle by file name; nullptr when there is no such resource.
    static std::shared_ptr<Image> named(const std::string& name);
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path);
    // `bytes` are the encoded file; nullptr when they are not a picture we can size.
    static std::shared_ptr<Image> fromData(std::string bytes, double scale = 1.0);

    std::uint64_t id() const { return id_; }
    // The resource or file name it was made from ("" for images made from bytes).
    const std::string& name() const { return name_; }
    Size size() const { return size_; }
    double scale() const { return scale_; }
    // The encoded bytes (read from the file on each call for file images; nullopt when gone).
    std::optional<std::string> data() const;
    // "image/png", "image/jpeg" or "image/gif".
    const std::string& mimeType() const { return mimeType_; }

    // Pixel size and type from a file's first bytes; nullopt for anything else.
    struct Header {
        int width = 0;
        int height = 0;
        std::string mimeType;
    };
    static std::optional<Header> readHeader(const std::string& bytes);

  private:
    Image() = default;
    static std::shared_ptr<Image> make(const std::string& bytes, double scale);

    std::uint64_t id_ = 0;
    std::string name_;
    std::filesystem::path path_;
    std::string bytes_;
    Size size_;
    double scale_ = 1.0;
    std::string mimeType_;
};

} // namespace ui
