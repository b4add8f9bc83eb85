#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// Multi-line text that scrolls, editable or not. Typing goes through the delegate, then tells it
// of the change and posts textDidChangeNotification (object: this view) to every observer;
// setting the text in code does neither. Main thread only.
class TextView : public ScrollView {
  public:
    static constexpr const char* textDidChangeNotification = "TextViewTextDidChange";

    explicit TextView(Rect frame = {});

    const std::string& text() const { return text_; }
    virtual void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(const Font& font) {
        font_ = font;
        setNeedsLayout();
    }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // Shown greyed in an empty editable view: what to write there.
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string text) { placeholder_ = std::move(text); }
    bool isEditable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    TextInputTraits& traits() { return traits_; }
    // The text's lines as drawn inside the view's margins; the content is as tall as they are.
    std::vector<std::string> textLines() const;

    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }

    // The user replaces the whole text, offered to the delegate as one replacement.
    bool typeText(const std::string& text);
    // The user replaces `range` (bytes of the text) with `replacement`, as TextField does.
    bool replaceByUser(TextRange range, const std::string& replacement);

    bool canBecomeFirstResponder() const override { return editable_; }
    bool handleTap(Point local) override;
    void layoutSubviews() override;
    void encode(ViewEncoder& encoder) const override;

  protected:
    bool shouldBecomeFirstResponder() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

  private:
    std::string text_;
    std::string placeholder_;
    Font font_ = Font::system(12);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    TextInputTraits traits_;
    std::weak_ptr<TextViewDelegate> delegate_;
};

} // namespace ui
