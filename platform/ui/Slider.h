#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A value between a minimum and a maximum chosen by dragging; a change by the user sends
// ValueChanged. Main thread only.
class Slider : public Control {
  public:
    explicit Slider(Rect frame = {});

    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double value);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double value);

    void setValueByUser(double value);
    void encode(ViewEncoder& encoder) const override;

  private:
    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
};

} // namespace ui
