/*
 * Shows a hint label behind the text while the view's text is empty. The constructor hooks
 * textChanged to text-change notifications, and setText and layoutSubviews call it too.
 * layoutSubviews builds the label once, refreshes its text and size, and may show it. textChanged
 * only flips the label's alpha, finding it by tag.
 */
#include "app/UIPlaceHolderTextView.h"

#include "platform/foundation/NotificationCenter.h"

UIPlaceHolderTextView::UIPlaceHolderTextView(ui::Rect frame) : ui::TextView(frame) {
    // The token lives and dies with this view, so the block may hold it by address.
    textChangeObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::TextView::textDidChangeNotification, [this](const foundation::Notification&) { textChanged(); });
}

void UIPlaceHolderTextView::setPlaceholder(std::string placeholder) {
    placeholderText = std::move(placeholder);
    setNeedsLayout();
}

void UIPlaceHolderTextView::setPlaceholderColor(const ui::Color& color) {
    hintColor = color;
    if (hintLabel) {
        hintLabel->setTextColor(color);
    }
}

void UIPlaceHolderTextView::textChanged() {
    // With no hint set, the label may never have been built, and there is nothing to show or hide.
    if (placeholderText.empty()) {
        return;
    }
    // The label is found by its tag, so before the first layout with a hint there is no label and
    // nothing happens.
    if (const auto label = viewWithTag(placeHolderLabelTag)) {
        label->setAlpha(text().empty() ? 1.0 : 0.0);
    }
}

void UIPlaceHolderTextView::setText(std::string text) {
    // Re-checks the hint after text is set in code, not only after typing.
    ui::TextView::setText(std::move(text));
    textChanged();
}

void UIPlaceHolderTextView::layoutSubviews() {
    ui::TextView::layoutSubviews();
    if (placeholderText.empty()) {
        return;
    }
    if (!hintLabel) {
        // Inset 8 points on each side, so its width is the view's width less 16. Its height stays
        // 0 until sizeToFit runs below.
        hintLabel = std::make_shared<ui::Label>(ui::Rect{8, 8, bounds().width() - 16, 0});
        hintLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
        hintLabel->setNumberOfLines(0);
        hintLabel->setFont(font());
        hintLabel->setBackgroundColor(ui::Color::clearColor());
        hintLabel->setTextColor(hintColor);
        // Starts hidden. The empty-text check at the end is what first shows it.
        hintLabel->setAlpha(0);
        hintLabel->setTag(placeHolderLabelTag);
        addSubview(hintLabel);
    }
    hintLabel->setText(placeholderText);
    hintLabel->sizeToFit();
    // Put behind the other subviews on every layout, so the typed text draws over it.
    sendSubviewToBack(*hintLabel);
    // This only shows the hint. Hiding it once text appears is left to textChanged.
    if (text().empty()) {
        hintLabel->setAlpha(1);
    }
}
