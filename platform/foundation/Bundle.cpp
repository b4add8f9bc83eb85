/*
 * Looks up read-only resources in the bundle folder that the shared Container names, answering a
 * path only when that file exists. The two-argument form joins name and extension first and then
 * makes the same lookup.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"

namespace foundation {

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name) const {
    auto resource = FileManager::childPath(Container::shared().bundleResources(), name);
    if (!resource || !FileManager::fileExists(*resource)) {
        return std::nullopt;
    }
    return resource;
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name,
                                                             std::string_view extension) const {
    std::string fileName(name);
    // An empty extension asks for the bare name, with no trailing dot.
    if (!extension.empty()) {
        fileName += ".";
        fileName += extension;
    }
    return pathForResource(fileName);
}

} // namespace foundation
