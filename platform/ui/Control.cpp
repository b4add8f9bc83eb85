#include "platform/ui/Control.h"

#include "platform/ui/ViewEncoder.h"

namespace ui {

void Control::addAction(ControlEvent event, Action action) {
    if (action)
        actions_.emplace_back(event, std::move(action));
}

void Control::removeActions(ControlEvent event) {
    std::erase_if(actions_, [&](const auto& entry) { return entry.first == event; });
}

void Control::sendActions(ControlEvent event) {
    auto keepAlive = shared_from_this();
    auto actions = actions_; // an action may add or remove actions
    for (auto& [when, action] : actions)
        if (when == event)
            action(*this);
}

// A tap on an enabled control is a touch up inside; a disabled one swallows the tap.
bool Control::handleTap(Point) {
    if (enabled_)
        sendActions(ControlEvent::TouchUpInside);
    return true;
}

void Control::encode(ViewEncoder& e) const {
    View::encode(e);
    e.set("enabled", enabled_);
    if (selected_)
        e.set("selected", true);
}

} // namespace ui
