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
// put them (a screen rarely uses every weight, and a launch waits for what it reads). Characters
// the family has no glyph for (emoji) are drawn in a colour emoji font, and those neither has
// (Arabic, Hebrew) in a fallback font, each read only once such a character is measured. The device
// server serves the page these same files, so that text measured here breaks into the same lines
// there. A file once read is immutable; any thread.
class FontFamily {
  public:
    static const FontFamily& system();

    const Typeface& typeface(FontWeight weight) const;
    // Reads the weights and the emoji font not yet read on a queue of their own, once the first
    // screen is up: the first alert, bold title or bar pictogram a tap shows then finds its file
    // read instead of reading it while the person waits. A file asked for meanwhile waits only for
    // its own read.
    void readAhead() const;
    const Typeface& emoji() const;
    const Typeface& fallback() const;

  private:
    FontFamily(std::filesystem::path folder, std::filesystem::path emojiFile,
               std::filesystem::path fallbackFile);

    std::filesystem::path folder_;
    std::filesystem::path emojiFile_;
    mutable std::array<std::once_flag, fontWeightCount> loads_;
    mutable std::array<std::optional<Typeface>, fontWeightCount> faces_;
    mutable std::once_flag emojiLoad_;
    mutable std::optional<Typeface> emoji_;
    std::filesystem::path fallbackFile_;
    mutable std::once_flag fallbackLoad_;
    mutable std::optional<Typeface> fallback_;
};

} // namespace ui
