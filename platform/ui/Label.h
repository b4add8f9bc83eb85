#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace ui {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

// "left", "center", "right" or "justified", as the page draws it (natural is left).
inline const char* textAlignmentName(TextAlignment alignment) {
    static const char* names[] = {"left", "center", "right", "justified", "left"};
    return names[static_cast<int>(alignment)];
}

// Read-only text: font, colour, alignment, number of lines, wrapping, shrink-to-fit. It draws
// only whole lines: as many as the number of lines and its height allow, the last one cut as
// the line-break mode says. Takes no touches by default. Main thread only.
class Label : public View {
  public:
    explicit Label(Rect frame = {});
    Label(Rect frame, std::string text);

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // 0 means as many lines as the text needs.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines) { lines_ = lines; }
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreak_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on) { adjustsFontSize_ = on; }
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double scale) { minimumScale_ = scale; }

    // The font actually drawn: shrunk (not below the minimum scale) while the text does not fit.
    Font effectiveFont() const;
    // The lines as drawn in the bounds, in the effective font.
    std::vector<std::string> textLines() const;
    Size sizeThatFits(Size size) const override;
    void encode(ViewEncoder& encoder) const override;

  private:
    bool fits(const Font& font) const;
    std::size_t lineLimit(const Font& font) const;
    LineBreakMode wrapMode() const;

    std::string text_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Natural;
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
    bool adjustsFontSize_ = false;
    double minimumScale_ = 0;
};

} // namespace ui
