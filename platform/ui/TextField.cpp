/*
 * Edits the field's text only through replaceByUser, which makes the field first responder, clamps
 * the range to the current text, lets the delegate veto the change, and only then stores the new
 * text, sends EditingChanged and posts textDidChangeNotification. The responder hooks ask the
 * delegate before editing begins or ends, and report both through the delegate and control events.
 * Encoding hands the text, look and keyboard traits to the page.
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewEncoder.h"

#include <algorithm>

namespace ui {

namespace {

const char* returnKeyName(ReturnKeyType type) {
    // Indexed by the enum's value, so the names must stay in the enum's order.
    static const char* names[] = {"return", "go", "next", "done", "search", "send"};
    return names[static_cast<int>(type)];
}

const char* keyboardName(KeyboardType type) {
    static const char* names[] = {"default", "number", "decimal", "email", "url", "phone"};
    return names[static_cast<int>(type)];
}

} // namespace

TextField::TextField(Rect frame) : Control(frame) {}

bool TextField::typeText(const std::string& text) {
    // The whole text as it is once editing began.
    if (!isEnabled() || (!isFirstResponder() && !becomeFirstResponder()))
        return false;
    return replaceByUser({0, text_.size()}, text);
}

bool TextField::replaceByUser(TextRange range, const std::string& replacement) {
    if (!isEnabled())
        return false;
    if (!isFirstResponder() && !becomeFirstResponder())
        return false;
    // Beginning to edit may have changed the text (a prompt emptied): the range stays within it.
    range.location = std::min(range.location, text_.size());
    // Example: text "abc" and range {5, 2} become {3, 0}, so the replacement is appended instead
    // of reaching past the end.
    range.length = std::min(range.length, text_.size() - range.location);
    auto delegate = delegate_.lock();
    if (delegate && !delegate->textFieldShouldChangeCharacters(*this, range, replacement))
        return false;
    std::string text = text_;
    text.replace(range.location, range.length, replacement);
    // A replacement that leaves the text as it was still counts as accepted, but sends no event
    // and posts no notification.
    if (text == text_)
        return true;
    text_ = std::move(text);
    sendActions(ControlEvent::EditingChanged);
    foundation::NotificationCenter::defaultCenter().post(textDidChangeNotification, shared_from_this(), this);
    return true;
}

void TextField::pressReturn() {
    auto delegate = delegate_.lock();
    if (delegate && !delegate->textFieldShouldReturn(*this))
        return;
    sendActions(ControlEvent::EditingDidEndOnExit);
}

bool TextField::handleTap(Point) {
    if (isEnabled())
        becomeFirstResponder();
    return true;
}

void TextField::didBecomeFirstResponder() {
    if (auto delegate = delegate_.lock())
        delegate->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
}

bool TextField::shouldBecomeFirstResponder() {
    auto delegate = delegate_.lock();
    // With no delegate, or one that is gone, editing is always allowed to begin; the same holds
    // for ending below.
    return !delegate || delegate->textFieldShouldBeginEditing(*this);
}

bool TextField::shouldResignFirstResponder() {
    auto delegate = delegate_.lock();
    return !delegate || delegate->textFieldShouldEndEditing(*this);
}

void TextField::didResignFirstResponder() {
    if (auto delegate = delegate_.lock())
        delegate->textFieldDidEndEditing(*this);
    sendActions(ControlEvent::EditingDidEnd);
}

void TextField::encode(ViewEncoder& e) const {
    Control::encode(e);
    static const char* borders[] = {"none", "line", "bezel", "roundedRect"};
    e.setType("textField");
    // Secure text is sent as one star per byte of the text, so its length shows but its content
    // does not.
    e.set("text", traits_.secureTextEntry ? std::string(text_.size(), '*') : text_);
    if (!placeholder_.empty())
        e.set("placeholder", placeholder_);
    e.set("font", ViewEncoder::font(font_));
    e.set("color", e.color(textColor_));
    e.set("align", textAlignmentName(alignment_));
    e.set("border", borders[static_cast<int>(borderStyle_)]);
    if (traits_.secureTextEntry)
        e.set("secure", true);
    e.set("keyboard", keyboardName(traits_.keyboardType));
    e.set("returnKey", returnKeyName(traits_.returnKeyType));
    if (isEditing())
        e.set("editing", true);
}

} // namespace ui
