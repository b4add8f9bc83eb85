/*
 * A pull-to-refresh spinner that, while refreshing, widens the top content inset of the scroll
 * view it sits in by pullDistance and narrows it again when done; the scroll view calls pulled
 * once a user's drag goes far enough.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewEncoder.h"

namespace ui {

RefreshControl::RefreshControl() : Control({0, 0, 320, pullDistance}) {
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    // The spinner starts centred in a 320-wide strip and stays centred as the width changes,
    // through its flexible side margins.
    spinner_->setCenter({160, pullDistance / 2});
    spinner_->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin);
    addSubview(spinner_);
}

ScrollView* RefreshControl::scrollView() const {
    return dynamic_cast<ScrollView*>(superview().get());
}

void RefreshControl::beginRefreshing() {
    // Both guards keep the inset balanced: each begin adds pullDistance once, and only the
    // matching end takes it off again.
    if (refreshing_)
        return;
    refreshing_ = true;
    spinner_->startAnimating();
    // The content stays lowered under the spinner until the refresh ends.
    if (ScrollView* scroll = scrollView()) {
        EdgeInsets insets = scroll->contentInset();
        insets.top += pullDistance;
        scroll->setContentInset(insets);
        scroll->setContentOffset({scroll->contentOffset().x, -insets.top});
    }
}

void RefreshControl::endRefreshing() {
    if (!refreshing_)
        return;
    refreshing_ = false;
    spinner_->stopAnimating();
    if (ScrollView* scroll = scrollView()) {
        EdgeInsets insets = scroll->contentInset();
        insets.top -= pullDistance;
        scroll->setContentInset(insets);
    }
}

void RefreshControl::pulled() {
    if (refreshing_ || !isEnabled())
        return;
    beginRefreshing();
    sendActions(ControlEvent::ValueChanged);
}

void RefreshControl::encode(ViewEncoder& e) const {
    Control::encode(e);
    e.setType("refreshControl");
    e.set("refreshing", refreshing_);
}

} // namespace ui
