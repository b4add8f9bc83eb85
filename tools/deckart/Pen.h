#pragma once

#include "tools/deckart/Canvas.h"

#include <vector>

// Draws on a Canvas in a local frame: an origin, a scale (pixels per unit) and a turn, so that an
// emblem is written once in units around (0, 0) and placed, sized and turned by its caller. Widths
// and radii are in the same units. Used by the art generator only.
class Pen final {
  public:
    Pen(Canvas& canvas, Point origin, float scale, float turnDegrees = 0);

    // A pen whose frame sits inside this one: moved to `at` (local units), scaled and turned.
    Pen nested(Point at, float scale, float turnDegrees = 0) const;
    Point toCanvas(Point local) const;
    float pixels(float units) const { return units * unit; }
    Canvas& target() const { return canvas; }

    void disc(Point c, float r, Colour colour);
    void ring(Point c, float r, float width, Colour colour);
    void ellipse(Point c, float rx, float ry, Colour colour);
    void line(Point a, Point b, float width, Colour colour);
    void polyline(const std::vector<Point>& points, float width, Colour colour, bool closed = false);
    void polygon(const std::vector<Point>& points, Colour colour);
    void outlinedPolygon(const std::vector<Point>& points, Colour fill, float width, Colour edge);
    void box(Point c, float halfW, float halfH, float radius, Colour colour);
    // A pointed oval between two circles' overlap, from `a` to `b` (leaves, petals, flames, blades).
    void leaf(Point a, Point b, float width, Colour colour);
    // A disc with a smaller disc taken out of it (a crescent when the second is offset).
    void crescent(Point c, float r, Point cut, float cutR, Colour colour);

    static std::vector<Point> star(Point c, float outer, float inner, int points, float turnDegrees = -90);
    static std::vector<Point> regular(Point c, float r, int sides, float turnDegrees = -90);
    static std::vector<Point> arc(Point c, float rx, float ry, float fromDegrees, float toDegrees, int steps);

  private:
    Canvas& canvas;
    Point origin;
    float unit;
    float cosT;
    float sinT;
    float turn;
};
