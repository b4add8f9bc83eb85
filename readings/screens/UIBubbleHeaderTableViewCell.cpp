/*
 * Draws the date header row: a clear, unselectable cell holding one centred bold label. setDate
 * refills the label, and each layout pass resizes it.
 */
#include "readings/screens/UIBubbleHeaderTableViewCell.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Font.h"

UIBubbleHeaderTableViewCell::UIBubbleHeaderTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clearColor());
    label = std::make_shared<ui::Label>(ui::Rect{0, 0, bounds().width(), height()});
    label->setFont(ui::Font::boldSystem(12));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::darkGrayColor());
    label->setBackgroundColor(ui::Color::clearColor());
    addSubview(label);
}

// A date is shown with medium date and short time styles; the bubble table passes a date only for
// its first section.
void UIBubbleHeaderTableViewCell::setDate(std::optional<foundation::Date> date) {
    label->setText(date ? foundation::DateFormatter::withStyles(foundation::DateStyle::Medium,
                                                                foundation::DateStyle::Short)
                              .stringFromDate(*date)
                        : "   ");
}

void UIBubbleHeaderTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The label follows the cell's width but keeps the fixed row height from height().
    label->setFrame({0, 0, bounds().width(), height()});
}
