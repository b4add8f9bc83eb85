// apppictures: paints the app's own pictures into a folder (the bundle) at twice their size in
// points: the overlays' check mark and cross, the four entries of the home screens and the sharing
// screen's button. Every shape is a distance function, so edges come out smooth at any size.
//
// Usage: apppictures <output folder>

#include "platform/foundation/FileManager.h"
#include "platform/services/Bitmap.h"
#include "platform/services/PngCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
};

Colour mix(const Colour& a, const Colour& b, double t) {
    return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t,
            a.alpha + (b.alpha - a.alpha) * t};
}

struct Point {
    double x = 0;
    double y = 0;
};

// Signed distance in pixels from a point to a shape's edge: negative inside.
using Shape = std::function<double(Point)>;

Shape circle(Point centre, double radius) {
    return [=](Point p) { return std::hypot(p.x - centre.x, p.y - centre.y) - radius; };
}

Shape ring(Point centre, double radius, double width) {
    return [=](Point p) { return std::abs(std::hypot(p.x - centre.x, p.y - centre.y) - radius) - width / 2; };
}

Shape segment(Point a, Point b, double width) {
    return [=](Point p) {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) - width / 2;
    };
}

// A rectangle with rounded corners, turned by `angle` radians about its centre.
Shape roundedRect(Point centre, double halfWidth, double halfHeight, double radius, double angle = 0) {
    return [=](Point p) {
        const double c = std::cos(-angle);
        const double s = std::sin(-angle);
        const double x = (p.x - centre.x) * c - (p.y - centre.y) * s;
        const double y = (p.x - centre.x) * s + (p.y - centre.y) * c;
        const double qx = std::abs(x) - halfWidth + radius;
        const double qy = std::abs(y) - halfHeight + radius;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}

Shape unite(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](Point p) {
        double distance = 1e9;
        for (const auto& shape : shapes) {
            distance = std::min(distance, shape(p));
        }
        return distance;
    };
}

Shape subtract(Shape from, Shape hole) {
    return [=](Point p) { return std::max(from(p), -hole(p)); };
}

Shape intersectBoth(Shape a, Shape b) {
    return [=](Point p) { return std::max(a(p), b(p)); };
}

