#pragma once

#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinning wheel that shows work in progress; hidden while stopped unless told otherwise.
// Main thread only.
class ActivityIndicatorView : public View {
  public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return style_; }
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on) { hidesWhenStopped_ = on; }
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }

    void encode(ViewEncoder& encoder) const override;

  private:
    ActivityIndicatorStyle style_;
    Color color_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

} // namespace ui
