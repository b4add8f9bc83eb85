/*
 * Builds the row shown while someone types: a rounded label with three dots, 73 x 31, set 4 points
 * from the top of the cell. setType stores whose typing it is and only asks for layout, and
 * layoutSubviews reads that stored value to pick the bubble's colour, text colour and side. A
 * change of type therefore shows on the next layout pass, not at once.
 */
#include "readings/screens/UIBubbleTypingTableViewCell.h"

#include "platform/ui/Font.h"
#include "readings/screens/NSBubbleData.h"
#include "readings/screens/UIBubbleTableView.h"

namespace {
constexpr double typingWidth = 73;
constexpr double typingHeight = 31;
} // namespace

UIBubbleTypingTableViewCell::UIBubbleTypingTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clearColor());
    typingImageView =
        std::make_shared<ui::Label>(ui::Rect{0, 4, typingWidth, typingHeight}, "\u2022 \u2022 \u2022");
    typingImageView->setName("typing");
    typingImageView->setFont(ui::Font::boldSystem(17));
    typingImageView->setTextAlignment(ui::TextAlignment::Center);
    typingImageView->layer().cornerRadius = 14;
    addSubview(typingImageView);
}

void UIBubbleTypingTableViewCell::setType(int typing) {
    type = typing;
    setNeedsLayout();
}

void UIBubbleTypingTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const bool mine = type == TypingMine;
    typingImageView->setBackgroundColor(
        NSBubbleData::bubbleColour(mine ? BubbleSideMine : BubbleSideSomeone));
    typingImageView->setTextColor(mine ? ui::Color::whiteColor() : ui::Color::darkGrayColor());
    // Mine sits flush right: in a 320-wide cell x is 320 − 73 = 247. Anyone else's bubble starts
    // at x 0.
    typingImageView->setFrame({mine ? bounds().width() - typingWidth : 0, 4, typingWidth, typingHeight});
}
