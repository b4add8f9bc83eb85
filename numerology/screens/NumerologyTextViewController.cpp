/*
 * Builds the parts of a numerology text screen: joining a number's text to its explanation, and
 * filling the view with an inset, read-only text area on a light grey background.
 */
#include "numerology/screens/NumerologyTextViewController.h"

namespace {

constexpr double textMargin = 10;

} // namespace

std::string NumerologyTextViewController::textWithExplanation(const std::optional<std::string>& text,
                                                              const std::optional<std::string>& explanation) {
    const std::string shown = text.value_or(std::string());
    // For example "Seven" with "Inner" gives "Seven\n\nInner"; a missing text with an explanation
    // gives "\n\nInner".
    if (!explanation || explanation->empty()) {
        return shown;
    }
    return shown + "\n\n" + *explanation;
}

std::shared_ptr<ui::TextView> NumerologyTextViewController::makeTextBox(const std::string& name,
                                                                        const std::string& text) {
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::rgb(0.94, 0.94, 0.96));
    const ui::Rect bounds = root.bounds();
    // With a 10-point margin, 320×480 bounds give the frame (10, 10, 300, 460); the flexible width
    // and height keep that inset when the view resizes.
    auto box = std::make_shared<ui::TextView>(
        ui::Rect(textMargin, textMargin, bounds.width() - 2 * textMargin, bounds.height() - 2 * textMargin));
    box->setName(name);
    box->setEditable(false);
    box->setFont(ui::Font::system(20));
    box->layer().cornerRadius = 8;
    box->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    box->setText(text);
    root.addSubview(box);
    return box;
}
