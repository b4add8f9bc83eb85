/*
 * Unpacks a tar archive held in memory into a folder that must not exist yet. `Unpacker` walks the
 * archive in 512-byte blocks: each header is checked and decoded by `readHeader`, then `write`
 * creates the folder or file it names, until an all-zero block ends the archive. Only folders and
 * plain files are accepted, every name is checked to stay inside the target, and entry count and
 * total size are bounded by `Limits`. On any refusal `unpack` removes the folder and returns the
 * reason; success returns nothing.
 */
#include "platform/services/ContentPackage.h"

#include "platform/foundation/FileManager.h"

#include <algorithm>

namespace services {

namespace {

using foundation::FileManager;

constexpr std::size_t block = 512;

struct Entry {
    std::string name;
    char type = 0;
    std::uintmax_t size = 0;
};

// Header fields are fixed-width and end at the first NUL byte, if there is one.
std::string_view field(std::string_view header, std::size_t offset, std::size_t length) {
    std::string_view text = header.substr(offset, length);
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

// Reads a tar number: leading spaces are skipped and a space after the digits ends it. Example:
// "0000644 " gives 420. Any other character, no digits at all, or a value that would overflow on
// the next shift gives nothing.
std::optional<std::uintmax_t> octal(std::string_view text) {
    std::uintmax_t value = 0;
    bool digits = false;
    for (char c : text) {
        if (c == ' ') {
            if (digits) {
                break;
            }
            continue;
        }
        if (c < '0' || c > '7' || value > (UINTMAX_MAX >> 3)) {
            return std::nullopt;
        }
        value = value * 8 + static_cast<std::uintmax_t>(c - '0');
        digits = true;
    }
    return digits ? std::optional(value) : std::nullopt;
}

// The stored checksum is the sum of all 512 header bytes as unsigned values, with its own eight
// bytes counted as spaces.
bool checksumMatches(std::string_view header) {
    const auto stored = octal(field(header, 148, 8));
    unsigned sum = 0;
    for (std::size_t i = 0; i < block; ++i) {
        sum += i >= 148 && i < 156 ? ' ' : static_cast<unsigned char>(header[i]);
    }
    return stored && *stored == sum;
}

// A relative name of plain components, or nothing.
std::optional<std::filesystem::path> safeRelativeName(const std::string& name) {
    std::filesystem::path relative;
    std::size_t start = 0;
    // Runs one step past the last slash so the final component is read; `start` then passes the
    // end and the loop stops. Example: "./docs//a.txt" becomes docs/a.txt.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = std::string_view(name).substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") {
            continue; // "a//b", "./a" and a folder's trailing slash
        }
        if (!FileManager::isSafeFileName(part)) {
            return std::nullopt;
        }
        relative /= std::string(part);
    }
    // A leading slash is refused even though splitting dropped it, as is a name with no component
    // left, such as "." or "/".
    if (name.starts_with('/') || relative.empty()) {
        return std::nullopt;
    }
    return relative;
}

class Unpacker {
  public:
    Unpacker(std::string_view archive, const std::filesystem::path& folder, ContentPackage::Limits limits)
        : archive(archive), folder(folder), limits(limits) {}

    std::optional<std::string> run() {
        // An existing folder is refused so that everything inside the target comes from this
        // archive.
        if (FileManager::fileExists(folder) || !FileManager::createDirectories(folder)) {
            return "cannot create " + folder.string();
        }
        for (;;) {
            // The archive must end with an all-zero block; running out of data before one is a
            // refusal.
            if (offset + block > archive.size()) {
                return "the package is cut short";
            }
            const std::string_view header = archive.substr(offset, block);
            offset += block;
            if (std::all_of(header.begin(), header.end(), [](char c) { return c == '\0'; })) {
                return std::nullopt; // the end marker
            }
            std::string reason;
            const auto entry = readHeader(header, reason);
            if (!entry) {
                return reason;
            }
            if (auto refused = write(*entry)) {
                return refused;
            }
        }
    }

  private:
    static std::optional<Entry> readHeader(std::string_view header, std::string& reason) {
        if (!checksumMatches(header)) {
            reason = "the package is damaged (a header's checksum is wrong)";
            return std::nullopt;
        }
        const auto size = octal(field(header, 124, 12));
        if (!size) {
            reason = "the package is damaged (an entry has no size)";
            return std::nullopt;
        }
        // Name at offset 0, size at 124, type byte at 156; a ustar header may carry a longer
        // name's leading part in the prefix at 345, joined with a slash.
        Entry entry{std::string(field(header, 0, 100)), header[156], *size};
        const std::string_view prefix = field(header, 345, 155);
        if (field(header, 257, 5) == "ustar" && !prefix.empty()) {
            entry.name = std::string(prefix) + "/" + entry.name;
        }
        return entry;
    }

    std::optional<std::string> write(const Entry& entry) {
        // Counted before the type is checked, so folders count against the entry limit too.
        if (++entries > limits.maximumEntries) {
            return "the package has too many entries";
        }
        const auto relative = safeRelativeName(entry.name);
        if (!relative) {
            return "the package entry '" + entry.name + "' would leave its folder";
        }
        const std::filesystem::path target = folder / *relative;
        if (entry.type == '5') {
            return FileManager::createDirectories(target)
                       ? std::nullopt
                       : std::optional<std::string>("cannot write " + entry.name);
        }
        if (entry.type != '0' && entry.type != '\0') {
            return "the package entry '" + entry.name + "' is not a plain file";
        }
        // The declared size is added before the body is checked, so an oversized entry is refused
        // without reading it.
        unpacked += entry.size;
        if (unpacked > limits.maximumBytes) {
            return "the package is too large";
        }
        // `offset` never passes the archive size here, since `run` checked the header fit, so the
        // subtraction cannot wrap.
        if (entry.size > archive.size() - offset) {
            return "the package is cut short";
        }
        const std::string_view body = archive.substr(offset, entry.size);
        // Bodies are padded to whole blocks: a 700-byte body moves the next header 1024 bytes on.
        offset += (entry.size + block - 1) / block * block;
        // The folder is new and no entry makes a link, so a checked name cannot lead outside it.
        if (FileManager::fileExists(target) || !FileManager::writeFileAtomically(target, body)) {
            return "cannot write " + entry.name;
        }
        return std::nullopt;
    }

    std::string_view archive;
    std::filesystem::path folder;
    ContentPackage::Limits limits;
    // Position of the next header in `archive`.
    std::size_t offset = 0;
    std::size_t entries = 0;
    std::uintmax_t unpacked = 0;
};

} // namespace

std::optional<std::string> ContentPackage::unpack(std::string_view archive,
                                                  const std::filesystem::path& folder, Limits limits) {
    auto reason = Unpacker(archive, folder, limits).run();
    if (reason) {
        FileManager::removeItem(folder);
    }
    return reason;
}

} // namespace services
