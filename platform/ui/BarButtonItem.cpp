/*
 * Turns bar items into the buttons a bar places, and keeps each button in step with its item. A
 * bar asks view() for the item's view, which builds the system button once, names it and wires its
 * tap back to trigger(). Each setter stores its value and then, through refreshButton(), copies
 * all of the item's state onto that button once it exists. System items take a stock title and
 * spoken name from the two tables below, and space items yield no view.
 */
#include "platform/ui/BarButtonItem.h"

#include <algorithm>

namespace ui {

namespace {

// The title shown for a system item; items with no entry here, the two spaces and None among them,
// get an empty title.
std::string systemTitle(BarButtonSystemItem item) {
    switch (item) {
    case BarButtonSystemItem::Done:
        return "Done";
    case BarButtonSystemItem::Cancel:
        return "Cancel";
    case BarButtonSystemItem::Edit:
        return "Edit";
    case BarButtonSystemItem::Save:
        return "Save";
    case BarButtonSystemItem::Add:
        return "+";
    case BarButtonSystemItem::Action:
        return "\u2191";
    case BarButtonSystemItem::Trash:
        return "\U0001F5D1";
    case BarButtonSystemItem::Refresh:
        return "\u21BB";
    case BarButtonSystemItem::Reply:
        return "\u21A9";
    default:
        return "";
    }
}

// What a person hears for an item drawn as an icon, which is also its button's name.
std::string systemName(BarButtonSystemItem item) {
    switch (item) {
    case BarButtonSystemItem::Add:
        return "Add";
    case BarButtonSystemItem::Action:
        return "Share";
    case BarButtonSystemItem::Trash:
        return "Delete";
    case BarButtonSystemItem::Refresh:
        return "Refresh";
    case BarButtonSystemItem::Reply:
        return "Reply";
    default:
        return "barButton";
    }
}

} // namespace

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : title_(std::move(title)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<Image> image, BarButtonItemStyle style, Action action)
    : image_(std::move(image)), style_(style), action_(std::move(action)) {}

// Only the Done item takes the bold Done style; every other system item stays Plain.
BarButtonItem::BarButtonItem(BarButtonSystemItem item, Action action)
    : title_(systemTitle(item)), systemItem_(item), action_(std::move(action)) {
    if (item == BarButtonSystemItem::Done)
        style_ = BarButtonItemStyle::Done;
}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    return std::make_shared<BarButtonItem>(BarButtonSystemItem::FlexibleSpace, nullptr);
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto item = std::make_shared<BarButtonItem>(BarButtonSystemItem::FixedSpace, nullptr);
    item->setWidth(width);
    return item;
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    refreshButton();
}

void BarButtonItem::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    refreshButton();
}

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    refreshButton();
}

void BarButtonItem::setTintColor(const Color& color) {
    tint_ = color;
    refreshButton();
}

void BarButtonItem::refreshButton() {
    if (!button_)
        return;
    button_->setTitle(title_);
    // When no tint is set the button keeps the tint it already has.
    if (tint_)
        button_->setTintColor(*tint_);
    button_->setImage(image_);
    button_->setEnabled(enabled_);
    button_->setFont(style_ == BarButtonItemStyle::Done ? Font::boldSystem(17) : Font::system(17));
    // The bar sized the button for its old title: a longer one would be cut.
    if (auto bar = button_->superview())
        bar->setNeedsLayout();
}

std::shared_ptr<View> BarButtonItem::view() {
    if (customView_)
        return customView_;
    if (isSpace())
        return nullptr;
    if (!button_) {
        button_ = Button::make(ButtonType::System);
        button_->setName(systemName(systemItem_));
        refreshButton();
        // The button's action holds the item only weakly: the item owns the button and the button
        // owns its actions, so a strong capture would keep both alive for ever. If the item is not
        // owned by a shared_ptr, this weak pointer is empty and taps do nothing.
        std::weak_ptr<BarButtonItem> weak = weak_from_this();
        button_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
            if (auto item = weak.lock())
                item->trigger();
        });
    }
    return button_;
}

double BarButtonItem::preferredWidth() {
    // An explicit width wins over everything, even a custom view's bounds. A button is at least 30
    // wide, so a one-character title such as the Add item's still gets a usable target.
    if (width_ > 0)
        return width_;
    if (customView_)
        return customView_->bounds().width();
    if (isSpace())
        return 0;
    return std::max(30.0, view()->sizeThatFits({}).width);
}

void BarButtonItem::trigger() {
    if (!enabled_ || !action_)
        return;
    // The action may drop the last reference to the item, or replace its own action through
    // setAction. Holding the item and a copy of the function keeps both alive until the call
    // returns. Like view(), this needs the item to be owned by a shared_ptr.
    auto keepAlive = shared_from_this();
    auto action = action_;
    action(*this);
}

} // namespace ui
