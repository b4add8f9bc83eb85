/*
 * Holds a scrollable multi-line text and applies the user's edits to it: typeText and
 * replaceByUser take the focus, clamp the range, ask the delegate, then store the text, relayout,
 * tell the delegate and post textDidChangeNotification. Focus changes go to the delegate's begin
 * and end callbacks, layoutSubviews sizes the scroll content from the wrapped lines, and encode
 * writes the state for the device page.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewEncoder.h"

#include <algorithm>

namespace ui {

namespace {
// Margin on each side of the text, in points; widths and heights take it off or add it twice.
constexpr double textInset = 8;
}

TextView::TextView(Rect frame) : ScrollView(frame) {
    setBackgroundColor(Color::whiteColor());
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    setNeedsLayout();
}

bool TextView::typeText(const std::string& text) {
    // The whole text as it is once editing began.
    if (!editable_ || (!isFirstResponder() && !becomeFirstResponder()))
        return false;
    return replaceByUser({0, text_.size()}, text);
}

bool TextView::replaceByUser(TextRange range, const std::string& replacement) {
    if (!editable_)
        return false;
    if (!isFirstResponder() && !becomeFirstResponder())
        return false;
    // Clamp the range into the text so replace never throws: with text "abc", {5, 2} becomes {3,
    // 0}, an append.
    range.location = std::min(range.location, text_.size());
    range.length = std::min(range.length, text_.size() - range.location);
    auto delegate = delegate_.lock();
    if (delegate && !delegate->textViewShouldChangeText(*this, range, replacement))
        return false;
    std::string text = text_;
    text.replace(range.location, range.length, replacement);
    // An edit that leaves the text as it was counts as taken but relayouts, notifies and posts
    // nothing.
    if (text == text_)
        return true;
    text_ = std::move(text);
    setNeedsLayout();
    if (delegate)
        delegate->textViewDidChange(*this);
    foundation::NotificationCenter::defaultCenter().post(textDidChangeNotification, shared_from_this(), this);
    return true;
}

// Always consumes the tap; a view that is not editable just does not take the focus.
bool TextView::handleTap(Point) {
    if (editable_)
        becomeFirstResponder();
    return true;
}

bool TextView::shouldBecomeFirstResponder() {
    auto delegate = delegate_.lock();
    return !delegate || delegate->textViewShouldBeginEditing(*this);
}

void TextView::didBecomeFirstResponder() {
    if (auto delegate = delegate_.lock())
        delegate->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
    if (auto delegate = delegate_.lock())
        delegate->textViewDidEndEditing(*this);
}

// The content grows with the text so that long texts scroll.
void TextView::layoutSubviews() {
    // Example: 10 lines at a 15-point line height give 150 + 16 = 166, so a 100-point-tall view
    // scrolls; a short text still fills the bounds.
    const double textHeight = font_.lineHeight() * static_cast<double>(textLines().size());
    setContentSize({bounds().width(), std::max(bounds().height(), textHeight + 2 * textInset)});
}

std::vector<std::string> TextView::textLines() const {
    return font_.wrap(text_, bounds().width() - 2 * textInset);
}

void TextView::encode(ViewEncoder& e) const {
    ScrollView::encode(e);
    e.setType("textView");
    e.set("text", text_);
    e.set("font", ViewEncoder::font(font_));
    e.set("color", e.color(textColor_));
    e.set("align", textAlignmentName(alignment_));
    e.set("editable", editable_);
    if (!placeholder_.empty())
        e.set("placeholder", placeholder_);
    e.set("textLines", textLines());
    if (isFirstResponder())
        e.set("editing", true);
}

} // namespace ui
