#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Typeface.h"

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>

namespace ui {

// The platform's one text family, in which every font of every screen is drawn whatever family
// the font names: one file per weight, each read once on its first use from where the font package
// put them (a screen rarely uses every weight, and a launch waits for what it reads). The device
// server serves the page these same files, so that text measured here breaks into the same lines
// there. A weight once read is immutable; any thread.
class FontFamily {
  public:
    static const FontFamily& system();

    const Typeface& typeface(FontWeight weight) const;

  private:
    explicit FontFamily(std::filesystem::path folder);

    std::filesystem::path folder_;
    mutable std::array<std::once_flag, fontWeightCount> loads_;
    mutable std::array<std::optional<Typeface>, fontWeightCount> faces_;
};

} // namespace ui
