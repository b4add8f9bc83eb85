#pragma once

#include "platform/testing/SandboxContainer.h"

#include <filesystem>

// A fresh app container in a temporary folder, with the bundle of resources of the caller's choice
// (an empty folder of its own by default); the preference stores forget the previous container.
class NumerologySandbox final {
  public:
    explicit NumerologySandbox(const std::filesystem::path& bundle = {})
        : sandbox("morvane-numerology", bundle) {}

    const std::filesystem::path& bundle() const { return sandbox.bundle(); }

  private:
    testing::SandboxContainer sandbox;
};