// The outline of a regular polygon or star through `points`, drawn as strokes.
Shape polyline(const std::vector<Point>& points, double width) {
    std::vector<Shape> strokes;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        strokes.push_back(segment(points[i], points[i + 1], width));
    }
    return unite(std::move(strokes));
}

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
    Canvas(int width, int height)
        : width(width), height(height), pixels(std::size_t(width) * height * 4, 0.0) {}

    void fill(const Shape& shape, const std::function<Colour(Point)>& colourAt) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Point p{x + 0.5, y + 0.5};
                const double coverage = std::clamp(0.5 - shape(p), 0.0, 1.0);
                if (coverage <= 0) {
                    continue;
                }
                const Colour colour = colourAt(p);
                const double alpha = colour.alpha * coverage;
                double* pixel = &pixels[(std::size_t(y) * width + x) * 4];
                pixel[0] = colour.red * alpha + pixel[0] * (1 - alpha);
                pixel[1] = colour.green * alpha + pixel[1] * (1 - alpha);
                pixel[2] = colour.blue * alpha + pixel[2] * (1 - alpha);
                pixel[3] = alpha + pixel[3] * (1 - alpha);
            }
        }
    }

    void fill(const Shape& shape, const Colour& colour) {
        fill(shape, [&colour](Point) { return colour; });
    }

    services::Bitmap bitmap() const {
        services::Bitmap out(width, height, 2.0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double* pixel = &pixels[(std::size_t(y) * width + x) * 4];
                const double alpha = pixel[3];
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
constexpr int tileSize = 270;
constexpr Point middle{tileSize / 2.0, tileSize / 2.0};

// The rounded tile every home entry sits on, shaded from `top` to `bottom`.
Canvas homeTile(const Colour& top, const Colour& bottom) {
    Canvas canvas(tileSize, tileSize);
    canvas.fill(roundedRect(middle, 131, 131, 40), [&](Point p) { return mix(top, bottom, p.y / tileSize); });
    canvas.fill(subtract(roundedRect(middle, 131, 131, 40), roundedRect(middle, 125, 125, 35)),
                Colour{1, 1, 1, 0.35});
    return canvas;
}

Canvas numerologyPicture() {
    Canvas canvas = homeTile({0.36, 0.20, 0.62, 1}, {0.18, 0.10, 0.38, 1});
    canvas.fill(ring(middle, 92, 6), gold);
    const auto corners = regularPoints(middle, 80, 3, -std::numbers::pi / 2);
    canvas.fill(polyline(corners, 7), white);
    canvas.fill(ring(middle, 40, 5), white);
    for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
        canvas.fill(circle(corners[i], 13), gold);
    }
    canvas.fill(circle(middle, 12), gold);
    return canvas;
}

Canvas tarotPicture() {
    Canvas canvas = homeTile({0.55, 0.16, 0.42, 1}, {0.30, 0.08, 0.26, 1});
    const double tilt = 0.22;
    canvas.fill(roundedRect({middle.x - 22, middle.y + 4}, 50, 78, 10, -tilt), Colour{0.85, 0.80, 0.95, 1});
    canvas.fill(roundedRect({middle.x + 22, middle.y - 4}, 50, 78, 10, tilt), white);
    canvas.fill(subtract(roundedRect({middle.x + 22, middle.y - 4}, 42, 70, 6, tilt),
                         roundedRect({middle.x + 22, middle.y - 4}, 38, 66, 4, tilt)),
                gold);
    canvas.fill(polyline(regularPoints({middle.x + 22, middle.y - 4}, 30, 5, -std::numbers::pi / 2, 2), 6),
                gold);
    return canvas;
}

Canvas settingsPicture() {
    Canvas canvas = homeTile({0.30, 0.30, 0.55, 1}, {0.14, 0.14, 0.30, 1});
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
        rays.push_back(segment({sun.x + 56 * std::cos(angle), sun.y + 56 * std::sin(angle)},
                               {sun.x + 76 * std::cos(angle), sun.y + 76 * std::sin(angle)}, 8));
    }
    canvas.fill(unite(std::move(rays)), gold);
    canvas.fill(circle(sun, 44), gold);
    const Point moon{middle.x + 44, middle.y + 50};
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
    canvas.fill(intersectBoth(circle(upper, 56), circle(lower, 56)), white);
    canvas.fill(circle(middle, 16), gold);
    canvas.fill(circle(middle, 7), Colour{0.16, 0.06, 0.28, 1});
    return canvas;
}

// The overlays' pictures: a white mark on nothing, 37 points square.
Canvas checkmarkPicture() {
    Canvas canvas(74, 74);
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
    canvas.fill(polyline(regularPoints({32, 25}, 6, 5, -std::numbers::pi / 2, 2), 2), white);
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
    canvas.fill(subtract(roundedRect(centre, 278, 53, 22), roundedRect(centre, 274, 49, 19)),
                Colour{0.62, 0.46, 0.16, 0.8});
    return canvas;
}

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
    const std::pair<const char*, Canvas (*)()> pictures[] = {
        {"checkmark.png", checkmarkPicture},        {"cross.png", crossPicture},
        {"home-numerology.png", numerologyPicture}, {"home-tarot.png", tarotPicture},
        {"home-settings.png", settingsPicture},     {"home-forecast.png", forecastPicture},
        {"intuition.png", intuitionPicture},        {"Client-avatar.png", clientAvatarPicture},
        {"Reader-avatar.png", readerAvatarPicture}, {"missingAvatar.png", missingAvatarPicture},
        {"Tarot-icon.png", tarotIconPicture},       {"vantorel-button.png", vantorelButtonPicture},
    };
    bool written = true;
    for (const auto& [name, paint] : pictures) {
        written = write(folder, name, paint()) && written;
    }
    return written ? 0 : 1;
}
