#pragma once

#include "platform/ui/View.h"

namespace ui {

// A ring that fills clockwise with a progress between 0 and 1. Main thread only.
class ProgressRingView : public View {
  public:
    explicit ProgressRingView(Rect frame = {0, 0, 37, 37});

    double progress() const { return progress_; }
    void setProgress(double progress);
    void encode(ViewEncoder& encoder) const override;

  private:
    double progress_ = 0;
};

} // namespace ui
