/*
 * A point in the backdrop's bounds is caught unless a live, visible passthrough view in a window
 * also covers it, compared in window coordinates.
 */
#include "platform/ui/PopoverBackdrop.h"

namespace ui {

bool PopoverBackdrop::pointInside(Point local) const {
    if (!View::pointInside(local))
        return false;
    const Point inWindow = convertToWindow(local);
    for (const auto& weak : passthrough_) {
        const auto view = weak.lock();
        if (view && view->window() && view->isVisibleInTree() &&
            view->pointInside(view->convertFromWindow(inWindow)))
            return false;
    }
    return true;
}

} // namespace ui
