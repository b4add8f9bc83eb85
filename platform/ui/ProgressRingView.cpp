/*
 * Stores a ring's progress clamped to 0 through 1 and writes it out as a "progressRing" node; the
 * ring takes no touches.
 */
#include "platform/ui/ProgressRingView.h"

#include "platform/ui/ViewEncoder.h"

#include <algorithm>

namespace ui {

ProgressRingView::ProgressRingView(Rect frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void ProgressRingView::setProgress(double progress) {
    // A progress of 1.5 is stored as 1, and -0.2 as 0.
    progress_ = std::clamp(progress, 0.0, 1.0);
}

void ProgressRingView::encode(ViewEncoder& e) const {
    View::encode(e);
    e.setType("progressRing");
    e.set("progress", progress_);
}

} // namespace ui
