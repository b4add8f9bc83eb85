/*
 * Makes image objects from PNG, GIF or JPEG bytes by reading only the pixel size from the header,
 * with no pixel decoding. Point size is pixels divided by a scale, taken from an "@Nx" name suffix
 * for files or passed in for data. File images keep their path and reread the bytes in data(),
 * data images keep the bytes, and bundle images go through fromFile but keep the name asked for.
 */
#include "platform/ui/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

namespace ui {

namespace {

// Atomic, so images made on different threads get distinct ids, starting at 1.
std::atomic<std::uint64_t> nextImageID{1};

// No bounds check here; each caller checks the size first.
unsigned be16(const std::string& s, std::size_t at) {
    return (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]);
}

unsigned be32(const std::string& s, std::size_t at) {
    return (be16(s, at) << 16) | be16(s, at + 2);
}

unsigned le16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}

// Walks segments from just past the start-of-image marker; a length counts its own two bytes, so
// the next marker lies 2 + length further on. The loop stops once too few bytes remain to hold a
// frame's size.
std::optional<Image::Header> jpegHeader(const std::string& s) {
    std::size_t at = 2;
    while (at + 9 < s.size()) {
        if (static_cast<unsigned char>(s[at]) != 0xFF)
            return std::nullopt;
        unsigned marker = static_cast<unsigned char>(s[at + 1]);
        unsigned length = be16(s, at + 2);
        // C4, C8 and CC share the range but start no frame.
        bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame)
            return Image::Header{static_cast<int>(be16(s, at + 7)), static_cast<int>(be16(s, at + 5)),
                                 "image/jpeg"};
        at += 2 + length;
    }
    return std::nullopt;
}

// A scale suffix in a resource name ("card@2x.png") says how many pixels make a point.
double scaleFromName(const std::string& name) {
    auto at = name.rfind('@');
    // Only one digit from 1 to 9 counts: "card@2x" gives 2, while "card@10x" and "card@x" give 1.
    if (at == std::string::npos || at + 2 >= name.size() || name[at + 2] != 'x')
        return 1.0;
    char digit = name[at + 1];
    return digit >= '1' && digit <= '9' ? digit - '0' : 1.0;
}

} // namespace

std::optional<Image::Header> Image::readHeader(const std::string& s) {
    // The IHDR width and height are big-endian, at bytes 16 and 20, after the signature and the
    // chunk's length and type.
    if (s.size() >= 24 && s.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return Header{static_cast<int>(be32(s, 16)), static_cast<int>(be32(s, 20)), "image/png"};
    // The logical screen width and height are little-endian.
    if (s.size() >= 10 && (s.compare(0, 6, "GIF87a") == 0 || s.compare(0, 6, "GIF89a") == 0))
        return Header{static_cast<int>(le16(s, 6)), static_cast<int>(le16(s, 8)), "image/gif"};
    if (s.size() >= 4 && static_cast<unsigned char>(s[0]) == 0xFF && static_cast<unsigned char>(s[1]) == 0xD8)
        return jpegHeader(s);
    return std::nullopt;
}

std::shared_ptr<Image> Image::make(const std::string& bytes, double scale) {
    auto header = readHeader(bytes);
    if (!header || header->width <= 0 || header->height <= 0)
        return nullptr;
    auto image = std::shared_ptr<Image>(new Image());
    image->id_ = nextImageID++;
    // A scale of 0 or less means 1; a 200×100 image at scale 2 is 100×50 points.
    image->scale_ = scale > 0 ? scale : 1.0;
    image->size_ = {header->width / image->scale_, header->height / image->scale_};
    image->mimeType_ = header->mimeType;
    return image;
}

std::shared_ptr<Image> Image::named(const std::string& name) {
    auto path = foundation::Bundle::main().pathForResource(name);
    if (!path)
        return nullptr;
    auto image = fromFile(*path);
    if (image)
        image->name_ = name;
    return image;
}

std::shared_ptr<Image> Image::fromFile(const std::filesystem::path& path) {
    auto bytes = foundation::FileManager::readFile(path);
    if (!bytes)
        return nullptr;
    // stem drops the extension, so the scale suffix ends the string.
    auto image = make(*bytes, scaleFromName(path.stem().string()));
    if (!image)
        return nullptr;
    image->path_ = path;
    image->name_ = path.filename().string();
    return image;
}

std::shared_ptr<Image> Image::fromData(std::string bytes, double scale) {
    auto image = make(bytes, scale);
    if (image)
        image->bytes_ = std::move(bytes);
    return image;
}

std::optional<std::string> Image::data() const {
    // Without a path the kept bytes are returned; a file image rereads its file on each call and
    // gives nothing if the read fails.
    if (path_.empty())
        return bytes_;
    return foundation::FileManager::readFile(path_);
}

} // namespace ui
