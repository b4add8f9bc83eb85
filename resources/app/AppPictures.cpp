// apppictures: paints the app's own pictures into a folder (the bundle) at twice their size in
// points: the overlays' check mark and cross, the four entries of the home screens, the readings'
// avatars and page button, the forecast's astrology pictures, the sharing screen's button, the
// shop's default deck cover and the house ad's banner. Every shape is a distance function, so
// edges come out smooth at any size.
//
// Usage: apppictures <output folder>

#include "platform/foundation/FileManager.h"
#include "platform/services/Bitmap.h"
#include "platform/services/PngCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Channels run 0 to 1 with straight alpha; Canvas::fill does the premultiplying.
struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
};

// Blends each channel, alpha included, linearly. t is not clamped: t 0 gives a, t 1 gives b, and t
// 0.5 between red 0.36 and 0.18 gives 0.27.
Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
            a.alpha + (b.alpha - a.alpha) * t};
}

// Coordinates are in pixels with y running downwards, as the canvas rows do.
struct Point {
    double x = 0;
    double y = 0;
};

// Signed distance in pixels from a point to a shape's edge: negative inside.
using Shape = std::function<double(Point)>;

Shape circle(Point centre, double radius) {
    // A point 10 pixels from the centre of a radius-13 circle gives −3, which is inside.
    return [=](Point p) { return std::hypot(p.x - centre.x, p.y - centre.y) - radius; };
}

Shape ring(Point centre, double radius, double width) {
    // A band `width` wide centred on the circle: radius 92 and width 6 cover distances from 89 to
    // 95.
    return [=](Point p) { return std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - radius) - width / 2; };
}

Shape segment(Point a, Point b, double width) {
    return [=](Point p) {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        // Projects p onto the line through a and b, and the clamp to 0..1 gives the stroke round
        // caps at both ends.
        const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) - width / 2;
    };
}

// A rectangle with rounded corners, turned by `angle` radians about its centre.
Shape roundedRect(Point centre, double halfWidth, double halfHeight, double radius, double angle = 0) {
    // Turns p by −angle into the rectangle's own frame before measuring.
    return [=](Point p) {
        const double c = std::cos(-angle);
        const double s = std::sin(-angle);
        const double x = (p.x - centre.x) * c - (p.y - centre.y) * s;
        const double y = (p.x - centre.x) * s + (p.y - centre.y) * c;
        const double qx = std::abs(x) - halfWidth + radius;
        const double qy = std::abs(y) - halfHeight + radius;
        // Measures against the box shrunk by `radius` and then grows it back, which rounds the
        // corners. With half-width 131 and radius 40, the point (131, 0) gives qx 40 and qy below
        // 0, so the distance is 40 − 40 = 0, on the edge.
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}

Shape unite(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](Point p) {
        // With no shapes the distance stays 1e9, outside everywhere, so the union fills nothing.
        double distance = 1e9;
        for (const auto& shape : shapes) {
            distance = std::min(distance, shape(p));
        }
        return distance;
    };
}

Shape subtract(Shape from, Shape hole) {
    // A point is inside only where it lies inside `from` and outside `hole`.
    return [=](Point p) { return std::max(from(p), -hole(p)); };
}

Shape intersectBoth(Shape a, Shape b) {
    // A point is inside only where it lies inside both shapes.
    return [=](Point p) { return std::max(a(p), b(p)); };
}

// The outline of a regular polygon or star through `points`, drawn as strokes.
Shape polyline(const std::vector<Point>& points, double width) {
    // Joins consecutive points only, so a closed outline must repeat its first point at the end,
    // as regularPoints does.
    std::vector<Shape> strokes;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        strokes.push_back(segment(points[i], points[i + 1], width));
    }
    return unite(std::move(strokes));
}

