/*
 * Draws a control whose title, title colour, image and background image can differ per state. Each
 * setter fills a per-state map. Readers go through lookup(), which falls back from the asked state
 * to Normal and then to a fixed default. currentState() picks the state that sizing and encoding
 * use.
 */
#include "platform/ui/Button.h"

#include "platform/ui/ViewEncoder.h"

#include <algorithm>

namespace ui {

Button::Button(Rect frame, ButtonType type) : Control(frame), type_(type) {
    // System buttons use an 18-point font; custom ones keep the 15-point default.
    if (type == ButtonType::System)
        font_ = Font::system(18);
}

std::shared_ptr<Button> Button::make(ButtonType type, Rect frame) {
    return std::make_shared<Button>(frame, type);
}

template <typename T>
T Button::lookup(const std::map<ControlState, T>& values, ControlState state, T fallback) {
    if (auto it = values.find(state); it != values.end())
        return it->second;
    if (auto it = values.find(ControlState::Normal); it != values.end())
        return it->second;
    return fallback;
}

std::string Button::title(ControlState state) const {
    return lookup<std::string>(titles_, state, "");
}

void Button::setTitle(std::string title, ControlState state) {
    titles_[state] = std::move(title);
}

Color Button::titleColor(ControlState state) const {
    Color standard = type_ == ButtonType::System ? tint_ : Color::whiteColor();
    // A disabled button with no colour of its own is greyed out even when a Normal colour is set.
    // This check must come before lookup(), which would otherwise fall back to the Normal colour.
    if (state == ControlState::Disabled && !titleColors_.contains(state))
        return Color::grayColor().withAlpha(0.6);
    return lookup<Color>(titleColors_, state, standard);
}

void Button::setTitleColor(const Color& color, ControlState state) {
    titleColors_[state] = color;
}

std::shared_ptr<Image> Button::image(ControlState state) const {
    return lookup<std::shared_ptr<Image>>(images_, state, nullptr);
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
    images_[state] = std::move(image);
}

std::shared_ptr<Image> Button::backgroundImage(ControlState state) const {
    return lookup<std::shared_ptr<Image>>(backgrounds_, state, nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
    backgrounds_[state] = std::move(image);
}

ControlState Button::currentState() const {
    // Disabled outranks highlighted, which outranks selected, so a selected button that is also
    // disabled shows its Disabled values.
    if (!isEnabled())
        return ControlState::Disabled;
    if (isHighlighted())
        return ControlState::Highlighted;
    if (isSelected())
        return ControlState::Selected;
    return ControlState::Normal;
}

Size Button::sizeThatFits(Size) const {
    ControlState state = currentState();
    Size text = font_.sizeOfText(title(state), 0);
    Size picture = image(state) ? image(state)->size() : Size{};
    if (auto background = backgroundImage(state))
        picture = {std::max(picture.width, background->size().width),
                   std::max(picture.height, background->size().height)};
    // A 40×18 title with a 20×20 image gives max(40+20+12, 20) = 72 wide and max(18+12, 20, 30) =
    // 30 high. No button comes out less than 30 high.
    return {std::max(text.width + picture.width + 12, picture.width),
            std::max({text.height + 12, picture.height, 30.0})};
}

void Button::encode(ViewEncoder& e) const {
    Control::encode(e);
    ControlState state = currentState();
    e.setType("button");
    e.set("buttonType", type_ == ButtonType::System ? "system" : "custom");
    std::string text = title(state);
    // An empty title writes no font or title colour either.
    if (!text.empty()) {
        e.set("title", text);
        e.set("font", ViewEncoder::font(font_));
        e.set("titleColor", e.color(titleColor(state)));
    }
    if (auto picture = image(state))
        e.set("image", e.image(picture));
    if (auto background = backgroundImage(state))
        e.set("backgroundImage", e.image(background));
}

} // namespace ui
