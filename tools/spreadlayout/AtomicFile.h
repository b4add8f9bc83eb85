#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace spreadlayout {

// Builds an output beside its final place and renames it over that place only when complete, so a
// failed build never leaves half a file behind. Build-time tool code; any thread.
class AtomicFile final {
  public:
    // Writes the complete file at the given temporary path; false with the reason in `error`.
    using Writer = std::function<bool(const std::filesystem::path& temporary, std::string& error)>;

    static bool write(const std::filesystem::path& file, const Writer& writer, std::string& error);
};

} // namespace spreadlayout