// Returns corners + 1 points. The last one wraps back to the first through the modulo, which
// closes the outline. With 5 corners and step 2 the order is 0, 2, 4, 1, 3, 0, tracing a
// five-pointed star, while step 1 traces the polygon.
std::vector<Point> regularPoints(Point centre, double radius, int corners, double startAngle, int step = 1) {
    std::vector<Point> points;
    for (int i = 0; i <= corners; ++i) {
        const double angle = startAngle + 2 * std::numbers::pi * ((i * step) % corners) / corners;
        points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return points;
}

// Colour with premultiplied alpha per pixel; shapes are laid over what is there.
class Canvas {
  public:
    // Four doubles per pixel, all starting at zero, so an unpainted pixel is fully transparent.
    Canvas(int width, int height)
        : width(width), height(height), pixels(std::size_t(width) * height * 4, 0.0) {}

    void fill(const Shape& shape, const std::function<Colour(Point)>& colourAt) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Samples each pixel at its centre.
                const Point p{x + 0.5, y + 0.5};
                // This is the anti-aliasing. A distance of −0.5 or less covers the pixel fully,
                // +0.5 or more not at all, and a centre exactly on the edge is half covered.
                const double coverage = std::clamp(0.5 - shape(p), 0.0, 1.0);
                // Skipping here means colourAt is called only where the shape shows.
                if (coverage <= 0) {
                    continue;
                }
                const Colour colour = colourAt(p);
                const double alpha = colour.alpha * coverage;
                double* pixel = &pixels[(std::size_t(y) * width + x) * 4];
                // Lays the colour over what is there in premultiplied form: new = colour × alpha +
                // old × (1 − alpha).
                pixel[0] = colour.red * alpha + pixel[0] * (1 - alpha);
                pixel[1] = colour.green * alpha + pixel[1] * (1 - alpha);
                pixel[2] = colour.blue * alpha + pixel[2] * (1 - alpha);
                pixel[3] = alpha + pixel[3] * (1 - alpha);
            }
        }
    }

    void fill(const Shape& shape, const Colour& colour) {
        // Captures the colour by reference, which holds because fill finishes before the caller's
        // colour goes away.
        fill(shape, [&colour](Point) { return colour; });
    }

    services::Bitmap bitmap() const {
        services::Bitmap out(width, height, 2.0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double* pixel = &pixels[(std::size_t(y) * width + x) * 4];
                const double alpha = pixel[3];
                // Divides by alpha to undo the premultiplying, and a fully transparent pixel gets
                // colour 0. Premultiplied 0.25 at alpha 0.5 gives 255 × 0.5 = 127.5, which rounds
                // to 128.
                const auto channel = [alpha](double premultiplied) {
                    return static_cast<std::uint8_t>(
                        std::lround(alpha > 0 ? 255 * premultiplied / alpha : 0));
                };
                out.setPixel(x, y,
                             {channel(pixel[0]), channel(pixel[1]), channel(pixel[2]),
                              static_cast<std::uint8_t>(std::lround(255 * alpha))});
            }
        }
        return out;
    }

  private:
    int width;
    int height;
    std::vector<double> pixels;
};

const Colour white{1, 1, 1, 1};
const Colour gold{0.98, 0.84, 0.45, 1};
// 270 pixels, which is 135 points at twice the size.
constexpr int tileSize = 270;
constexpr Point middle{tileSize / 2.0, tileSize / 2.0};

// The rounded tile every home entry sits on, shaded from `top` to `bottom`.
Canvas homeTile(const Colour& top, const Colour& bottom) {
    Canvas canvas(tileSize, tileSize);
    // A half-size of 131 leaves a 4-pixel margin on each side. The shade runs by y / 270, from
    // `top` at the top edge to `bottom` at the foot.
    canvas.fill(roundedRect(middle, 131, 131, 40), [&](Point p) { return mix(top, bottom, p.y / tileSize); });
    // The rim is the 6-pixel band between the 131 and 125 half-sizes, in white at 35%.
    canvas.fill(subtract(roundedRect(middle, 131, 131, 40), roundedRect(middle, 125, 125, 35)),
                Colour{1, 1, 1, 0.35});
    return canvas;
}

Canvas numerologyPicture() {
    Canvas canvas = homeTile({0.36, 0.20, 0.62, 1}, {0.18, 0.10, 0.38, 1});
    canvas.fill(ring(middle, 92, 6), gold);
    // A start angle of −π/2 points up because y runs downwards, so the triangle has a corner at
    // the top.
    const auto corners = regularPoints(middle, 80, 3, -std::numbers::pi / 2);
    canvas.fill(polyline(corners, 7), white);
    canvas.fill(ring(middle, 40, 5), white);
    // Stops one short to skip the closing copy of the first corner, which would otherwise be
    // painted twice.
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        canvas.fill(circle(corners[i], 13), gold);
    }
    canvas.fill(circle(middle, 12), gold);
    return canvas;
}

