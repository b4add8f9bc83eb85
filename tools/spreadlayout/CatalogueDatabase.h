#pragma once

#include "tools/spreadlayout/SpreadSource.h"

#include <filesystem>
#include <string>
#include <vector>

namespace spreadlayout {

// One template row as it goes into the database: the source plus its generated layout text.
struct TemplateRow {
    const TemplateSource* source = nullptr;
    std::string layout;
};

// Writes the spread template database the app ships. The file is built beside its final place and
// renamed over it only when complete, so a failed build never leaves half a catalogue behind.
// Build-time tool code: it talks to SQLite directly because the app's services are not linked in.
class CatalogueDatabase final {
  public:
    static bool write(const std::filesystem::path& file, const std::vector<CategorySource>& categories,
                      const std::vector<TemplateRow>& rows, std::string& error);
};

} // namespace spreadlayout
