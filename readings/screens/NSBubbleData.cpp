/*
 * Builds the data for one chat bubble. Each factory wraps its content in a view already sized to
 * that content and picks insets for the side, then all of them end in dataWithView, which calls
 * the private constructor. Text is measured with the system font before its label is made, so the
 * label's frame fits the wrapped text. Pictures are scaled down to pictureWidth with their aspect
 * kept.
 */
#include "readings/screens/NSBubbleData.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

NSBubbleData::NSBubbleData(std::shared_ptr<ui::View> view, foundation::Date date, BubbleSide type,
                           BubbleInsets insets)
    : date_(date), type_(type), view_(std::move(view)), insets_(insets) {}

ui::Color NSBubbleData::bubbleColour(BubbleSide side) {
    // Only BubbleSideMine gets the first colour; every other side gets the second.
    return side == BubbleSideMine ? ui::Color::rgb(0.0, 0.45, 0.9) : ui::Color::rgb(0.9, 0.9, 0.92);
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithView(std::shared_ptr<ui::View> view,
                                                         foundation::Date date, BubbleSide type,
                                                         BubbleInsets insets) {
    // Uses plain new rather than make_shared because the constructor is private.
    return std::shared_ptr<NSBubbleData>(new NSBubbleData(std::move(view), date, type, insets));
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithText(const std::string& text, foundation::Date date,
                                                         BubbleSide type, double width, double fontSize) {
    const ui::Font font = ui::Font::system(fontSize);
    // Empty text skips measuring and gives a zero-sized label; otherwise the height follows from
    // wrapping at `width`.
    const ui::Size size = text.empty() ? ui::Size{0, 0} : font.sizeOfText(text, width);
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, size.width, size.height}, text);
    // Zero lines lets the label use as many lines as the measured height holds, wrapped at words
    // as the measurement was.
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setFont(font);
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(type == BubbleSideMine ? ui::Color::whiteColor() : ui::Color::blackColor());
    const BubbleInsets insets =
        type == BubbleSideMine ? BubbleInsets{5, 10, 11, 17} : BubbleInsets{5, 15, 11, 10};
    return dataWithView(label, date, type, insets);
}

std::shared_ptr<NSBubbleData> NSBubbleData::dataWithImage(const std::shared_ptr<ui::Image>& image,
                                                          foundation::Date date, BubbleSide type) {
    // A null image gives a zero-sized view, which is still handed the null image.
    ui::Size size = image ? image->size() : ui::Size{0, 0};
    // Example: a 440×300 picture gives 440/220 = 2, so the view is 220×150. A picture at or under
    // 220 wide keeps its size.
    if (size.width > pictureWidth) {
        size = {pictureWidth, size.height / (size.width / pictureWidth)};
    }
    auto imageView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, size.width, size.height});
    imageView->setImage(image);
    // The rounding only shows because clipping is turned on next.
    imageView->layer().cornerRadius = 5;
    imageView->setClipsToBounds(true);
    const BubbleInsets insets =
        type == BubbleSideMine ? BubbleInsets{11, 13, 16, 22} : BubbleInsets{11, 18, 16, 14};
    return dataWithView(imageView, date, type, insets);
}