Canvas tarotPicture() {
    Canvas canvas = homeTile({0.55, 0.16, 0.42, 1}, {0.30, 0.08, 0.26, 1});
    // The two cards lean 0.22 radians in opposite directions, and the front one is painted last so
    // it lies on top.
    const double tilt = 0.22;
    canvas.fill(roundedRect({middle.x - 22, middle.y + 4}, 50, 78, 10, -tilt), Colour{0.85, 0.80, 0.95, 1});
    canvas.fill(roundedRect({middle.x + 22, middle.y - 4}, 50, 78, 10, tilt), white);
    // A gold frame 4 pixels wide (42 − 38, 70 − 66) inside the front card, turned with it.
    canvas.fill(subtract(roundedRect({middle.x + 22, middle.y - 4}, 42, 70, 6, tilt),
                         roundedRect({middle.x + 22, middle.y - 4}, 38, 66, 4, tilt)),
                gold);
    canvas.fill(polyline(regularPoints({middle.x + 22, middle.y - 4}, 30, 5, -std::numbers::pi / 2, 2), 6),
                gold);
    return canvas;
}

Canvas settingsPicture() {
    Canvas canvas = homeTile({0.30, 0.30, 0.55, 1}, {0.14, 0.14, 0.30, 1});
    // A disc of radius 62 plus 8 teeth, one every 45 degrees. Each tooth is centred 70 pixels out
    // and turned to match its angle, and the centre hole of 26 is cut through disc and teeth
    // alike.
    std::vector<Shape> gear{circle(middle, 62)};
    for (int tooth = 0; tooth < 8; ++tooth) {
        const double angle = tooth * std::numbers::pi / 4;
        gear.push_back(roundedRect({middle.x + 70 * std::cos(angle), middle.y + 70 * std::sin(angle)}, 18, 14,
                                   4, angle));
    }
    canvas.fill(subtract(unite(std::move(gear)), circle(middle, 26)), white);
    canvas.fill(ring(middle, 40, 5), gold);
    return canvas;
}

Canvas forecastPicture() {
    Canvas canvas = homeTile({0.20, 0.35, 0.68, 1}, {0.10, 0.14, 0.40, 1});
    const Point sun{middle.x - 18, middle.y - 14};
    std::vector<Shape> rays;
    for (int ray = 0; ray < 12; ++ray) {
        const double angle = ray * std::numbers::pi / 6;
        // Rays run from 56 to 76 pixels out, and the sun's disc has radius 44, which leaves a
        // 12-pixel gap.
        rays.push_back(segment({sun.x + 56 * std::cos(angle), sun.y + 56 * std::sin(angle)},
                               {sun.x + 76 * std::cos(angle), sun.y + 76 * std::sin(angle)}, 8));
    }
    canvas.fill(unite(std::move(rays)), gold);
    canvas.fill(circle(sun, 44), gold);
    const Point moon{middle.x + 44, middle.y + 50};
    // The crescent is the moon disc minus a disc moved 18 right and 12 up.
    canvas.fill(subtract(circle(moon, 40), circle({moon.x + 18, moon.y - 12}, 34)), white);
    return canvas;
}

// The tarot menu's sign for intuitive deck choice: an eye over a card, on the tarot entry's tile.
Canvas intuitionPicture() {
    Canvas canvas = homeTile({0.36, 0.16, 0.52, 1}, {0.16, 0.06, 0.28, 1});
    canvas.fill(roundedRect(middle, 58, 90, 10), Colour{0.22, 0.12, 0.36, 1});
    canvas.fill(subtract(roundedRect(middle, 52, 84, 7), roundedRect(middle, 48, 80, 5)), gold);
    const Point upper{middle.x, middle.y + 34};
    const Point lower{middle.x, middle.y - 34};
    // The two circles have centres 68 apart and radius 56 each, and their overlap is a lens: about
    // 89 pixels wide at the middle (2 × √(56² − 34²)) and 44 tall.
    canvas.fill(intersectBoth(circle(upper, 56), circle(lower, 56)), white);
    canvas.fill(circle(middle, 16), gold);
    canvas.fill(circle(middle, 7), Colour{0.16, 0.06, 0.28, 1});
    return canvas;
}

