/*
 * Maps shapes given in a local frame onto a Canvas. Each drawing method puts its points or centre
 * through toCanvas (turn, then scale by unit, then offset by origin) and scales its lengths by
 * unit. It then hands Canvas::fill a pixel box and a distance function built from the distance
 * helpers; taking the max of two distances keeps their overlap, and negating one cuts it out. A
 * Pen holds only its frame and a reference to the canvas, so copies and nested pens draw on the
 * same canvas. star, regular and arc only build point lists in local units for the other methods.
 */
#include "tools/deckart/Pen.h"

#include <numbers>

namespace {
// Multiplier from degrees to radians: 180 degrees times this gives pi.
constexpr float degrees = std::numbers::pi_v<float> / 180.0f;

// Pixel box grown point by point. It starts inverted so the first add sets every edge, and a box
// that is never added to stays inverted.
struct Bounds {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    void add(Point p, float margin) {
        left = std::min(left, p.x - margin);
        top = std::min(top, p.y - margin);
        right = std::max(right, p.x + margin);
        bottom = std::max(bottom, p.y + margin);
    }
};
} // namespace

// The cosine and sine of the turn are worked out once here, so toCanvas does no trigonometry per
// point; the turn is also kept in degrees so nested can add to it.
Pen::Pen(Canvas& canvas, Point origin, float scale, float turnDegrees)
    : canvas(canvas), origin(origin), unit(scale), cosT(std::cos(turnDegrees * degrees)),
      sinT(std::sin(turnDegrees * degrees)), turn(turnDegrees) {}

// Composes frames: the child's origin is `at` mapped through this pen, its unit multiplies and its
// turn adds. With origin (100, 100), unit 50 and no turn, nested({0.5, 0}, 0.2, 90) has origin
// (125, 100), unit 10 and turn 90, and its local (1, 0) lands on (125, 110).
Pen Pen::nested(Point at, float scale, float turnDegrees) const {
    return Pen(canvas, toCanvas(at), unit * scale, turn + turnDegrees);
}

Point Pen::toCanvas(Point p) const {
    return {origin.x + (p.x * cosT - p.y * sinT) * unit, origin.y + (p.x * sinT + p.y * cosT) * unit};
}

void Pen::disc(Point c, float r, Colour colour) {
    const Point pc = toCanvas(c);
    const float pr = r * unit;
    canvas.fill(
        pc.x - pr, pc.y - pr, pc.x + pr, pc.y + pr, [&](Point p) { return distance::circle(p, pc, pr); },
        colour);
}

void Pen::ring(Point c, float r, float width, Colour colour) {
    const Point pc = toCanvas(c);
    // half is half the stroke width in pixels. The box grows by it so the band that straddles the
    // circle is not clipped; the band holds every point within half of the circle's edge.
    const float pr = r * unit, half = width * unit / 2;
    canvas.fill(
        pc.x - pr - half, pc.y - pr - half, pc.x + pr + half, pc.y + pr + half,
        [&](Point p) { return std::abs(distance::circle(p, pc, pr)) - half; }, colour);
}

void Pen::ellipse(Point c, float rx, float ry, Colour colour) {
    // Turned frames are not needed for ellipses: the generator only turns by multiples of 180.
    const Point pc = toCanvas(c);
    // The radii are scaled but not turned, so the ellipse's axes stay aligned with the canvas.
    const float prx = rx * unit, pry = ry * unit;
    canvas.fill(
        pc.x - prx, pc.y - pry, pc.x + prx, pc.y + pry,
        [&](Point p) { return distance::ellipse(p, pc, prx, pry); }, colour);
}

void Pen::line(Point a, Point b, float width, Colour colour) {
    polyline({a, b}, width, colour);
}

void Pen::polyline(const std::vector<Point>& points, float width, Colour colour, bool closed) {
    // An empty list draws nothing. A single point gives a round dot, because the first distance is
    // measured to a zero-length segment at pts[0].
    if (points.empty()) {
        return;
    }
    std::vector<Point> pts;
    Bounds bounds;
    const float half = width * unit / 2;
    for (const Point& p : points) {
        pts.push_back(toCanvas(p));
        bounds.add(pts.back(), half);
    }
    if (closed) {
        // Repeating the first point adds the closing segment. The bounds need no change, since
        // that point is already in them.
        pts.push_back(pts.front());
    }
    canvas.fill(
        bounds.left, bounds.top, bounds.right, bounds.bottom,
        [&](Point p) {
            // The distance to the nearest segment, less half the width, gives a stroke with round
            // ends and round joins.
            float best = distance::segment(p, pts[0], pts[0]);
            for (std::size_t i = 1; i < pts.size(); ++i) {
                best = std::min(best, distance::segment(p, pts[i - 1], pts[i]));
            }
            return best - half;
        },
        colour);
}

