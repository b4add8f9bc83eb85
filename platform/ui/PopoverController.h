#pragma once

#include "platform/ui/PopoverBackdrop.h"
#include "platform/ui/PopoverControllerDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {

class BarButtonItem;

// Shows a controller in a floating panel next to an anchor (iPad). A tap outside the panel asks
// the delegate and dismisses it; dismissing in code does not tell the delegate. The window keeps
// a shown pop-over alive. Shared; main thread only.
class PopoverController : public std::enable_shared_from_this<PopoverController> {
  public:
    explicit PopoverController(std::shared_ptr<ViewController> content);
    PopoverController(const PopoverController&) = delete;
    PopoverController& operator=(const PopoverController&) = delete;

    const std::shared_ptr<ViewController>& contentViewController() const { return content_; }
    Size popoverContentSize() const { return contentSize_; }
    void setPopoverContentSize(Size size) { contentSize_ = size; }
    void setDelegate(std::weak_ptr<PopoverControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // `rect` is in the coordinates of `view`, which must be in a window.
    void presentFromRect(const Rect& rect, View& view, bool animated);
    void presentFromBarButtonItem(BarButtonItem& item, bool animated);
    void dismiss(bool animated);
    bool isPopoverVisible() const { return visible_; }
    // Views that take their own taps while the pop-over shows, instead of dismissing it.
    void setPassthroughViews(std::vector<std::weak_ptr<View>> views) {
        backdrop_->setPassthroughViews(std::move(views));
    }

    // The window's parts: a clear backdrop that catches outside taps, and the panel.
    std::shared_ptr<View> backdrop() const { return backdrop_; }
    const std::shared_ptr<View>& container() const { return container_; }
    void layoutInWindow(const Rect& windowBounds);

  private:
    void tappedOutside();

    std::shared_ptr<ViewController> content_;
    std::weak_ptr<PopoverControllerDelegate> delegate_;
    std::weak_ptr<Window> window_;
    std::shared_ptr<PopoverBackdrop> backdrop_;
    std::shared_ptr<View> container_;
    Size contentSize_{320, 480};
    Rect anchor_;
    bool visible_ = false;
};

} // namespace ui
