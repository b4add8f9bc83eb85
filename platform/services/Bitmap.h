#pragma once

#include "platform/services/Pixel.h"
#include "platform/services/PixelRect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace services {

// A decoded picture: width x height RGBA pixels, rows top to bottom, and the scale that turns
// pixels into points (2 for a picture drawn for a double-density screen). A plain value; the
// picture tools answer new bitmaps and leave the original alone. Any thread.
class Bitmap {
  public:
    Bitmap() = default;
    // Transparent black; a negative or zero size gives the empty bitmap.
    Bitmap(int width, int height, double scale = 1.0);
    // nullopt unless `rgba` holds exactly width x height x 4 bytes.
    static std::optional<Bitmap> fromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                            double scale = 1.0);

    int width() const { return pixelWidth; }
    int height() const { return pixelHeight; }
    double scale() const { return pixelScale; }
    void setScale(double scale);
    double pointWidth() const { return pixelWidth / pixelScale; }
    double pointHeight() const { return pixelHeight / pixelScale; }
    bool isEmpty() const { return pixelWidth == 0 || pixelHeight == 0; }
    const std::vector<std::uint8_t>& pixels() const { return rgba; }

    Pixel pixel(int x, int y) const;
    void setPixel(int x, int y, Pixel pixel);

    // The part of the bitmap inside `rect` (clipped to the bitmap); empty when they do not meet.
    Bitmap cropped(PixelRect rect) const;
    // Turned clockwise by 90 degrees per step; negative steps turn anticlockwise.
    Bitmap rotated(int quarterTurns) const;
    // Scaled to the new pixel size by bilinear filtering; empty for a size that is not positive.
    // Filtering works on premultiplied colour, so transparent pixels lend no colour to their
    // neighbours.
    Bitmap resized(int width, int height) const;
    // Made smaller by averaging every source pixel into the one it falls in (premultiplied, as
    // above): for pictures shrunk many times over, in one pass. A size larger than the bitmap's in
    // either direction is resized.
    Bitmap reduced(int width, int height) const;
    // Turned about its centre by `radians` (clockwise on screen, as a view's rotation turns it) on a
    // transparent canvas just large enough to hold it. Quarter turns are exact.
    Bitmap rotatedByRadians(double radians) const;
    // The width and height (x and y 0) of what rotatedByRadians answers, without turning anything.
    PixelRect boundsRotatedByRadians(double radians) const;
    // A bitmap of exactly width x height pixels (scale 1, transparent) with this one drawn
    // aspect-fit and centred in it; empty for a size that is not positive.
    Bitmap scaledToSizeKeepAspect(int width, int height) const;

    // Copies `source` onto this bitmap with its top-left corner at (x, y), clipped, row by row;
    // (x, y) may lie anywhere, so a part of a large picture can be copied without cutting it out.
    void copyFrom(const Bitmap& source, int x, int y);

    bool operator==(const Bitmap&) const = default;

  private:
    std::size_t offset(int x, int y) const;
    // Bilinear sample at a point in pixel coordinates (pixel centres at .5), on premultiplied
    // colour; pixels outside the bitmap count as transparent.
    Pixel sample(double x, double y) const;

    int pixelWidth = 0;
    int pixelHeight = 0;
    double pixelScale = 1.0;
    std::vector<std::uint8_t> rgba;
};

} // namespace services
