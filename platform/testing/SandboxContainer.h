#pragma once

#include "platform/testing/SharedContainerScope.h"
#include "platform/testing/TemporaryFolder.h"

#include <filesystem>
#include <string_view>

namespace testing {

// The app's shared container pointed at a fresh temporary folder for one test: the container in
// its `data/` folder and the bundle of resources of the caller's choice (an empty `Morvane.bundle`
// folder of its own when none is given), the one it replaced put back when it ends. Main thread.
class SandboxContainer final {
  public:
    explicit SandboxContainer(std::string_view prefix, const std::filesystem::path& bundle = {});
    SandboxContainer(const SandboxContainer&) = delete;
    SandboxContainer& operator=(const SandboxContainer&) = delete;

    // The temporary folder that holds the container and, when it is the test's own, the bundle.
    const std::filesystem::path& root() const { return folder_.path(); }
    std::filesystem::path data() const { return folder_ / "data"; }
    const std::filesystem::path& bundle() const { return bundle_; }

  private:
    TemporaryFolder folder_;
    std::filesystem::path bundle_;
    SharedContainerScope scope_;
};

} // namespace testing
