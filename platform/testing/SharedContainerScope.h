#pragma once

#include "platform/foundation/Container.h"

#include <filesystem>

namespace testing {

// Points the app's shared container at `root` and `bundle` for the object's life and then puts
// back the one it replaced, unless a later scope points it elsewhere by then (scopes end in the
// reverse order of their start). Once a test's folder is removed, stores still asking the
// container for their folders would otherwise make them again in it, or in the user's own app
// data when nothing pointed elsewhere before. The preference stores forget the previous container
// at the start and this one at the end, so no test sees another's settings; the keychain's
// flushes have run when it ends. Main thread.
class SharedContainerScope final {
  public:
    SharedContainerScope(const std::filesystem::path& root, const std::filesystem::path& bundle);
    ~SharedContainerScope();
    SharedContainerScope(const SharedContainerScope&) = delete;
    SharedContainerScope& operator=(const SharedContainerScope&) = delete;

  private:
    std::filesystem::path root_;
    foundation::Container::Location previous_;
};

} // namespace testing
