#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <utility>
#include <vector>

namespace ui {

enum class ControlEvent {
    TouchUpInside,
    ValueChanged,
    EditingDidBegin,
    EditingChanged,
    EditingDidEnd,
    EditingDidEndOnExit
};

// A view that turns touches into actions for its targets (target-action): buttons, switches,
// sliders, text fields. Disabled controls take no touches. Main thread only.
class Control : public View {
  public:
    using Action = std::function<void(Control& sender)>;

    explicit Control(Rect frame = {}) : View(frame) {}

    // Runs `action` each time the control sends `event`; actions run in the order added.
    void addAction(ControlEvent event, Action action);
    void removeActions(ControlEvent event);
    void sendActions(ControlEvent event);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    bool handleTap(Point local) override;
    void encode(ViewEncoder& encoder) const override;

  private:
    std::vector<std::pair<ControlEvent, Action>> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace ui
