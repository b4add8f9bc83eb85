#pragma once

#include "platform/foundation/Container.h"
#include "platform/foundation/Preferences.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// A fresh app container in a temporary folder, with the bundle of resources of the caller's choice
// (an empty folder of its own by default); the preference stores forget the previous container.
class NumerologySandbox final {
  public:
    explicit NumerologySandbox(std::filesystem::path bundle = {}) {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvane-numerology-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            throw std::runtime_error("no temporary folder");
        }
        folder = pattern;
        bundleFolder = bundle.empty() ? folder / "Morvane.bundle" : bundle;
        std::filesystem::create_directories(bundleFolder);
        foundation::Container::setShared(folder / "data", bundleFolder);
        foundation::Preferences::resetAll();
    }
    ~NumerologySandbox() {
        foundation::Preferences::resetAll();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    NumerologySandbox(const NumerologySandbox&) = delete;
    NumerologySandbox& operator=(const NumerologySandbox&) = delete;

    const std::filesystem::path& bundle() const { return bundleFolder; }

  private:
    std::filesystem::path folder;
    std::filesystem::path bundleFolder;
};
