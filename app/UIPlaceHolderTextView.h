#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

// A multi-line text view that shows a grey hint while it is empty. It listens to every text
// view's change notification and re-checks its own text each time. The hint label is made the
// first time the view is laid out with a hint. Main thread only.
class UIPlaceHolderTextView : public ui::TextView {
  public:
    static constexpr int placeHolderLabelTag = 999;

    explicit UIPlaceHolderTextView(ui::Rect frame = {});

    const std::string& placeholder() const { return placeholderText; }
    void setPlaceholder(std::string placeholder);
    const ui::Color& placeholderColor() const { return hintColor; }
    void setPlaceholderColor(const ui::Color& color);
    const std::shared_ptr<ui::Label>& placeHolderLabel() const { return hintLabel; }

    void textChanged();
    void setText(std::string text) override;
    // Where the platform would draw: the hint label is made and refreshed here.
    void layoutSubviews() override;

  private:
    std::string placeholderText;
    ui::Color hintColor = ui::Color::lightGrayColor();
    std::shared_ptr<ui::Label> hintLabel;
    foundation::ObserverToken textChangeObservation;
};
