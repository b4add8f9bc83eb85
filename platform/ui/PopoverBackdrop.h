#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

// The clear view behind a pop-over's panel that catches the taps outside it, except over the views
// that let touches through to what lies below (a bar whose buttons stay usable while the panel
// shows). Owned by its pop-over; main thread only.
class PopoverBackdrop final : public View {
  public:
    void setPassthroughViews(std::vector<std::weak_ptr<View>> views) { passthrough_ = std::move(views); }
    bool pointInside(Point local) const override;

  private:
    std::vector<std::weak_ptr<View>> passthrough_;
};

} // namespace ui
