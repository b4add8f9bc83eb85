#pragma once

#include "platform/foundation/Preferences.h"
#include "platform/testing/SandboxContainer.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

// The app's shared container in a temporary folder of its own, over the bundle of resources at
// `resources` (an empty one of its own when none is given), for the object's life: runs side by
// side keep apart, and none leaves its folder behind. The settings written in it reach its files
// before the folder goes: the preferences' writer would otherwise make the removed folder again.
// One kept for a whole run is a static made on first use; making it makes the settings and the
// container it points first, so it goes before them as the program ends, while they can still
// write. Benchmark thread only.
class ScratchContainer final {
  public:
    explicit ScratchContainer(std::string_view prefix, std::filesystem::path resources = {})
        : bundle(std::move(resources)) {
        renew(prefix);
    }
    ScratchContainer(const ScratchContainer&) = delete;
    ScratchContainer& operator=(const ScratchContainer&) = delete;
    ~ScratchContainer() { foundation::Preferences::flushAll(); }

    // The container's own folder.
    std::filesystem::path root() const { return sandbox->data(); }

    // A fresh folder named after `prefix` in place of its own, which goes first: a container's
    // scope puts back the container it replaced as it ends, which must not be a removed one.
    void renew(std::string_view prefix) {
        foundation::Preferences::flushAll();
        sandbox.reset();
        sandbox.emplace(prefix, bundle);
    }

  private:
    std::filesystem::path bundle;
    std::optional<testing::SandboxContainer> sandbox;
};
