/*
 * Decodes a picture, paints an anti-aliased ellipse over every pixel and encodes the result as
 * PNG. Each pixel's signed distance d to the outline sets two coverages, one for the black stroke
 * and one for the fill. blend lays them over the pixel in that order, so the fill covers the
 * stroke's inner half.
 */
#include "decks/ClothIconPainter.h"

#include "platform/services/Bitmap.h"
#include "platform/services/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
constexpr float inset = 5.0f;
constexpr float strokeWidth = 1.0f;

std::uint8_t channel(double value) {
    return static_cast<std::uint8_t>(std::lround(value * 255));
}

// `colour` laid over the pixel with the given share of its alpha ("source over").
services::Pixel blend(services::Pixel px, const ui::Color& colour, double coverage) {
    // Straight-alpha source over. For example, an opaque colour at coverage 0.5 over an opaque
    // pixel gives a = 0.5, out = 1, and each channel becomes the average of the two.
    const double a = std::clamp(colour.alpha() * coverage, 0.0, 1.0);
    const double below = px.alpha / 255.0;
    const double out = a + below * (1 - a);
    // A fully transparent result keeps the pixel unchanged and avoids dividing by zero below.
    if (out <= 0) {
        return px;
    }
    const auto mix = [&](double over, std::uint8_t under) {
        return channel((over * a + under / 255.0 * below * (1 - a)) / out);
    };
    return {mix(colour.red(), px.red), mix(colour.green(), px.green), mix(colour.blue(), px.blue),
            channel(out)};
}

void paintDisc(services::Bitmap& bitmap, const ui::Color& colour) {
    const float rx = bitmap.width() / 2.0f - inset, ry = bitmap.height() / 2.0f - inset;
    // A bitmap 10 pixels or fewer across in either direction is returned re-encoded but unpainted.
    if (rx <= 0 || ry <= 0) {
        return;
    }
    const float cx = bitmap.width() / 2.0f, cy = bitmap.height() / 2.0f;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            // Distance to the ellipse's outline in pixels, negative inside.
            const float k = std::hypot((x + 0.5f - cx) / rx, (y + 0.5f - cy) / ry);
            // Scaling by the smaller radius makes d exact on a circle and approximate on a
            // stretched ellipse. At d = 0 the stroke covers fully and the fill covers half; the
            // stroke fades out by |d| = 1, and the fill is full from d = -0.5 inward.
            const float d = (k - 1) * std::min(rx, ry);
            services::Pixel px = bitmap.pixel(x, y);
            px =
                blend(px, ui::Color::blackColor(), std::clamp(0.5 + strokeWidth / 2 - std::abs(d), 0.0, 1.0));
            bitmap.setPixel(x, y, blend(px, colour, std::clamp(0.5 - d, 0.0, 1.0)));
        }
    }
}
} // namespace

std::optional<std::string> ClothIconPainter::drawDisc(const std::string& picture, const ui::Color& colour) {
    std::optional<services::Bitmap> bitmap = services::ImageCodec::decode(picture);
    if (!bitmap) {
        return std::nullopt;
    }
    paintDisc(*bitmap, colour);
    return services::ImageCodec::encode(*bitmap, services::ImageFormat::PNG);
}
