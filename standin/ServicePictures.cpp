/*
 * Draws small RGB images pixel by pixel into a Canvas and encodes them as PNG bytes in a
 * std::string, with libpng writing into that string. The colours come from a hue hashed from the
 * name, so one name gives the same colours within a run; portrait and cover differ only in the
 * shapes each pixel is tested against.
 */
#include "standin/ServicePictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <png.h>
#include <vector>

namespace {

using Pixel = std::array<std::uint8_t, 3>;

struct Canvas {
    int width;
    int height;
    std::vector<std::uint8_t> rgb;

    void set(int x, int y, Pixel colour) {
        // Rows follow one another, three bytes a pixel: (2, 1) on a width of 120 starts at byte (1
        // * 120 + 2) * 3 = 366.
        std::copy(colour.begin(), colour.end(), rgb.begin() + (static_cast<std::size_t>(y) * width + x) * 3);
    }
};

// A hue in [0, 1) from the name, and a colour of that hue at a lightness.
double hueOf(const std::string& name) {
    return static_cast<double>(std::hash<std::string>{}(name) % 360) / 360.0;
}

Pixel colour(double hue, double lightness) {
    const auto channel = [&](double offset) {
        const double value = 0.5 + 0.5 * std::cos(2 * M_PI * (hue + offset));
        // Each channel follows a cosine of the hue shifted by a third of a turn, scaled to 0.55 to
        // 1.0 of the lightness; at lightness 0.35 a channel peaks at 89.
        return static_cast<std::uint8_t>(std::clamp(255.0 * lightness * (0.55 + 0.45 * value), 0.0, 255.0));
    };
    return {channel(0.0), channel(1.0 / 3), channel(2.0 / 3)};
}

void writeRow(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

std::string encode(const Canvas& canvas) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, which then frees its structures and
    // returns an empty string.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, &writeRow, nullptr);
    png_set_IHDR(png, info, canvas.width, canvas.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height; ++y) {
        png_write_row(png, canvas.rgb.data() + static_cast<std::size_t>(y) * canvas.width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

} // namespace

std::string ServicePictures::portrait(const std::string& name) {
    Canvas canvas{120, 150, std::vector<std::uint8_t>(120 * 150 * 3)};
    const double hue = hueOf(name);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            // The head spans 27 across and, with y scaled by 0.9, 30 up and down around (60, 58);
            // the shoulder ellipse is centred on the bottom edge, so only its top half shows.
            const double head = std::hypot(x - 60.0, (y - 58.0) * 0.9);
            const double shoulders = std::hypot((x - 60.0) / 52.0, (y - 150.0) / 48.0);
            const bool figure = head < 27 || shoulders < 1.0;
            canvas.set(x, y, figure ? colour(hue, 0.35) : colour(hue + 0.08, 0.95 - 0.3 * y / canvas.height));
        }
    }
    return encode(canvas);
}

std::string ServicePictures::cover(const std::string& name) {
    Canvas canvas{120, 200, std::vector<std::uint8_t>(120 * 200 * 3)};
    const double hue = hueOf(name);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            // Distance to the nearest border: pixels 6 to 8 in form the frame, and edge % 12
            // alternates 6-pixel bands of lightness 0.75 and 0.55.
            const int edge = std::min({x, y, canvas.width - 1 - x, canvas.height - 1 - y});
            const bool frame = edge >= 6 && edge < 9;
            const double star = std::abs(x - 60.0) + std::abs(y - 100.0);
            canvas.set(x, y,
                       frame || star < 22 ? colour(hue + 0.5, 0.95)
                                          : colour(hue, 0.55 + 0.2 * (edge % 12 < 6)));
        }
    }
    return encode(canvas);
}
