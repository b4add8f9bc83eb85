#pragma once

#include <filesystem>
#include <string_view>

namespace testing {

// A fresh folder under the system's temporary folder, named after its user, removed with all it
// holds when the object goes. It throws when no folder can be made, so that nothing ever runs on a
// shared fixed path. Owned by the test or driver that needs it; any thread.
class TemporaryFolder final {
  public:
    explicit TemporaryFolder(std::string_view prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }

  private:
    std::filesystem::path path_;
};

} // namespace testing
