#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Typeface.h"

#include <array>
#include <filesystem>

namespace ui {

// The platform's one text family, in which every font of every screen is drawn whatever family
// the font names: one file per weight, read once on first use from where the font package put
// them. The device server serves the page these same files, so that text measured here breaks
// into the same lines there. Immutable; any thread.
class FontFamily {
  public:
    static const FontFamily& system();

    const Typeface& typeface(FontWeight weight) const { return faces_[static_cast<std::size_t>(weight)]; }

  private:
    explicit FontFamily(const std::filesystem::path& folder);

    std::array<Typeface, fontWeightCount> faces_;
};

} // namespace ui
