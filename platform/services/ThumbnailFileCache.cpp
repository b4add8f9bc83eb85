/*
 * Keeps each thumbnail as one file holding a text header line, then the key and the encoded
 * picture. store builds the entry with entryFor, writes it under a name hashed from the key, and
 * updates a running usage count that trim sets by listing the folder. find reads the file back,
 * and entryIn accepts it only when the header parses, the scale is a screen scale, the lengths add
 * up and the checksum matches. The first store counts the folder before writing, so usage is set
 * once anything has been written.
 */
#include "platform/services/ThumbnailFileCache.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sys/stat.h>
#include <type_traits>
#include <vector>

namespace services {

namespace {

using foundation::FileManager;

// "<magic> <scale> <key length> <picture length> <checksum>\n", then the key and the picture.
constexpr std::string_view entryMagic = "morvane-thumbnail 1";

// FNV-1a: names the files and checks their contents, where a damaged file has to be told from a
// whole one, not an attacker's.
std::uint64_t fingerprintOf(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        // Each byte is widened through unsigned char, so bytes above 0x7F hash the same whether
        // char is signed or not.
        hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3ULL;
    }
    return hash;
}

std::string hexOf(std::uint64_t value) {
    // Sixteen hex digits plus the terminator: zero padding makes every name exactly 16 characters,
    // and a 64-bit value never needs more.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string entryFor(std::string_view key, double scale, std::string_view picture) {
    std::string body;
    body.reserve(key.size() + picture.size());
    // The checksum covers key and picture together, so a body cut short or altered in either part
    // fails the check in entryIn.
    body.append(key).append(picture);
    char scaleText[32];
    // to_chars with no format writes the shortest text that reads back to the same double, so
    // readField recovers the exact scale: 2 becomes "2" and 1.5 becomes "1.5".
    const auto scaleEnd = std::to_chars(scaleText, scaleText + sizeof scaleText, scale).ptr;
    std::string entry(entryMagic);
    entry.append(" ").append(scaleText, scaleEnd);
    entry.append(" ").append(std::to_string(key.size()));
    entry.append(" ").append(std::to_string(picture.size()));
    entry.append(" ").append(hexOf(fingerprintOf(body))).append("\n");
    return entry + body;
}

// Reads " <value>" off the front of `text`.
template <class Value> bool readField(std::string_view& text, Value& value, int base = 10) {
    // Each field must follow exactly one space, because from_chars does not skip whitespace
    // itself.
    if (!text.starts_with(' ')) {
        return false;
    }
    const char* end = text.data() + text.size();
    std::from_chars_result read;
    if constexpr (std::is_floating_point_v<Value>) {
        read = std::from_chars(text.data() + 1, end, value);
    } else {
        read = std::from_chars(text.data() + 1, end, value, base);
    }
    // A read that consumes nothing also fails, and the view moves past the value only on success,
    // so a failed read leaves `text` as it was.
    if (read.ec != std::errc() || read.ptr == text.data() + 1) {
        return false;
    }
    text.remove_prefix(static_cast<std::size_t>(read.ptr - text.data()));
    return true;
}

struct ThumbnailEntry {
    double scale = 1;
    std::string_view key;
    std::string_view picture;
};

std::optional<ThumbnailEntry> entryIn(std::string_view contents) {
    // The magic must start the file and a newline must end the header; without both, the file
    // reads as missing.
    const std::size_t headerEnd = contents.find('\n');
    if (headerEnd == std::string_view::npos || !contents.starts_with(entryMagic)) {
        return std::nullopt;
    }
    std::string_view header = contents.substr(entryMagic.size(), headerEnd - entryMagic.size());
    const std::string_view body = contents.substr(headerEnd + 1);
    ThumbnailEntry entry;
    std::size_t keyLength = 0;
    std::size_t pictureLength = 0;
    std::uint64_t checksum = 0;
    // Trailing text in the header, a scale no screen uses, or lengths that do not split the body
    // exactly all reject the file. For example, a 110-byte body with key length 10 needs a picture
    // length of 100. keyLength is checked against the body size first, so the subtraction cannot
    // wrap.
    if (!readField(header, entry.scale) || !readField(header, keyLength) ||
        !readField(header, pictureLength) || !readField(header, checksum, 16) || !header.empty() ||
        !ui::Screen::isScreenScale(entry.scale) || keyLength > body.size() ||
        pictureLength != body.size() - keyLength || fingerprintOf(body) != checksum) {
        return std::nullopt;
    }
    // Both views point into `contents`, so the entry is valid only while that string lives; find
    // copies the picture before it goes.
    entry.key = body.substr(0, keyLength);
    entry.picture = body.substr(keyLength);
    return entry;
}

struct KeptFile {
    std::filesystem::path file;
    std::int64_t written = 0; // nanoseconds
    std::uintmax_t bytes = 0;
};

std::vector<KeptFile> keptFilesIn(const std::filesystem::path& folder) {
    std::vector<KeptFile> kept;
    // lstat with S_ISREG skips links, folders and other entries that are not plain files, so only
    // regular files count toward usage.
    for (const std::string& name : FileManager::removeStaleTemporariesIn(folder)) {
        const std::filesystem::path file = folder / name;
        struct stat status {};
        if (::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            // The modification time is joined from seconds and nanoseconds into one integer, so
            // files can be ordered by when they were written.
            kept.push_back({file, status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec,
                            static_cast<std::uintmax_t>(status.st_size)});
        }
    }
    return kept;
}

} // namespace

