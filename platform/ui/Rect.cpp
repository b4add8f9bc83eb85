/*
 * Computes the overlap and the inset of rectangles from their ordered edges, so a negative width
 * or height counts from the other side of the origin.
 */
#include "platform/ui/Rect.h"

namespace ui {

bool Rect::intersects(const Rect& other) const {
    return !intersection(other).isEmpty();
}

Rect Rect::intersection(const Rect& other) const {
    double left = std::max(minX(), other.minX());
    double top = std::max(minY(), other.minY());
    double right = std::min(maxX(), other.maxX());
    double bottom = std::min(maxY(), other.maxY());
    // Edges that only touch, such as one rect ending at x 10 and another starting there, give an
    // empty rect.
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

Rect Rect::insetBy(double dx, double dy) const {
    // Each side is inset once: a width of 10 inset by 6 gives 0, not -2.
    return {origin.x + dx, origin.y + dy, std::max(0.0, size.width - 2 * dx),
            std::max(0.0, size.height - 2 * dy)};
}

} // namespace ui
