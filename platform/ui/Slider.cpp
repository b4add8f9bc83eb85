/*
 * Clamps the value into its range whenever the value or either end of the range changes; only a
 * change by the user that actually moves the value sends ValueChanged.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/ViewEncoder.h"

#include <algorithm>

namespace ui {

Slider::Slider(Rect frame) : Control(frame) {}

void Slider::setValue(double value, bool) {
    // A maximum below the minimum collapses the range to the minimum: with a minimum of 5 and a
    // maximum of 2, every value becomes 5.
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
}

void Slider::setMinimumValue(double value) {
    minimum_ = value;
    setValue(value_);
}

void Slider::setMaximumValue(double value) {
    maximum_ = value;
    setValue(value_);
}

void Slider::setValueByUser(double value) {
    if (!isEnabled())
        return;
    double old = value_;
    setValue(value);
    if (value_ != old)
        sendActions(ControlEvent::ValueChanged);
}

void Slider::encode(ViewEncoder& e) const {
    Control::encode(e);
    e.setType("slider");
    e.set("value", value_);
    e.set("minimum", minimum_);
    e.set("maximum", maximum_);
}

} // namespace ui
