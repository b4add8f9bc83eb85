/*
 * Builds colour values whose components are kept within 0...1, and writes them as CSS for the
 * page.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {
double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
} // namespace

Color Color::rgb(double red, double green, double blue, double alpha) {
    Color c;
    c.r_ = clamp01(red);
    c.g_ = clamp01(green);
    c.b_ = clamp01(blue);
    c.a_ = clamp01(alpha);
    return c;
}

Color Color::hsb(double hue, double saturation, double brightness, double alpha) {
    // Hue 1.0 gives h = 6, sector 6 % 6 = 0 and f = 0, so t equals p and the result is the same
    // red as hue 0.
    double h = clamp01(hue) * 6.0;
    double s = clamp01(saturation);
    double v = clamp01(brightness);
    int sector = static_cast<int>(std::floor(h)) % 6;
    double f = h - std::floor(h);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
    case 0:
        return rgb(v, t, p, alpha);
    case 1:
        return rgb(q, v, p, alpha);
    case 2:
        return rgb(p, v, t, alpha);
    case 3:
        return rgb(p, q, v, alpha);
    case 4:
        return rgb(t, p, v, alpha);
    default:
        return rgb(v, p, q, alpha);
    }
}

Color Color::pattern(std::shared_ptr<const Image> image) {
    Color c;
    // A pattern starts at full alpha; its colour components stay 0.
    c.a_ = 1;
    c.pattern_ = std::move(image);
    return c;
}

Color Color::withAlpha(double alpha) const {
    // A pattern colour keeps its picture; only the alpha changes.
    Color c = *this;
    c.a_ = clamp01(alpha);
    return c;
}

std::string Color::css() const {
    if (pattern_)
        return "";
    char text[64];
    // Each component is rounded to 0...255, so rgb(1, 0.5, 0) gives "rgba(255,128,0,1)".
    std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%.3g)", static_cast<int>(std::lround(r_ * 255)),
                  static_cast<int>(std::lround(g_ * 255)), static_cast<int>(std::lround(b_ * 255)), a_);
    return text;
}

} // namespace ui
