/*
 * Makes a uniquely named folder with mkdtemp under the system's temporary folder and removes it
 * with its contents on destruction.
 */
#include "platform/testing/TemporaryFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testing {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp fills in the six X's in place, so pattern ends up holding the new folder's path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern);
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // Removal errors are ignored, so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace testing
