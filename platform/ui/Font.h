#pragma once

#include "platform/ui/Rect.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

enum class FontWeight { Light, Regular, Medium, Bold };
inline constexpr std::size_t fontWeightCount = 4;

// "light", "regular", "medium" or "bold", as the device page names the weights.
const char* fontWeightName(FontWeight weight);
std::optional<FontWeight> fontWeightNamed(std::string_view name);

// The code point of UTF-8 text at byte `at`, its byte count in `length`; a byte that starts no
// valid sequence stands for itself as U+FFFD.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t& length);

// How text that is too long for its box breaks or is cut: at words, at characters, cut where it
// ends, or shortened with an ellipsis at the head, the middle or the tail.
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class Ellipsis { WhenNeeded, Always };

inline bool truncates(LineBreakMode mode) {
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle ||
           mode == LineBreakMode::TruncateTail;
}

// A font by name and size, drawn in the platform's one family (FontFamily) at the weight its name
// says. Text is measured from that family's font files, so the lines computed here are the lines
// the device page draws. Plain value, any thread.
class Font {
  public:
    Font() = default;
    Font(std::string name, double size);
    static Font system(double size) { return Font("HelveticaNeue", size); }
    static Font boldSystem(double size) { return Font("HelveticaNeue-Bold", size); }

    const std::string& name() const { return name_; }
    double size() const { return size_; }
    // From the name: "...-Light"/"-Thin"/"-UltraLight" are light, "...-Medium" medium,
    // "...-Bold"/"-CondensedBold" bold.
    FontWeight weight() const;
    Font withSize(double size) const { return Font(name_, size); }

    // Whole points from baseline to baseline, as the page spaces lines.
    double lineHeight() const;
    double widthOfText(std::string_view text) const;
    // Splits text into lines no wider than `width`: at the last space that lets a line fit and
    // inside a word only when it alone is wider (at any character with CharWrap); explicit
    // newlines start a new line; spaces at a break are dropped. `width` 0 or less: one line per
    // paragraph.
    std::vector<std::string> wrap(const std::string& text, double width,
                                  LineBreakMode mode = LineBreakMode::WordWrap) const;
    // The size a text needs when wrapped to `width`, at most `maxLines` lines (0: any number).
    Size sizeOfText(const std::string& text, double width, int maxLines = 0) const;
    // One line of text within `width`: whole when it fits (unless `ellipsis` is Always), else
    // shortened where a truncating `mode` says with "…" there; other modes keep the characters
    // that fit.
    std::string truncated(std::string_view text, double width, LineBreakMode mode,
                          Ellipsis ellipsis = Ellipsis::WhenNeeded) const;

    friend bool operator==(const Font&, const Font&) = default;

  private:
    std::string name_ = "HelveticaNeue";
    double size_ = 17;
};

} // namespace ui
