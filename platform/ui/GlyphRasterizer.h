#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace ui {

class FreeTypeFace;
class Typeface;

// Draws lines of text in one typeface as 8-bit coverage, for pictures made of the screen. The
// outlines are unhinted and each glyph sits where the typeface's own advance puts it, so the ink
// falls where Font measured and broke the text. Keeps its font open; one thread at a time.
class GlyphRasterizer {
  public:
    // How much of each pixel the text covers, row by row, 0 (none) to 255 (all).
    struct Coverage {
        Coverage(int width, int height);
        std::uint8_t at(int x, int y) const;
        // The coverage at a point (pixel units, pixel (0, 0) spanning 0 to 1), interpolated between
        // pixel centres, for drawing the text turned or shifted by a fraction of a pixel.
        double sampled(double x, double y) const;
        void add(int x, int y, std::uint8_t value);

        int width;
        int height;
        std::vector<std::uint8_t> values;
    };

    // The typeface must outlive the rasteriser. One FreeType cannot read draws nothing.
    explicit GlyphRasterizer(const Typeface& typeface);
    ~GlyphRasterizer();
    GlyphRasterizer(const GlyphRasterizer&) = delete;
    GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;

    // Adds one line of UTF-8 text at `pixelsPerEm`, its pen starting at `x` on the `baseline`
    // (pixels of `into`, fractions kept); ink outside `into` is dropped.
    void drawLine(std::string_view text, double pixelsPerEm, double x, double baseline, Coverage& into) const;

  private:
    const Typeface& typeface_;
    std::unique_ptr<FreeTypeFace> face_;
};

} // namespace ui