// The shop's stand-in for a deck cover that has not arrived: a plain card, 123 x 210 points, with a
// gold frame and a full moon.
Canvas defaultDeckCoverPicture() {
    Canvas canvas(246, 420);
    const Point centre{123, 210};
    // The card's half-sizes equal half the canvas, so it fills the canvas to its rounded corners.
    canvas.fill(roundedRect(centre, 123, 210, 24), Colour{0.22, 0.12, 0.36, 1});
    canvas.fill(subtract(roundedRect(centre, 107, 194, 14), roundedRect(centre, 103, 190, 10)), gold);
    canvas.fill(circle(centre, 48), Colour{0.95, 0.9, 0.78, 1});
    return canvas;
}

// The overlays' pictures: a white mark on nothing, 37 points square.
Canvas checkmarkPicture() {
    Canvas canvas(74, 74);
    // The check mark is two strokes through three points, joined at the lower one.
    canvas.fill(polyline({{14, 38}, {30, 54}, {60, 20}}, 8), white);
    return canvas;
}

Canvas crossPicture() {
    Canvas canvas(74, 74);
    canvas.fill(unite({segment({18, 18}, {56, 56}, 8), segment({56, 18}, {18, 56}, 8)}), white);
    return canvas;
}

// The chat's avatars, 40 x 50 points: a head and shoulders on a coloured card.
Canvas avatarPicture(const Colour& top, const Colour& bottom) {
    Canvas canvas(80, 100);
    canvas.fill(roundedRect({40, 50}, 40, 50, 12), [&](Point p) { return mix(top, bottom, p.y / 100); });
    canvas.fill(circle({40, 38}, 17), Colour{1, 1, 1, 0.9});
    // The shoulders are a circle centred below the canvas at y 104, clipped to the card so they
    // keep its rounded corners.
    canvas.fill(intersectBoth(circle({40, 104}, 34), roundedRect({40, 50}, 40, 50, 12)),
                Colour{1, 1, 1, 0.9});
    return canvas;
}

Canvas clientAvatarPicture() {
    return avatarPicture({0.25, 0.55, 0.95, 1}, {0.05, 0.30, 0.75, 1});
}

Canvas readerAvatarPicture() {
    return avatarPicture({0.62, 0.36, 0.78, 1}, {0.36, 0.16, 0.52, 1});
}

Canvas missingAvatarPicture() {
    return avatarPicture({0.78, 0.78, 0.80, 1}, {0.58, 0.58, 0.62, 1});
}

// The readings' bar button for the reading's page with its spreads: two cards, 26 points square.
Canvas tarotIconPicture() {
    Canvas canvas(52, 52);
    const Colour tint{0.0, 0.48, 1.0, 1};
    canvas.fill(subtract(roundedRect({20, 27}, 11, 17, 3, -0.25), roundedRect({20, 27}, 8, 14, 2, -0.25)),
                tint);
    canvas.fill(roundedRect({32, 25}, 11, 17, 3, 0.25), tint);
    // A white star of radius 6 sits on the front card, which is drawn last.
    canvas.fill(polyline(regularPoints({32, 25}, 6, 5, -std::numbers::pi / 2, 2), 2), white);
    return canvas;
}

// The forecast's astrology pictures, 50 points square: each sun and moon sign with its glyph, and
// the moon in 25 steps of its cycle. A glyph is drawn in a box from -1 to 1 as strokes through
// points, y downwards.
using Stroke = std::vector<Point>;
using Glyph = std::vector<Stroke>;
// 100 pixels, which is 50 points.
constexpr int astrologySize = 100;
constexpr double pi = std::numbers::pi;

