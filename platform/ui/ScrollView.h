#pragma once

#include "platform/ui/EdgeInsets.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {

class RefreshControl;

// A view whose content is larger than itself: the content offset is the bounds origin; the user
// scrolls within the content size and zooms between the minimum and maximum scale. Main thread.
class ScrollView : public View {
  public:
    explicit ScrollView(Rect frame = {});

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size) { contentSize_ = size; }
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    // A scroll by the user: kept within the content, then the delegate hears of it.
    void scrollByUser(Point offset);
    Point minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }
    Point maximumContentOffset() const;
    // Room around the content (for a keyboard over the bottom, say): the content scrolls that much
    // further. An offset beyond a smaller inset's reach comes back within it.
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets insets);
    // Where the scroll bar runs, inside the view's edges.
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(EdgeInsets insets) { indicatorInsets_ = insets; }
    void scrollRectToVisible(const Rect& rect, bool animated);

    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minimumZoom_; }
    void setMinimumZoomScale(double scale) { minimumZoom_ = scale; }
    double maximumZoomScale() const { return maximumZoom_; }
    void setMaximumZoomScale(double scale) { maximumZoom_ = scale; }

    // Pull-to-refresh above the content; pulling it is part of a scroll by the user.
    const std::shared_ptr<RefreshControl>& refreshControl() const { return refreshControl_; }
    void setRefreshControl(std::shared_ptr<RefreshControl> control);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool on) { paging_ = on; }

    void setScrollDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        scrollDelegate_ = std::move(delegate);
    }
    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }

    void encode(ViewEncoder& encoder) const override;

  protected:
    // After the content offset moved, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}

  private:
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    double zoomScale_ = 1.0;
    double minimumZoom_ = 1.0;
    double maximumZoom_ = 1.0;
    bool scrollEnabled_ = true;
    bool paging_ = false;
    std::weak_ptr<ScrollViewDelegate> scrollDelegate_;
    std::shared_ptr<RefreshControl> refreshControl_;
};

} // namespace ui
