/*
 * Paints an RGBA pixel buffer by supersampling a shader and saves it as PNG with libpng. The save
 * goes through AtomicFile, which gives writePng a temporary path to fill.
 */
#include "tools/spreadlayout/PngImage.h"

#include "tools/spreadlayout/AtomicFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <png.h>

namespace spreadlayout {

namespace {

constexpr int kSamples = 4;

std::uint8_t channel(double value) {
    // Clamps to 0..1 before scaling, so shader values out of range become 0 or 255.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool writePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& pixels, std::string& error) {
    // The unique_ptr closes the file on every return, including the error path after the longjmp.
    std::unique_ptr<std::FILE, CloseFile> out(std::fopen(file.c_str(), "wb"));
    if (!out) {
        error = "cannot create " + file.string();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "cannot start the PNG writer";
        return false;
    }
    // libpng jumps back here on any error during the writes below; the write structures are then
    // freed and the call fails.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "PNG writer failed for " + file.string();
        return false;
    }
    png_init_io(png, out.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fflush catches buffered write errors that libpng did not report.
    if (std::fflush(out.get()) != 0) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace

PngImage::PngImage(int width, int height)
    : width(width), height(height), pixels(static_cast<std::size_t>(width) * height * 4) {}

void PngImage::paint(const Shader& shader) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 within the pixel on each axis,
                    // 16 per pixel.
                    const Rgba c = shader(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
                    // Premultiplied, so that transparent samples do not darken an edge.
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            }
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            const double a = sum.a / (kSamples * kSamples);
            // Colour is the alpha-weighted mean and alpha the plain mean; for example, 8 opaque
            // red and 8 transparent samples give pure red at alpha lround(127.5) = 128. A fully
            // transparent pixel is stored as 0,0,0,0.
            p[0] = channel(sum.a > 0 ? sum.r / sum.a : 0);
            p[1] = channel(sum.a > 0 ? sum.g / sum.a : 0);
            p[2] = channel(sum.a > 0 ? sum.b / sum.a : 0);
            p[3] = channel(a);
        }
    }
}

bool PngImage::save(const std::filesystem::path& file, std::string& error) const {
    return AtomicFile::write(
        file,
        [&](const std::filesystem::path& temporary, std::string& why) {
            return writePng(temporary, width, height, pixels, why);
        },
        error);
}

} // namespace spreadlayout
