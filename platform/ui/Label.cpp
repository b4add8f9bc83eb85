#include "platform/ui/Label.h"

#include <algorithm>

#include "platform/ui/ViewEncoder.h"

namespace ui {

Label::Label(Rect frame) : View(frame)
{
    setUserInteractionEnabled(false);
}

Label::Label(Rect frame, std::string text) : Label(frame)
{
    text_ = std::move(text);
}

bool Label::fits(const Font& font) const
{
    Size needed = font.sizeOfText(text_, lines_ == 1 ? 0 : bounds().width(), 0);
    if (lines_ == 1)
        return needed.width <= bounds().width();
    return needed.height <= bounds().height();
}

Font Label::effectiveFont() const
{
    if (!adjustsFontSize_ || text_.empty() || fits(font_))
        return font_;
    double smallest = std::max(1.0, font_.size() * (minimumScale_ > 0 ? minimumScale_ : 0.0));
    for (double size = font_.size() - 0.5; size >= smallest; size -= 0.5)
        if (fits(font_.withSize(size)))
            return font_.withSize(size);
    return font_.withSize(smallest);
}

Size Label::sizeThatFits(Size size) const
{
    Font font = effectiveFont();
    double width = lines_ == 1 ? 0 : size.width;
    Size needed = font.sizeOfText(text_, width, lines_);
    if (lines_ != 1 && size.width > 0)
        needed.width = std::min(needed.width, size.width);
    return needed;
}

void Label::encode(ViewEncoder& e) const
{
    View::encode(e);
    static const char* breaks[] = {"word", "char", "clip", "head", "tail", "middle"};
    e.setType("label");
    e.set("text", text_);
    e.set("font", ViewEncoder::font(effectiveFont()));
    e.set("color", e.color(textColor_));
    e.set("align", textAlignmentName(alignment_));
    e.set("lines", lines_);
    e.set("lineBreak", breaks[static_cast<int>(lineBreak_)]);
}

} // namespace ui
