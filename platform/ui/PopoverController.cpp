/*
 * Shows its content controller in a rounded panel over a clear backdrop that the window holds, and
 * places the panel beside an anchor. presentFromRect stores the anchor in window coordinates and
 * hands the pop-over to the window, which then calls layoutInWindow. A backdrop tap goes through
 * tappedOutside, which asks the delegate before dismissing. Appearance callbacks begin at once and
 * end on the next run-loop turn.
 */
#include "platform/ui/PopoverController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

PopoverController::PopoverController(std::shared_ptr<ViewController> content)
    : content_(std::move(content)), backdrop_(std::make_shared<PopoverBackdrop>()),
      container_(std::make_shared<View>()) {
    backdrop_->setName("popoverBackdrop");
    container_->setName("popover");
    container_->setBackgroundColor(Color::whiteColor());
    container_->layer().cornerRadius = 10;
    container_->layer().masksToBounds = true;
    container_->layer().shadowOpacity = 0.3;
    container_->layer().shadowRadius = 12;
    container_->layer().shadowOffset = {0, 4};
}

void PopoverController::presentFromRect(const Rect& rect, View& view, bool animated) {
    auto window = view.window();
    if (!window || !content_)
        return;
    Point a = view.convertToWindow(rect.origin);
    Point b = view.convertToWindow({rect.maxX(), rect.maxY()});
    // The anchor is built from two converted corners with min and abs, so its size stays positive
    // whichever way the conversion turns.
    anchor_ = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    auto self = shared_from_this();
    // Presenting again while shown only moves the anchor and asks the window to lay out again.
    if (visible_)
        return window->arrangeContent();
    visible_ = true;
    auto shared = std::static_pointer_cast<Window>(window->shared_from_this());
    window_ = shared;
    content_->setHostWindow(shared);
    std::weak_ptr<PopoverController> weak = self;
    // The tap handler holds the pop-over weakly so the backdrop does not keep it alive, and it is
    // added only on the first presentation.
    if (backdrop_->gestureRecognizers().empty())
        backdrop_->addGestureRecognizer(GestureRecognizer::make(GestureKind::Tap, [weak](GestureRecognizer&) {
            if (auto popover = weak.lock())
                popover->tappedOutside();
        }));
    container_->addSubview(content_->view());
    window->showPopover(self);
    content_->beginAppearanceTransition(true, animated);
    foundation::RunLoop::main().post([content = content_] { content->endAppearanceTransition(); });
}

void PopoverController::presentFromBarButtonItem(BarButtonItem& item, bool animated) {
    if (auto view = item.view())
        presentFromRect(view->bounds(), *view, animated);
}

void PopoverController::dismiss(bool animated) {
    auto window = window_.lock();
    if (!visible_ || !window)
        return;
    visible_ = false;
    // Keeps this object alive while the window, which may hold the last reference to it, drops it.
    auto keepAlive = shared_from_this();
    content_->beginAppearanceTransition(false, animated);
    window->removePopover(*this);
    content_->view()->removeFromSuperview();
    foundation::RunLoop::main().post([content = content_] { content->endAppearanceTransition(); });
}

void PopoverController::tappedOutside() {
    auto delegate = delegate_.lock();
    if (delegate && !delegate->popoverControllerShouldDismissPopover(*this))
        return;
    dismiss(true);
    if (delegate)
        delegate->popoverControllerDidDismissPopover(*this);
}

// The panel sits below the anchor when it fits there, else above, kept inside the window.
void PopoverController::layoutInWindow(const Rect& bounds) {
    backdrop_->setFrame(bounds);
    constexpr double gap = 8;
    double width = std::min(contentSize_.width, bounds.width() - 2 * gap);
    double height = std::min(contentSize_.height, bounds.height() - 2 * gap);
    // The panel is capped to the window less 8 points on each side, and x centres it on the
    // anchor, clamped inside: a 1024-wide window, a 320-wide panel and an anchor centred at 1000
    // give x = clamp(840, 8, 696) = 696.
    double x = std::clamp(anchor_.midX() - width / 2, gap, bounds.width() - width - gap);
    double y = anchor_.maxY() + gap;
    if (y + height > bounds.height() - gap)
        y = std::max(gap, anchor_.minY() - gap - height);
    container_->setFrame({x, y, width, height});
    content_->layoutView({0, 0, width, height});
}

} // namespace ui
