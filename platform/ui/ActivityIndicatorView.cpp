/*
 * A progress spinner whose size and starting color follow its style. Its encoding marks it hidden
 * while it is stopped, if hidesWhenStopped is on.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/ui/ViewEncoder.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : View(style == ActivityIndicatorStyle::WhiteLarge ? Rect{0, 0, 37, 37} : Rect{0, 0, 20, 20}),
      style_(style),
      color_(style == ActivityIndicatorStyle::Gray ? Color::grayColor() : Color::whiteColor()) {
    setUserInteractionEnabled(false);
}

void ActivityIndicatorView::encode(ViewEncoder& e) const {
    View::encode(e);
    e.setType("activityIndicator");
    e.set("animating", animating_);
    e.set("color", e.color(color_));
    // Only the encoding says hidden. The view's own hidden flag is unchanged, so searches that
    // check isHidden still see a stopped spinner.
    if (!animating_ && hidesWhenStopped_)
        e.set("hidden", true);
}

} // namespace ui
