#include "platform/testing/SandboxContainer.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/Preferences.h"

namespace testing {

SandboxContainer::SandboxContainer(std::string_view prefix, const std::filesystem::path& bundle)
    : folder_(prefix), bundle_(bundle.empty() ? folder_ / "Morvane.bundle" : bundle) {
    std::filesystem::create_directories(bundle_);
    foundation::Container::setShared(data(), bundle_);
    foundation::Preferences::resetAll();
}

SandboxContainer::~SandboxContainer() {
    foundation::Preferences::resetAll();
}

} // namespace testing
