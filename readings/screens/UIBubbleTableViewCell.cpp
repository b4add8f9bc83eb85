/*
 * Lays out one bubble row. setDataInternal stores the bubble and lays it out at once, and every
 * layout pass lays it out again with the cell's current bounds. The bubble's own view sits inside
 * its insets over a rounded background in its side's colour: at the left edge for the other party,
 * at the right edge otherwise. With avatars, placeAvatar rebuilds the avatar and moves both the
 * view and the background.
 */
#include "readings/screens/UIBubbleTableViewCell.h"

#include "platform/services/ImageLoader.h"

namespace {

constexpr double avatarWidth = 40;
constexpr double avatarHeight = 50;
// The avatar sits 2 points from the left edge or 52 from the right edge; a bubble moves by
// avatarShift to clear it.
constexpr double avatarShift = 54;

} // namespace

UIBubbleTableViewCell::UIBubbleTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clearColor());
}

void UIBubbleTableViewCell::setDataInternal(std::shared_ptr<NSBubbleData> data) {
    bubble = std::move(data);
    setupInternalData();
}

void UIBubbleTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    setupInternalData();
}

void UIBubbleTableViewCell::placeAvatar(double& x, double& y, double contentHeight) {
    // The avatar view is rebuilt on every layout, so the old one is removed first to keep a single
    // avatar per cell.
    if (avatarImage) {
        avatarImage->removeFromSuperview();
    }
    const bool someone = bubble->type() == BubbleSideSomeone;
    avatarImage = std::make_shared<ui::ImageView>(ui::Rect{
        someone ? 2 : bounds().width() - 52, bounds().height() - avatarHeight, avatarWidth, avatarHeight});
    avatarImage->setName("avatar");
    if (bubble->avatarURL) {
        // With an address, the image is fetched and the bubble's avatar is passed along; without
        // one, the avatar or the missing-avatar picture is shown.
        services::ImageLoader::shared().setImageWithURL(avatarImage, *bubble->avatarURL, bubble->avatar);
    } else {
        avatarImage->setImage(bubble->avatar ? bubble->avatar : ui::Image::named("missingAvatar.png"));
    }
    avatarImage->setContentMode(ui::ContentMode::ScaleAspectFill);
    avatarImage->layer().cornerRadius = 9;
    avatarImage->layer().masksToBounds = true;
    avatarImage->layer().borderColor = ui::Color::rgb(0, 0, 0, 0.2);
    avatarImage->layer().borderWidth = 1;
    addSubview(avatarImage);
    // A row taller than its bubble moves the bubble to the bottom as well: content 32 points high
    // in a 52-point row starts at y 20.
    const double delta = bounds().height() - contentHeight;
    if (delta > 0) {
        y = delta;
    }
    // The other party's bubble moves right, past the avatar, and the user's moves left; any other
    // side value is not moved.
    if (bubble->type() == BubbleSideSomeone) {
        x += avatarShift;
    } else if (bubble->type() == BubbleSideMine) {
        x -= avatarShift;
    }
}

void UIBubbleTableViewCell::setupInternalData() {
    // Nothing is drawn before a bubble is set.
    if (!bubble) {
        return;
    }
    if (!bubbleImage) {
        bubbleImage = std::make_shared<ui::ImageView>();
        bubbleImage->layer().cornerRadius = 14;
        contentView()->addSubview(bubbleImage);
    }
    const ui::Size size = bubble->view()->frame().size;
    const BubbleInsets insets = bubble->insets();
    // A bubble from any side but the other party's is right-aligned: in a 320-wide cell, a
    // 200-wide view with 10-point side insets starts at x 100.
    double x =
        bubble->type() == BubbleSideSomeone ? 0 : bounds().width() - size.width - insets.left - insets.right;
    double y = 0;
    if (showAvatar) {
        placeAvatar(x, y, insets.top + insets.bottom + size.height);
    }
    // A bubble's view may have moved on to another cell since this one showed it: leave it there.
    if (customView && customView != bubble->view() && customView->superview() == contentView()) {
        customView->removeFromSuperview();
    }
    customView = bubble->view();
    customView->setFrame({x + insets.left, y + insets.top, size.width, size.height});
    // The view is added only when it is not already here, so a repeated layout does not add it
    // twice.
    if (customView->superview() != contentView()) {
        contentView()->addSubview(customView);
    }
    bubbleImage->setName(bubble->type() == BubbleSideSomeone ? "bubbleSomeone" : "bubbleMine");
    bubbleImage->setBackgroundColor(NSBubbleData::bubbleColour(bubble->type()));
    // The background covers the view plus all four insets, starting at the bubble's origin.
    bubbleImage->setFrame(
        {x, y, size.width + insets.left + insets.right, size.height + insets.top + insets.bottom});
}
