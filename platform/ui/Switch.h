#pragma once

#include "platform/ui/Control.h"

namespace ui {

// An on/off switch: a tap flips it and sends ValueChanged; setOn in code sends nothing.
// Main thread only.
class Switch : public Control {
  public:
    explicit Switch(Rect frame = {});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    const Color& onTintColor() const { return onTint_; }
    void setOnTintColor(const Color& color) { onTint_ = color; }

    bool handleTap(Point local) override;
    void encode(ViewEncoder& encoder) const override;

  private:
    bool on_ = false;
    Color onTint_ = Color::rgb(0.3, 0.85, 0.39);
};

} // namespace ui
