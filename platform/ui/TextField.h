#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInputTraits.h"

#include <memory>
#include <string>

namespace ui {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// One line of editable text. Each replacement typed goes through the delegate, then sends
// EditingChanged and posts textDidChangeNotification; Return asks the delegate and sends
// EditingDidEndOnExit. Setting the text in code sends nothing. Main thread only.
class TextField : public Control {
  public:
    static constexpr const char* textDidChangeNotification = "TextFieldTextDidChange";

    explicit TextField(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string text) { placeholder_ = std::move(text); }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
    TextInputTraits& traits() { return traits_; }
    const TextInputTraits& traits() const { return traits_; }
    bool isSecureTextEntry() const { return traits_.secureTextEntry; }
    void setSecureTextEntry(bool on) { traits_.secureTextEntry = on; }

    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    bool isEditing() const { return isFirstResponder(); }

    // The user replaces the whole text, offered to the delegate as one replacement.
    bool typeText(const std::string& text);
    // The user replaces `range` (bytes of the text) with `replacement`: a key typed, a selection
    // typed over or deleted, a paste. The field takes the focus first; the delegate may refuse the
    // replacement, which then has no effect. False when refused or the field takes no typing.
    bool replaceByUser(TextRange range, const std::string& replacement);
    // The user presses the Return key.
    void pressReturn();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool handleTap(Point local) override;
    void encode(ViewEncoder& encoder) const override;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool shouldBecomeFirstResponder() override;
    bool shouldResignFirstResponder() override;

  private:
    std::string text_;
    std::string placeholder_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    TextInputTraits traits_;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

} // namespace ui