void Pen::polygon(const std::vector<Point>& points, Colour colour) {
    std::vector<Point> pts;
    Bounds bounds;
    for (const Point& p : points) {
        pts.push_back(toCanvas(p));
        // No margin is needed, because a filled polygon reaches no further than its vertices.
        bounds.add(pts.back(), 0);
    }
    canvas.fill(
        bounds.left, bounds.top, bounds.right, bounds.bottom,
        [&](Point p) { return distance::polygon(p, pts); }, colour);
}

void Pen::outlinedPolygon(const std::vector<Point>& points, Colour fill, float width, Colour edge) {
    // The edge is drawn after the fill so the stroke lies on top of it along every side, the
    // closing side included.
    polygon(points, fill);
    polyline(points, width, edge, true);
}

void Pen::box(Point c, float halfW, float halfH, float radius, Colour colour) {
    // When the frame is turned by anything other than about 0 or 180 degrees, the axis-aligned
    // rounded box can't follow the turn. The box is then drawn as the turned four-corner polygon,
    // and the radius is not used.
    if (std::abs(sinT) > 1e-3f) {
        polygon({{c.x - halfW, c.y - halfH},
                 {c.x + halfW, c.y - halfH},
                 {c.x + halfW, c.y + halfH},
                 {c.x - halfW, c.y + halfH}},
                colour);
        return;
    }
    const Point pc = toCanvas(c);
    const float hw = halfW * unit, hh = halfH * unit, pr = radius * unit;
    canvas.fill(
        pc.x - hw, pc.y - hh, pc.x + hw, pc.y + hh,
        [&](Point p) { return distance::roundedBox(p, pc, hw, hh, pr); }, colour);
}

void Pen::leaf(Point a, Point b, float width, Colour colour) {
    const Point pa = toCanvas(a), pb = toCanvas(b);
    const float len = distance::length(pb.x - pa.x, pb.y - pa.y);
    // At least half a pixel, which keeps the leaf visible however thin and keeps the radius below
    // finite.
    const float half = std::max(0.5f, width * unit / 2);
    if (len <= 0) {
        return;
    }
    // Two circles through both tips whose overlap is `width` wide at the middle.
    const float h = len / 2;
    // Radius of a circle through both tips that bulges half past the chord: r = (h² + half²) /
    // (2·half). For a leaf 10 pixels long and 2 pixels wide, h = 5 and half = 1 give r = 13 and
    // off = 12.
    const float r = (h * h + half * half) / (2 * half);
    const float off = r - half;
    const float nx = -(pb.y - pa.y) / len, ny = (pb.x - pa.x) / len;
    const Point mid{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
    // The centres sit off the midpoint on opposite sides along the normal. Each circle's edge
    // therefore reaches half past the chord on the far side, and their overlap is width wide at
    // the middle.
    const Point c1{mid.x + nx * off, mid.y + ny * off}, c2{mid.x - nx * off, mid.y - ny * off};
    Bounds bounds;
    bounds.add(pa, half);
    bounds.add(pb, half);
    bounds.add(mid, half);
    // max keeps only the points inside both circles. The box covers the tips and the middle with
    // half a width of margin, which holds the whole lens.
    canvas.fill(
        bounds.left, bounds.top, bounds.right, bounds.bottom,
        [&](Point p) { return std::max(distance::circle(p, c1, r), distance::circle(p, c2, r)); }, colour);
}

void Pen::crescent(Point c, float r, Point cut, float cutR, Colour colour) {
    const Point pc = toCanvas(c), pcut = toCanvas(cut);
    const float pr = r * unit, pcr = cutR * unit;
    // The box covers only the main disc, since the cut can only remove area from it.
    canvas.fill(
        pc.x - pr, pc.y - pr, pc.x + pr, pc.y + pr,
        [&](Point p) { return std::max(distance::circle(p, pc, pr), -distance::circle(p, pcut, pcr)); },
        colour);
}

std::vector<Point> Pen::star(Point c, float outer, float inner, int points, float turnDegrees) {
    std::vector<Point> out;
    // 2·points vertices alternate between the outer and inner radius, 180/points degrees apart; 4
    // points give 8 vertices 45 degrees apart. The default turn of -90 puts the first vertex
    // toward negative y.
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = (turnDegrees + i * 180.0f / points) * degrees;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

std::vector<Point> Pen::regular(Point c, float r, int sides, float turnDegrees) {
    std::vector<Point> out;
    for (int i = 0; i < sides; ++i) {
        const float a = (turnDegrees + i * 360.0f / sides) * degrees;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

std::vector<Point> Pen::arc(Point c, float rx, float ry, float fromDegrees, float toDegrees, int steps) {
    std::vector<Point> out;
    // Gives steps + 1 points with both ends included. x and y have separate radii, so the path can
    // follow an ellipse.
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDegrees + (toDegrees - fromDegrees) * i / steps) * degrees;
        out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return out;
}
