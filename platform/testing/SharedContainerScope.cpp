#include "platform/testing/SharedContainerScope.h"

#include "platform/foundation/Preferences.h"

namespace testing {

SharedContainerScope::SharedContainerScope(const std::filesystem::path& root,
                                           const std::filesystem::path& bundle)
    : root_(root), previous_(foundation::Container::shared().location()) {
    foundation::Container::setShared(root_, bundle);
    foundation::Preferences::resetAll();
}

SharedContainerScope::~SharedContainerScope() {
    if (foundation::Container::shared().location().root != root_) {
        return;
    }
    foundation::Container::setShared(previous_.root, previous_.bundle, previous_.access);
    foundation::Preferences::resetAll();
}

} // namespace testing
