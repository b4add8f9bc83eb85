/*
 * Works out what a label actually draws. The font may be shrunk in half-point steps until the text
 * fits, the line count is whatever whole lines fit the height, and the last kept line is cut as
 * the line-break mode says. encode sends both the settings and these computed lines, so the page
 * draws exactly what these methods measured.
 */
#include "platform/ui/Label.h"

#include "platform/ui/ViewEncoder.h"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Label(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

Label::Label(Rect frame, std::string text) : Label(frame) {
    text_ = std::move(text);
}

// Many-line labels wrap at words unless they wrap at characters; the other modes only say how
// the last line is cut.
LineBreakMode Label::wrapMode() const {
    return lineBreak_ == LineBreakMode::CharWrap ? LineBreakMode::CharWrap : LineBreakMode::WordWrap;
}

// As many lines as the number of lines allows and as fit the height whole; never none.
std::size_t Label::lineLimit(const Font& font) const {
    if (lines_ == 1)
        return 1;
    // For example, height 50 with line height 20.5 gives 2.43, floored to 2. The 1e-6 stops a
    // height that is an exact multiple of the line height from flooring one line short.
    const double fitting = std::max(1.0, std::floor(bounds().height() / font.lineHeight() + 1e-6));
    const auto limit = static_cast<std::size_t>(fitting);
    return lines_ > 0 ? std::min(limit, static_cast<std::size_t>(lines_)) : limit;
}

bool Label::fits(const Font& font) const {
    if (lines_ != 1)
        return font.wrap(text_, bounds().width(), wrapMode()).size() <= lineLimit(font);
    // With one line, only the first piece from wrapping at width 0 is compared with the bounds'
    // width. Empty text always fits.
    const auto paragraphs = font.wrap(text_, 0);
    return paragraphs.empty() || font.widthOfText(paragraphs.front()) <= bounds().width();
}

Font Label::effectiveFont() const {
    if (!adjustsFontSize_ || text_.empty() || fits(font_))
        return font_;
    // A minimum scale of 0 leaves a 1-point floor. For example, 17 points at scale 0.5 tries 16.5,
    // 16, down to 8.5, and settles on 8.5 if nothing fits.
    double smallest = std::max(1.0, font_.size() * (minimumScale_ > 0 ? minimumScale_ : 0.0));
    for (double size = font_.size() - 0.5; size >= smallest; size -= 0.5)
        if (fits(font_.withSize(size)))
            return font_.withSize(size);
    return font_.withSize(smallest);
}

std::vector<std::string> Label::textLines() const {
    const Font font = effectiveFont();
    const double width = bounds().width();
    const bool singleLine = lines_ == 1;
    auto lines = font.wrap(text_, singleLine ? 0 : width, wrapMode());
    const bool cut = lines.size() > lineLimit(font);
    if (cut)
        lines.resize(lineLimit(font));
    // With no lines or a blank last line, there is nothing to cut.
    if (lines.empty() || lines.back().empty())
        return lines;
    std::string& last = lines.back();
    // An ellipsis is forced when whole lines were dropped, even if the last kept line fits its
    // width.
    const Ellipsis ellipsis = cut ? Ellipsis::Always : Ellipsis::WhenNeeded;
    if (!singleLine) {
        if (cut && truncates(lineBreak_))
            last = font.truncated(last, width, LineBreakMode::TruncateTail, ellipsis);
        return lines;
    }
    // In word-wrap mode a single line keeps only what fits at word breaks, with no ellipsis. The
    // other modes truncate at the head, middle or tail, or clip.
    last = lineBreak_ == LineBreakMode::WordWrap ? font.wrap(last, width).front()
                                                 : font.truncated(last, width, lineBreak_, ellipsis);
    return lines;
}

Size Label::sizeThatFits(Size size) const {
    Font font = effectiveFont();
    // Width 0 measures a one-line label unwrapped. Many-line labels wrap at the offered width but
    // never report wider than it.
    double width = lines_ == 1 ? 0 : size.width;
    Size needed = font.sizeOfText(text_, width, lines_);
    if (lines_ != 1 && size.width > 0)
        needed.width = std::min(needed.width, size.width);
    return needed;
}

void Label::encode(ViewEncoder& e) const {
    View::encode(e);
    static const char* breaks[] = {"word", "char", "clip", "head", "tail", "middle"};
    e.setType("label");
    e.set("text", text_);
    e.set("font", ViewEncoder::font(effectiveFont()));
    e.set("color", e.color(textColor_));
    e.set("align", textAlignmentName(alignment_));
    e.set("lines", lines_);
    e.set("lineBreak", breaks[static_cast<int>(lineBreak_)]);
    e.set("textLines", textLines());
}

} // namespace ui
