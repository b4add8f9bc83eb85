/*
 * Plain point, size and rectangle values with derived edges, centres and containment; the min and
 * max edges come from the origin and the far corner in whichever order they fall, so a rectangle
 * with a negative size still has ordered edges.
 */
#pragma once

#include <algorithm>

namespace ui {

// A point in points, in whatever coordinate space the caller names.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// An axis-aligned rectangle: origin at the top left, y grows downwards. Plain value, any thread.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // With an origin x of 10 and a width of -4, minX is 6 and maxX is 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // A zero or negative extent counts as empty, even though the edge accessors accept negative
    // sizes.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open: the left and top edges are inside and the right and bottom edges are not, so two
    // rects that share an edge never both contain a point on it.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& other) const;
    Rect intersection(const Rect& other) const;
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    Rect insetBy(double dx, double dy) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace ui