// A smooth curve through `points` (Catmull-Rom), sampled densely enough to draw as a polyline.
Stroke smooth(const Stroke& points) {
    // One or two points are returned as they are, which draws them as straight lines.
    if (points.size() < 3) {
        return points;
    }
    Stroke curve;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // At the ends the first and last points stand in for the missing neighbours.
        const Point p0 = points[i == 0 ? 0 : i - 1];
        const Point p1 = points[i];
        const Point p2 = points[i + 1];
        const Point p3 = points[std::min(i + 2, points.size() - 1)];
        // Twelve samples per span, from t 0 to 11/12. At t 0 the formula gives p1 exactly, so the
        // curve passes through every given point, and the last point is appended after the loop.
        for (int step = 0; step < 12; ++step) {
            const double t = step / 12.0;
            const auto at = [t](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t * t +
                              (3 * b - a - 3 * c + d) * t * t * t);
            };
            curve.push_back({at(p0.x, p1.x, p2.x, p3.x), at(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    curve.push_back(points.back());
    return curve;
}

Stroke arc(Point centre, double radius, double from, double to) {
    Stroke points;
    // Roughly 12 samples per radian and never fewer than 4, so a full circle (2π) gets 75 steps.
    const int steps = std::max(4, static_cast<int>(std::abs(to - from) * 12));
    for (int i = 0; i <= steps; ++i) {
        const double angle = from + (to - from) * i / steps;
        points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
    return points;
}

// The stroke turned half a turn about the box's centre, or mirrored left to right.
Stroke turned(Stroke stroke) {
    for (Point& p : stroke) {
        p = {-p.x, -p.y};
    }
    return stroke;
}

Stroke mirrored(Stroke stroke) {
    for (Point& p : stroke) {
        p.x = -p.x;
    }
    return stroke;
}

// Two humps of the "m" that Virgo and Scorpio share, from the left.
Glyph humps() {
    // Each hump starts a little below the top of the one before it.
    return {smooth({{-0.85, -0.4}, {-0.7, -0.6}, {-0.55, -0.45}, {-0.55, 0.65}}),
            smooth({{-0.55, -0.35}, {-0.35, -0.62}, {-0.15, -0.45}, {-0.15, 0.65}}),
            smooth({{-0.15, -0.35}, {0.05, -0.62}, {0.25, -0.45}, {0.25, 0.2}})};
}

Glyph signGlyph(const std::string& sign) {
    if (sign == "aries") {
        const Stroke horn =
            smooth({{0, 0.85}, {0, -0.2}, {-0.2, -0.65}, {-0.55, -0.7}, {-0.8, -0.4}, {-0.7, -0.1}});
        // The second horn is the first mirrored, so the glyph stays symmetric left to right.
        return {horn, mirrored(horn)};
    }
    if (sign == "taurus") {
        return {arc({0, 0.32}, 0.45, 0, 2 * pi), arc({0, -0.7}, 0.62, 0.15 * pi, 0.85 * pi)};
    }
    if (sign == "gemini") {
        const Stroke bar = smooth({{-0.75, -0.85}, {0, -0.62}, {0.75, -0.85}});
        // The second bar is the first turned half a turn, so it bows the other way at the bottom.
        return {{{-0.35, -0.68}, {-0.35, 0.68}}, {{0.35, -0.68}, {0.35, 0.68}}, bar, turned(bar)};
    }
    if (sign == "cancer") {
        const Glyph upper{arc({-0.45, -0.28}, 0.22, 0, 2 * pi),
                          smooth({{-0.5, -0.5}, {0, -0.72}, {0.5, -0.62}, {0.85, -0.35}})};
        // The lower half is the upper half turned half a turn about the centre.
        return {upper[0], upper[1], turned(upper[0]), turned(upper[1])};
    }
    if (sign == "leo") {
        return {arc({-0.5, 0.4}, 0.25, 0, 2 * pi), smooth({{-0.3, 0.25},
                                                           {-0.4, -0.25},
                                                           {-0.1, -0.65},
                                                           {0.35, -0.55},
                                                           {0.45, -0.1},
                                                           {0.3, 0.35},
                                                           {0.45, 0.75},
                                                           {0.8, 0.6}})};
    }
    if (sign == "virgo") {
        Glyph glyph = humps();
        glyph.push_back(smooth({{0.25, 0.1}, {0.6, -0.05}, {0.65, 0.35}, {0.35, 0.6}, {0.05, 0.9}}));
        return glyph;
    }
    if (sign == "libra") {
        Stroke top{{-0.85, 0.2}, {-0.32, 0.2}};
        // The arc runs past both ends of a half-turn, so it rises over the top between the flat
        // ends, because negative y is up.
        const Stroke bow = arc({0, -0.15}, 0.46, pi - 0.86, 2 * pi + 0.86);
        // The left line, the arc and the right end are joined into one stroke so they draw without
        // gaps.
        top.insert(top.end(), bow.begin(), bow.end());
        top.push_back({0.85, 0.2});
        return {top, {{-0.85, 0.6}, {0.85, 0.6}}};
    }
    if (sign == "scorpio") {
        Glyph glyph = humps();
        // Scorpio replaces Virgo's last hump with one that ends in a tail, and the following
        // stroke adds the arrowhead.
        glyph.back() =
            smooth({{-0.15, -0.35}, {0.05, -0.62}, {0.25, -0.45}, {0.25, 0.5}, {0.4, 0.7}, {0.8, 0.7}});
        glyph.push_back({{0.6, 0.5}, {0.85, 0.7}, {0.6, 0.9}});
        return glyph;
    }
    if (sign == "sagittarius") {
        return {{{-0.75, 0.75}, {0.75, -0.75}},
                {{0.1, -0.75}, {0.75, -0.75}, {0.75, -0.1}},
                {{-0.55, -0.1}, {0.1, 0.55}}};
    }
    if (sign == "capricorn") {
        return {smooth({{-0.85, -0.55}, {-0.6, -0.5}, {-0.45, 0.6}}), smooth({{-0.45, 0.3},
                                                                              {-0.25, -0.55},
                                                                              {0.05, -0.6},
                                                                              {0.15, -0.2},
                                                                              {0.15, 0.35},
                                                                              {0.35, 0.65},
                                                                              {0.7, 0.55},
                                                                              {0.7, 0.2},
                                                                              {0.4, 0.15},
                                                                              {0.2, 0.5},
                                                                              {0.05, 0.85},
                                                                              {-0.2, 0.9}})};
    }
    if (sign == "aquarius") {
        const auto wave = [](double y) {
            return Stroke{{-0.85, y + 0.12}, {-0.45, y - 0.15}, {-0.05, y + 0.12},
                          {0.35, y - 0.15},  {0.75, y + 0.12},  {0.85, y + 0.02}};
        };
        return {wave(-0.28), wave(0.32)};
    }
    // Pisces: two moons back to back, joined.
    const Stroke half = arc({-1.15, 0}, 0.8, -0.95, 0.95);
    return {half, mirrored(half), {{-0.45, 0}, {0.45, 0}}};
}

Shape glyphShape(const Glyph& glyph, Point centre, double scale, double width) {
    std::vector<Shape> strokes;
    for (const Stroke& stroke : glyph) {
        Stroke placed;
        for (const Point& p : stroke) {
            // The scale maps the box from −1 to 1 onto ±scale pixels around the centre, so a scale
            // of 21 gives a glyph 42 pixels across.
            placed.push_back({centre.x + p.x * scale, centre.y + p.y * scale});
        }
        strokes.push_back(polyline(placed, width));
    }
    return unite(std::move(strokes));
}

// File names are built from these, as sun<name>.png and moon<name>.png.
const std::array<const char*, 12> signNames{"aries",       "taurus",    "gemini",   "cancer",
                                            "leo",         "virgo",     "libra",    "scorpio",
                                            "sagittarius", "capricorn", "aquarius", "pisces"};

// The sign in the sun: a gold disc with rays and the glyph in deep brown.
Canvas sunSignPicture(const std::string& sign) {
    Canvas canvas(astrologySize, astrologySize);
    const Point centre{50, 50};
    std::vector<Shape> rays;
    for (int ray = 0; ray < 16; ++ray) {
        const double angle = ray * pi / 8;
        rays.push_back(segment({centre.x + 38 * std::cos(angle), centre.y + 38 * std::sin(angle)},
                               {centre.x + 47 * std::cos(angle), centre.y + 47 * std::sin(angle)}, 4));
    }
    // Sixteen rays, from 38 to 47 pixels out, sit just outside the disc of radius 35.
    canvas.fill(unite(std::move(rays)), Colour{0.96, 0.66, 0.16, 1});
    canvas.fill(circle(centre, 35), [&](Point p) {
        // The shade is measured from (40, 40), up and to the left of the disc's centre, so the
        // light falls from the top left.
        return mix({1.0, 0.88, 0.42, 1}, {0.96, 0.64, 0.16, 1}, std::hypot(p.x - 40, p.y - 40) / 50);
    });
    canvas.fill(glyphShape(signGlyph(sign), centre, 21, 4.2), Colour{0.42, 0.16, 0.04, 1});
    return canvas;
}

// The sign in the moon: a night-blue disc with a small crescent and the glyph in silver.
Canvas moonSignPicture(const std::string& sign) {
    Canvas canvas(astrologySize, astrologySize);
    const Point centre{50, 50};
    canvas.fill(circle(centre, 47), [&](Point p) {
        return mix({0.24, 0.28, 0.56, 1}, {0.08, 0.09, 0.26, 1}, p.y / astrologySize);
    });
    // The small crescent at the top right is a disc of 10 minus a disc of 9 moved right and up.
    canvas.fill(subtract(circle({77, 22}, 10), circle({82, 18}, 9)), Colour{1.0, 0.94, 0.70, 1});
    canvas.fill(glyphShape(signGlyph(sign), {48, 53}, 24, 4.6), Colour{0.94, 0.94, 1.0, 1});
    return canvas;
}

// The moon `step` 24ths through its cycle from new: lit from the right while it waxes, from the
// left while it wanes, the edge between light and shadow an ellipse.
Canvas moonPhasePicture(int step) {
    Canvas canvas(astrologySize, astrologySize);
    const Point centre{50, 50};
    const double radius = 44;
    // The phase runs from 0 to 1, and step 24 gives 1, the new moon again.
    const double phase = step / 24.0;
    canvas.fill(circle(centre, radius), Colour{0.16, 0.18, 0.30, 1});
    // turn is 1 at new moon, 0 at each quarter and −1 at full.
    const double turn = std::cos(2 * pi * phase);
    const Shape lit = [=](Point p) {
        const double x = p.x - centre.x;
        const double y = p.y - centre.y;
        // Half the width of the disc at row y, which is zero at and beyond the top and bottom.
        const double halfChord = std::sqrt(std::max(0.0, radius * radius - y * y));
        const double edge = halfChord * turn;
        // Waxing lights x ≥ edge and waning lights x ≤ −edge. Phase 0 gives edge = halfChord and
        // lights nothing, phase 0.25 lights the right half, phase 0.5 gives edge = −halfChord and
        // lights the whole disc, and phase 0.75 lights the left half.
        const double beyondEdge = phase <= 0.5 ? edge - x : x + edge;
        // Also keeps the light inside the disc.
        return std::max(std::hypot(x, y) - radius, beyondEdge);
    };
    canvas.fill(lit, [&](Point p) {
        return mix({1.0, 0.98, 0.86, 1}, {0.90, 0.86, 0.68, 1}, std::hypot(p.x - 40, p.y - 38) / radius);
    });
    // A thin rim drawn last traces the disc in every phase, even the new moon.
    canvas.fill(ring(centre, radius, 1.5), Colour{0.55, 0.58, 0.72, 1});
    return canvas;
}

// The sharing screen's button to the maker's other app, 280 x 55 points: a light gold bar under a
// black title the button draws itself.
Canvas vantorelButtonPicture() {
    Canvas canvas(560, 110);
    const Point centre{280, 55};
    const Colour top{1.0, 0.95, 0.78, 1};
    const Colour bottom{0.95, 0.80, 0.46, 1};
    canvas.fill(roundedRect(centre, 278, 53, 22), [&](Point p) { return mix(top, bottom, p.y / 110); });
    // A 4-pixel rim in dark gold, 80% opaque, is cut from the same outline as the bar.
    canvas.fill(subtract(roundedRect(centre, 278, 53, 22), roundedRect(centre, 274, 49, 19)),
                Colour{0.62, 0.46, 0.16, 0.8});
    return canvas;
}

// The house ad's banner for the maker's other app, 220 x 180 points: a crystal ball on its stand
// under a night sky with stars.
Canvas vantorelBannerPicture() {
    Canvas canvas(440, 360);
    const Point centre{220, 180};
    canvas.fill(roundedRect(centre, 220, 180, 28), [](Point p) {
        return mix({0.10, 0.12, 0.34, 1}, {0.36, 0.16, 0.52, 1}, p.y / 360);
    });
    for (const Point star :
         {Point{64, 60}, Point{372, 84}, Point{96, 268}, Point{350, 286}, Point{300, 40}}) {
        // Small stars at fixed places, slightly see-through.
        canvas.fill(circle(star, 5), Colour{1, 0.96, 0.82, 0.9});
    }
    // The wide base is painted first and the narrower neck after it; the ball then covers the
    // neck's top.
    canvas.fill(roundedRect({220, 300}, 96, 18, 9), gold);
    canvas.fill(roundedRect({220, 272}, 60, 14, 7), Colour{0.86, 0.68, 0.30, 1});
    const Point ball{220, 170};
    // The ball spans y 70 to 270, over the top of the neck (258 to 286). Its shade is measured
    // from (190, 140), so the light falls from the upper left.
    canvas.fill(circle(ball, 100), [&](Point p) {
        return mix({0.82, 0.92, 1.0, 1}, {0.30, 0.48, 0.86, 1}, std::hypot(p.x - 190, p.y - 140) / 150);
    });
    canvas.fill(ring(ball, 100, 3), Colour{1, 1, 1, 0.7});
    // A white star of radius 44 sits inside the ball.
    canvas.fill(polyline(regularPoints(ball, 44, 5, -std::numbers::pi / 2, 2), 6), white);
    return canvas;
}

// Encodes the canvas as PNG and writes the file atomically. A failure at either step prints the
// path to stderr and returns false.
bool write(const std::filesystem::path& folder, const std::string& name, const Canvas& canvas) {
    const auto bytes = services::PngCodec::encode(canvas.bitmap());
    if (!bytes || !foundation::FileManager::writeFileAtomically(folder / name, *bytes)) {
        std::fprintf(stderr, "apppictures: cannot write %s\n", (folder / name).c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: apppictures <output folder>\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Each entry pairs the file name to write with the function that paints it.
    const std::pair<const char*, Canvas (*)()> pictures[] = {
        {"checkmark.png", checkmarkPicture},
        {"cross.png", crossPicture},
        {"home-numerology.png", numerologyPicture},
        {"home-tarot.png", tarotPicture},
        {"home-settings.png", settingsPicture},
        {"home-forecast.png", forecastPicture},
        {"intuition.png", intuitionPicture},
        {"Client-avatar.png", clientAvatarPicture},
        {"Reader-avatar.png", readerAvatarPicture},
        {"missingAvatar.png", missingAvatarPicture},
        {"Tarot-icon.png", tarotIconPicture},
        {"vantorel-button.png", vantorelButtonPicture},
        {"DefaultDeckCover.png", defaultDeckCoverPicture},
        {"Vantorel-In-App-Banner.png", vantorelBannerPicture},
    };
    bool written = true;
    for (const auto& [name, paint] : pictures) {
        // write is called before `&& written`, so every picture is still attempted after an
        // earlier failure; the other order would short-circuit and skip the rest.
        written = write(folder, name, paint()) && written;
    }
    for (const std::string sign : signNames) {
        written = write(folder, "sun" + sign + ".png", sunSignPicture(sign)) && written;
        written = write(folder, "moon" + sign + ".png", moonSignPicture(sign)) && written;
    }
    // Twenty-five pictures, steps 0 to 24, both ends showing the new moon.
    for (int step = 0; step <= 24; ++step) {
        written = write(folder, std::to_string(step) + "-moonphase.png", moonPhasePicture(step)) && written;
    }
    // Exits with 0 when every file was written, 1 when any failed, and 2 on bad usage above.
    return written ? 0 : 1;
}
