#include "platform/testing/SharedContainerScope.h"

#include "platform/foundation/Keychain.h"
#include "platform/foundation/Preferences.h"

namespace testing {

SharedContainerScope::SharedContainerScope(const std::filesystem::path& root,
                                           const std::filesystem::path& bundle)
    : root_(root), previous_(foundation::Container::shared().location()) {
    foundation::Container::setShared(root_, bundle);
    foundation::Preferences::resetAll();
}

SharedContainerScope::~SharedContainerScope() {
    // A keychain change still on its way would put its file back in a folder being removed.
    foundation::Keychain::shared().writeThroughQueue().waitForFlushes();
    if (foundation::Container::shared().location().root != root_) {
        return;
    }
    foundation::Container::setShared(previous_.root, previous_.bundle, previous_.access);
    foundation::Preferences::resetAll();
}

} // namespace testing
