#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
    Colour withAlpha(float alpha) const { return {r, g, b, alpha}; }
    static Colour rgb(int red, int green, int blue, float alpha = 1.0f) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha};
    }
    static Colour mix(Colour x, Colour y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

struct Point {
    float x = 0, y = 0;
};

// An RGBA picture in memory that shapes are painted onto with anti-aliased edges. Every shape is a
// signed distance function (negative inside, in pixels) evaluated over its bounding box, so edges
// get a one-pixel soft ramp without supersampling. Owned by one generator run, single-threaded.
class Canvas final {
  public:
    Canvas(int width, int height, Colour fill);

    int width() const { return w; }
    int height() const { return h; }

    // Paints every pixel of the box with coverage taken from `distance` (pixels; < 0 inside).
    template <class Distance>
    void fill(float left, float top, float right, float bottom, Distance distance, Colour colour) {
        const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(top)) - 1);
        const int x1 = std::min(w, static_cast<int>(std::ceil(right)) + 1);
        const int y1 = std::min(h, static_cast<int>(std::ceil(bottom)) + 1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const float coverage = std::clamp(0.5f - distance(Point{x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
                if (coverage > 0.0f) {
                    blend(x, y, colour, coverage);
                }
            }
        }
    }

    // Top-to-bottom blend of two colours over a box, painted over what is there.
    void verticalGradient(int left, int top, int right, int bottom, Colour topColour, Colour bottomColour);
    // Darkens the edges towards `edge` with a soft elliptical falloff (a vignette).
    void vignette(Colour edge, float strength);
    void blend(int x, int y, Colour colour, float coverage);
    // Makes the four corners outside a rounded outline of `radius` transparent (card corners).
    void clipCorners(float radius);
    Colour pixel(int x, int y) const;

    bool writePng(const std::filesystem::path& path) const;

  private:
    int w;
    int h;
    std::vector<float> pixels; // straight RGBA, 4 floats per pixel
};

// Signed distances used by the painters; all in pixels, negative inside.
namespace distance {
inline float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

inline float circle(Point p, Point c, float r) {
    return length(p.x - c.x, p.y - c.y) - r;
}

inline float segment(Point p, Point a, Point b) {
    const float ex = b.x - a.x, ey = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    const float ee = ex * ex + ey * ey;
    const float t = ee > 0 ? std::clamp((wx * ex + wy * ey) / ee, 0.0f, 1.0f) : 0.0f;
    return length(wx - ex * t, wy - ey * t);
}

inline float ellipse(Point p, Point c, float rx, float ry) {
    const float k = length((p.x - c.x) / rx, (p.y - c.y) / ry);
    return (k - 1.0f) * std::min(rx, ry);
}

inline float roundedBox(Point p, Point c, float halfW, float halfH, float radius) {
    const float qx = std::abs(p.x - c.x) - halfW + radius, qy = std::abs(p.y - c.y) - halfH + radius;
    return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float polygon(Point p, const std::vector<Point>& vertices);
} // namespace distance
