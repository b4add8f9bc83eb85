/*
 * Keeps the picture as straight (not premultiplied) RGBA floats and sends every painter through
 * blend, which lays a colour over the stored pixel with a given coverage. The gradient, the
 * vignette and the template fill all call blend per pixel, while clipCorners scales only the alpha
 * channel. writePng turns the floats into 8-bit RGBA rows through libpng, and distance::polygon
 * gives fill the signed distance of any outline.
 */
#include "tools/deckart/Canvas.h"

#include <cstdio>
#include <memory>
#include <png.h>

Canvas::Canvas(int width, int height, Colour fill) : w(width), h(height), pixels(width * height * 4) {
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

// Pixels off the canvas are ignored, so shapes may overhang its edges. This is straight-alpha
// "over": each channel is weighted by its alpha and divided by the result alpha. Example: opaque
// red at coverage 0.5 over opaque black gives a = 0.5, outA = 1, keep = 0.5 and red 0.5. When both
// alphas are zero, outA is 0 and the pixel is left alone rather than divided by zero.
void Canvas::blend(int x, int y, Colour colour, float coverage) {
    if (x < 0 || y < 0 || x >= w || y >= h) {
        return;
    }
    float* px = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
    const float a = colour.a * coverage;
    const float outA = a + px[3] * (1.0f - a);
    if (outA <= 0.0f) {
        return;
    }
    const float keep = px[3] * (1.0f - a);
    px[0] = (colour.r * a + px[0] * keep) / outA;
    px[1] = (colour.g * a + px[1] * keep) / outA;
    px[2] = (colour.b * a + px[2] * keep) / outA;
    px[3] = outA;
}

Colour Canvas::pixel(int x, int y) const {
    const float* px = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
    return {px[0], px[1], px[2], px[3]};
}

void Canvas::verticalGradient(int left, int top, int right, int bottom, Colour topColour,
                              Colour bottomColour) {
    // Dividing by the row count minus one lets the last row reach bottomColour exactly: top 0 and
    // bottom 3 give t = 0, 0.5, 1. The floor of 1 stops a one-row box from dividing by zero. t
    // counts from the unclamped top, so clipping the box to the canvas does not shift the colours.
    const float span = static_cast<float>(std::max(1, bottom - top - 1));
    for (int y = std::max(0, top); y < std::min(h, bottom); ++y) {
        const Colour c = Colour::mix(topColour, bottomColour, (y - top) / span);
        for (int x = std::max(0, left); x < std::min(w, right); ++x) {
            blend(x, y, c, 1.0f);
        }
    }
}

void Canvas::vignette(Colour edge, float strength) {
    const float cx = w / 2.0f, cy = h / 2.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // d is 0 at the centre, 1 at the middle of each side and about 1.41 at a corner. t
            // rises from 0 at d = 0.55 to 1 at d = 1.45 and is squared, so the middle of a side
            // gets a quarter of `strength`.
            const float d = distance::length((x - cx) / cx, (y - cy) / cy);
            const float t = std::clamp((d - 0.55f) / 0.9f, 0.0f, 1.0f);
            blend(x, y, edge, t * t * strength);
        }
    }
}

void Canvas::clipCorners(float radius) {
    const Point c{w / 2.0f, h / 2.0f};
    const int reach = static_cast<int>(std::ceil(radius)) + 1;
    // Only the corner squares of reach by reach pixels are visited, since elsewhere the outline
    // cannot cut a pixel. Only alpha is scaled, so colour and any earlier transparency are kept.
    for (int y = 0; y < h; ++y) {
        if (y >= reach && y < h - reach) {
            continue;
        }
        for (int x = 0; x < w; ++x) {
            if (x >= reach && x < w - reach) {
                continue;
            }
            const float d = distance::roundedBox({x + 0.5f, y + 0.5f}, c, w / 2.0f, h / 2.0f, radius);
            pixels[(static_cast<std::size_t>(y) * w + x) * 4 + 3] *= std::clamp(0.5f - d, 0.0f, 1.0f);
        }
    }
}

namespace {
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Clamps, then rounds to the nearest byte: 0.5 becomes 128 and anything above 1 becomes 255.
std::uint8_t toByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

bool Canvas::writePng(const std::filesystem::path& path) const {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
    // libpng reports any later error by jumping back here. The structs are then freed, the
    // unique_ptr closes the file and false is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Colour c = pixel(x, y);
            row[x * 4] = toByte(c.r);
            row[x * 4 + 1] = toByte(c.g);
            row[x * 4 + 2] = toByte(c.b);
            row[x * 4 + 3] = toByte(c.a);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The size of the result is the distance to the nearest edge, found as in segment. The sign comes
// from a parity test: the flag flips for each edge that spans p's height with p on one side of it,
// so an odd count means inside. j starts at the last vertex, so the closing edge is included. An
// empty list counts as far outside and paints nothing.
float distance::polygon(Point p, const std::vector<Point>& v) {
    if (v.empty()) {
        return 1e9f;
    }
    float best = 1e18f;
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = p.x - v[i].x, wy = p.y - v[i].y;
        const float ee = ex * ex + ey * ey;
        const float t = ee > 0 ? std::clamp((wx * ex + wy * ey) / ee, 0.0f, 1.0f) : 0.0f;
        const float bx = wx - ex * t, by = wy - ey * t;
        best = std::min(best, bx * bx + by * by);
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            inside = !inside;
        }
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(best);
}
