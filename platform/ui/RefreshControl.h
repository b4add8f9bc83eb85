#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Control.h"

#include <memory>

namespace ui {

class ScrollView;

// Pull-to-refresh above the content of a scroll view (a table). A user who pulls the content down
// further than pullDistance starts it: the spinner shows above the content, which stays lowered,
// and ValueChanged is sent. Its owner ends it when the work is done. Given to the scroll view with
// ScrollView::setRefreshControl. Main thread only.
class RefreshControl : public Control {
  public:
    static constexpr double pullDistance = 60;

    RefreshControl();

    bool isRefreshing() const { return refreshing_; }
    // In code: shows the spinner without sending ValueChanged.
    void beginRefreshing();
    void endRefreshing();

    void encode(ViewEncoder& encoder) const override;

  private:
    friend class ScrollView;
    // The user pulled far enough.
    void pulled();
    ScrollView* scrollView() const;

    std::shared_ptr<ActivityIndicatorView> spinner_;
    bool refreshing_ = false;
};

} // namespace ui
