#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The app's bundle: its fixed identity and its read-only resources (Container::bundleResources).
// One instance; any thread.
class Bundle {
  public:
    static Bundle& main();

    std::string identifier() const { return "com.morvane.Morvane"; }
    std::string shortVersion() const { return "1.0"; }
    std::string displayName() const { return "Morvane"; }
    std::string name() const { return "Morvane"; }

    // The resource file of that name, when it is one path component and exists.
    std::optional<std::filesystem::path> pathForResource(std::string_view name) const;
    // "name.extension", as above.
    std::optional<std::filesystem::path> pathForResource(std::string_view name,
                                                         std::string_view extension) const;

  private:
    Bundle() = default;
};

} // namespace foundation