ThumbnailFileCache::ThumbnailFileCache(std::filesystem::path cacheFolder)
    : ThumbnailFileCache(std::move(cacheFolder), Limits{}) {}

ThumbnailFileCache::ThumbnailFileCache(std::filesystem::path cacheFolder, Limits cacheLimits)
    : folder(std::move(cacheFolder)), limits(cacheLimits) {}

std::shared_ptr<ui::Image> ThumbnailFileCache::find(const std::string& key) const {
    const auto contents = FileManager::readFile(fileFor(key));
    if (!contents) {
        return nullptr;
    }
    const auto entry = entryIn(*contents);
    if (!entry) {
        foundation::Log::message("Thumbnails: a damaged file was left for a new one");
        return nullptr;
    }
    // Keys whose hashes collide share one file; the stored key tells them apart, so a file written
    // for the other key reads as missing.
    return entry->key == key ? ui::Image::fromData(std::string(entry->picture), entry->scale) : nullptr;
}

bool ThumbnailFileCache::store(const std::string& key, const ui::Image& image) {
    const auto picture = image.data();
    if (!picture) {
        return false;
    }
    // The first store counts the folder once, which can already trim what earlier launches left
    // past the limits.
    if (!usage) {
        trim();
    }
    const std::string entry = entryFor(key, image.scale(), *picture);
    if (!FileManager::writeFileUnflushed(fileFor(key), entry)) {
        return false;
    }
    // A file written over is counted twice until the next count: it only brings that count on sooner.
    usage->files += 1;
    usage->bytes += entry.size();
    // Only going past the full limits recounts from disk and cuts back to three quarters, so with
    // the default 2000 files about 500 new files are written before the next listing.
    if (!within(*usage, 1)) {
        trim();
    }
    return true;
}

std::filesystem::path ThumbnailFileCache::fileFor(std::string_view key) const {
    // The file name is the key's 16-digit hex hash, never the key itself, so any key maps to a
    // valid file name.
    return folder / hexOf(fingerprintOf(key));
}

bool ThumbnailFileCache::within(Usage counted, double share) const {
    // Comparing as doubles lets `share` scale the limits without integer rounding: with 2000 files
    // and a share of 0.75 the bound is 1500.
    return static_cast<double>(counted.files) <= static_cast<double>(limits.files) * share &&
           static_cast<double>(counted.bytes) <= static_cast<double>(limits.bytes) * share;
}

void ThumbnailFileCache::trim() {
    std::vector<KeptFile> kept = keptFilesIn(folder);
    Usage counted{kept.size(), 0};
    for (const KeptFile& file : kept) {
        counted.bytes += file.bytes;
    }
    if (!within(counted, 1)) {
        // Sorted by write time, oldest first, so the files written longest ago are removed first.
        std::sort(kept.begin(), kept.end(),
                  [](const KeptFile& a, const KeptFile& b) { return a.written < b.written; });
        // Removal stops once both counts are within three quarters; a file that fails to be
        // removed stays counted, so `counted` matches what remains.
        for (auto oldest = kept.begin(); oldest != kept.end() && !within(counted, 0.75); ++oldest) {
            if (FileManager::removeItem(oldest->file)) {
                counted.files -= 1;
                counted.bytes -= oldest->bytes;
            }
        }
    }
    // The recount replaces the running count, dropping any excess from files counted twice when
    // written over.
    usage = counted;
}

} // namespace services
