/*
 * Builds a file under its own name plus ".tmp" and renames it into place only after the writer
 * succeeds; the temporary is removed on any failure.
 */
#include "tools/spreadlayout/AtomicFile.h"

#include <system_error>

namespace spreadlayout {

bool AtomicFile::write(const std::filesystem::path& file, const Writer& writer, std::string& error) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    std::error_code ignored;
    // A temporary left behind by an earlier run is removed first.
    std::filesystem::remove(temporary, ignored);
    if (const std::filesystem::path parent = file.parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ignored);
    if (!writer(temporary, error)) {
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, file, renamed);
    if (renamed) {
        error = renamed.message();
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

} // namespace spreadlayout
