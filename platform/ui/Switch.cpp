/*
 * Always 51 x 31 points, whatever frame size is passed. A tap flips it and sends ValueChanged only
 * while it is enabled, and the tap is consumed either way.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/ViewEncoder.h"

namespace ui {

Switch::Switch(Rect frame) : Control({frame.origin, {51, 31}}) {}

void Switch::setOn(bool on, bool) {
    on_ = on;
}

bool Switch::handleTap(Point) {
    if (!isEnabled())
        return true;
    on_ = !on_;
    sendActions(ControlEvent::ValueChanged);
    return true;
}

void Switch::encode(ViewEncoder& e) const {
    Control::encode(e);
    e.setType("switch");
    e.set("on", on_);
    e.set("onTint", e.color(onTint_));
}

} // namespace ui
