/*
 * Renders UTF-8 lines with FreeType into a coverage grid in which overlapping ink adds up and is
 * capped at 255. drawLine sizes the face once, then for each code point shifts the outline by the
 * pen's sub-pixel fraction, renders it unhinted and adds its greyscale bitmap. The pen then moves
 * by the typeface's own advance rather than by FreeType's. The grid's sampled lookup reads the
 * result back with bilinear interpolation.
 */
#include "platform/ui/GlyphRasterizer.h"

#include "platform/ui/Font.h"
#include "platform/ui/FreeTypeFace.h"
#include "platform/ui/Typeface.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// FreeType's 26.6 fixed point.
FT_F26Dot6 fixed(double value) {
    // Rounds to the nearest sixty-fourth: 12.5 pixels becomes 800, and 0.3 becomes 19.
    return static_cast<FT_F26Dot6>(std::lround(value * 64));
}

// Adds a rendered glyph whose top-left pixel lands at (left, top) of `into`.
void addBitmap(const FT_Bitmap& bitmap, int left, int top, GlyphRasterizer::Coverage& into) {
    // Only 8-bit greyscale renders are added; any other pixel mode is skipped.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // Rows step by pitch rather than by width, because FreeType may pad each row.
        const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column)
            into.add(left + static_cast<int>(column), top + static_cast<int>(row), line[column]);
    }
}

} // namespace

// Negative sizes clamp to an empty grid, whose reads all give 0.
GlyphRasterizer::Coverage::Coverage(int width, int height)
    : width(std::max(0, width)), height(std::max(0, height)),
      values(static_cast<std::size_t>(this->width) * static_cast<std::size_t>(this->height)) {}

std::uint8_t GlyphRasterizer::Coverage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
}

double GlyphRasterizer::Coverage::sampled(double x, double y) const {
    // Pixel centres lie at half-pixels, so subtracting 0.5 moves them onto whole numbers.
    // sampled(1.0, 0.5) gives fx 0.5, x0 0 and tx 0.5, the mean of pixels (0,0) and (1,0).
    // Neighbours outside the grid count as 0.
    const double fx = x - 0.5, fy = y - 0.5;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    const double top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    const double bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Coverage of glyphs that touch adds up, as the areas they cover do.
void GlyphRasterizer::Coverage::add(int x, int y, std::uint8_t value) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    std::uint8_t& cell =
        values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    // Sums saturate: 200 and 100 give 255.
    cell = static_cast<std::uint8_t>(std::min(255, cell + value));
}

GlyphRasterizer::GlyphRasterizer(const Typeface& typeface) : typeface_(typeface) {
    if (auto opened = FreeTypeFace::open(typeface.data()))
        face_ = std::make_unique<FreeTypeFace>(std::move(*opened));
}

GlyphRasterizer::~GlyphRasterizer() = default;

void GlyphRasterizer::drawLine(std::string_view text, double pixelsPerEm, double x, double baseline,
                               Coverage& into) const {
    if (!face_ || pixelsPerEm <= 0)
        return;
    const FT_Face face = face_->get();
    // At 72 dpi a point is a pixel, so the character size is pixelsPerEm itself in 26.6.
    if (FT_Set_Char_Size(face, 0, fixed(pixelsPerEm), 72, 72) != 0)
        return;
    // The whole pixel row of the baseline; its fraction goes into each glyph's shift.
    const double row = std::floor(baseline);
    double pen = x;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        const char32_t codePoint = codePointAt(text, at, length);
        const double column = std::floor(pen);
        // The fraction of a pixel the pen is past its pixel moves the outline before rendering.
        FT_Vector shift{fixed(pen - column), -fixed(baseline - row)};
        // The y shift is negated because FreeType's y axis points up: a baseline at 20.25 gives
        // row 20 and a shift of -16, a quarter pixel down. A pen at 10.3 gives column 10 and an x
        // shift of 19.
        FT_Set_Transform(face, nullptr, &shift);
        const FT_UInt glyph = FT_Get_Char_Index(face, codePoint);
        // A character the font lacks is left blank rather than drawn as the font's box.
        if (glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0)
            addBitmap(face->glyph->bitmap, static_cast<int>(column) + face->glyph->bitmap_left,
                      static_cast<int>(row) - face->glyph->bitmap_top, into);
        // The pen advances even past a blank glyph, by the typeface's advance times pixelsPerEm,
        // so the ink stays where Font measured.
        pen += typeface_.advance(codePoint) * pixelsPerEm;
    }
    // Clears the transform so that the face keeps no leftover shift.
    FT_Set_Transform(face, nullptr, nullptr);
}

} // namespace ui
