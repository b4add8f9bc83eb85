/*
 * Treats the bounds origin as the content offset: user scrolls are clamped between the minimum and
 * maximum offsets that the insets widen, may first set off the refresh control and may be snapped
 * to whole pages; zooming scales the view the delegate names and resizes the content to match. The
 * delegate is held weakly and told after each move or zoom.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/RefreshControl.h"
#include "platform/ui/ViewEncoder.h"

#include <algorithm>
#include <cmath>

namespace ui {

ScrollView::ScrollView(Rect frame) : View(frame) {
    setClipsToBounds(true);
}

void ScrollView::setContentOffset(Point offset, bool) {
    Rect b = bounds();
    // An unchanged offset returns early, so neither contentOffsetDidChange nor the delegate hears
    // of a non-move.
    if (b.origin == offset)
        return;
    setBounds({offset, b.size});
    contentOffsetDidChange();
    if (auto delegate = scrollDelegate_.lock())
        delegate->scrollViewDidScroll(*this);
}

Point ScrollView::maximumContentOffset() const {
    Point least = minimumContentOffset();
    // The maximum never falls below the minimum: content 300 high in a 500-high view with no
    // insets gives 300 - 500 = -200, lifted to 0.
    return {std::max(least.x, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(least.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

void ScrollView::setContentInset(EdgeInsets insets) {
    contentInset_ = insets;
    Point least = minimumContentOffset();
    Point most = maximumContentOffset();
    Point offset = contentOffset();
    // An offset that a smaller inset no longer reaches is pulled back into range, as when
    // RefreshControl::endRefreshing takes its top inset away.
    setContentOffset({std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)});
}

void ScrollView::scrollByUser(Point offset) {
    if (!scrollEnabled_)
        return;
    // The pull is judged on the unclamped offset, which clamping would never let past the minimum:
    // with no top inset, a drag to y -60 or beyond calls pulled.
    if (refreshControl_ && offset.y <= minimumContentOffset().y - RefreshControl::pullDistance)
        refreshControl_->pulled();
    // Read after the pull, so a refresh that has just widened the top inset lets the offset rest
    // in the space above the content.
    Point least = minimumContentOffset();
    Point most = maximumContentOffset();
    offset = {std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
    if (paging_ && bounds().width() > 0 && bounds().height() > 0) {
        // Paging rounds to the nearest multiple of the view's size: with a width of 320, x 500
        // gives round(1.5625) = 2, so 640.
        offset.x = std::round(offset.x / bounds().width()) * bounds().width();
        offset.y = std::round(offset.y / bounds().height()) * bounds().height();
    }
    setContentOffset(offset);
    if (auto delegate = scrollDelegate_.lock())
        delegate->scrollViewDidEndDecelerating(*this);
}

void ScrollView::setRefreshControl(std::shared_ptr<RefreshControl> control) {
    if (refreshControl_)
        refreshControl_->removeFromSuperview();
    refreshControl_ = std::move(control);
    if (!refreshControl_)
        return;
    refreshControl_->setFrame(
        {0, -RefreshControl::pullDistance, bounds().width(), RefreshControl::pullDistance});
    refreshControl_->setAutoresizingMask(AutoresizingFlexibleWidth);
    addSubview(refreshControl_);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect b = bounds();
    Point offset = b.origin;
    // Bottom is checked before top, so for a rect taller than the view the top check wins and its
    // top edge shows; the x checks work the same way.
    if (rect.maxY() > b.maxY())
        offset.y = rect.maxY() - b.height();
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    if (rect.maxX() > b.maxX())
        offset.x = rect.maxX() - b.width();
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    setContentOffset(offset, animated);
}

void ScrollView::setZoomScale(double scale, bool) {
    auto delegate = scrollDelegate_.lock();
    auto zoomed = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
    if (!zoomed)
        return;
    scale = std::clamp(scale, minimumZoom_, maximumZoom_);
    Size unscaled{zoomed->bounds().width(), zoomed->bounds().height()};
    zoomScale_ = scale;
    zoomed->setTransform(Transform::scale(scale, scale));
    // The content size and centre are the zoomed view's bounds size times the scale: 200 by 100 at
    // scale 2 gives content 400 by 200 and a centre at (200, 100).
    zoomed->setCenter({unscaled.width * scale / 2, unscaled.height * scale / 2});
    contentSize_ = {unscaled.width * scale, unscaled.height * scale};
    delegate->scrollViewDidZoom(*this);
}

void ScrollView::encode(ViewEncoder& e) const {
    View::encode(e);
    e.setType("scrollView");
    e.set("contentSize", foundation::Json::array({contentSize_.width, contentSize_.height}));
    Point offset = contentOffset();
    e.set("contentOffset", foundation::Json::array({offset.x, offset.y}));
    // A zoom scale of 1, enabled scrolling and zero insets are left out of the output.
    if (zoomScale_ != 1.0)
        e.set("zoomScale", zoomScale_);
    if (!scrollEnabled_)
        e.set("scrollEnabled", false);
    auto insets = [](const EdgeInsets& i) {
        return foundation::Json::array({i.top, i.left, i.bottom, i.right});
    };
    if (contentInset_ != EdgeInsets{})
        e.set("contentInset", insets(contentInset_));
    if (indicatorInsets_ != EdgeInsets{})
        e.set("scrollIndicatorInsets", insets(indicatorInsets_));
}

} // namespace ui
