#include "decks/ClothIconPainter.h"

#include <algorithm>
#include <cmath>
#include <png.h>
#include <vector>

namespace {
constexpr float inset = 5.0f;
constexpr float strokeWidth = 1.0f;

struct Pixels {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<unsigned char> rgba;
};

std::optional<Pixels> decode(const std::string& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    Pixels pixels{image.width, image.height, std::vector<unsigned char>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return pixels;
}

std::optional<std::string> encode(const Pixels& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = pixels.width;
    image.height = pixels.height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.rgba.data(), 0, nullptr)) {
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.rgba.data(), 0, nullptr)) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

void blend(unsigned char* px, const ui::Color& colour, double coverage) {
    const double a = std::clamp(colour.alpha() * coverage, 0.0, 1.0);
    const double below = px[3] / 255.0;
    const double out = a + below * (1 - a);
    if (out <= 0) {
        return;
    }
    const double channels[3] = {colour.red(), colour.green(), colour.blue()};
    for (int c = 0; c < 3; ++c) {
        px[c] = static_cast<unsigned char>(std::lround((channels[c] * a + px[c] / 255.0 * below * (1 - a)) / out * 255));
    }
    px[3] = static_cast<unsigned char>(std::lround(out * 255));
}
} // namespace

std::optional<std::string> ClothIconPainter::drawDisc(const std::string& png, const ui::Color& colour) {
    std::optional<Pixels> pixels = decode(png);
    if (!pixels) {
        return std::nullopt;
    }
    const float rx = pixels->width / 2.0f - inset, ry = pixels->height / 2.0f - inset;
    if (rx <= 0 || ry <= 0) {
        return encode(*pixels);
    }
    const float cx = pixels->width / 2.0f, cy = pixels->height / 2.0f;
    for (png_uint_32 y = 0; y < pixels->height; ++y) {
        for (png_uint_32 x = 0; x < pixels->width; ++x) {
            // Distance to the ellipse's outline in pixels, negative inside.
            const float k = std::hypot((x + 0.5f - cx) / rx, (y + 0.5f - cy) / ry);
            const float d = (k - 1) * std::min(rx, ry);
            unsigned char* px = &pixels->rgba[(y * pixels->width + x) * 4];
            blend(px, ui::Color::blackColor(), std::clamp(0.5 + strokeWidth / 2 - std::abs(d), 0.0, 1.0));
            blend(px, colour, std::clamp(0.5 - d, 0.0, 1.0));
        }
    }
    return encode(*pixels);
}
