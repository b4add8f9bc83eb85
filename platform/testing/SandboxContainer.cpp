/*
 * Sets up one test's container: a temporary folder, the shared container pointed at its data
 * folder, then the bundle folder created.
 */
#include "platform/testing/SandboxContainer.h"

namespace testing {

SandboxContainer::SandboxContainer(std::string_view prefix, const std::filesystem::path& bundle)
    : folder_(prefix), bundle_(bundle.empty() ? folder_ / "Morvane.bundle" : bundle),
      scope_(data(), bundle_) {
    std::filesystem::create_directories(bundle_);
}

} // namespace testing
