/*
 * Holds an RGBA picture in one byte vector, four bytes per pixel, rows top to bottom. Cropping,
 * quarter turns and copying move whole pixels. Resizing and free rotation read each output pixel
 * through the bilinear `sample`, on colour weighted by alpha. Reducing averages whole blocks of
 * source pixels instead. `samples` and `channel` are helpers for the filtering, and `offset`
 * indexes the byte vector, with bounds left to its callers.
 */
#include "platform/services/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace services {

namespace {

// Where a destination column or row samples the source: two neighbours and the weight of the second.
struct Sample {
    int first = 0;
    int second = 0;
    double weight = 0;
};

// Pixel centres line up: destination centre d + 0.5 maps to source (d + 0.5) * from / to.
std::vector<Sample> samples(int from, int to) {
    // Example: from 4 to 2 gives a ratio of 2. Index 0 maps to 0.5 (pixels 0 and 1, weight 0.5),
    // and index 1 maps to 2.5 (pixels 2 and 3, weight 0.5).
    std::vector<Sample> result(static_cast<std::size_t>(to));
    double ratio = static_cast<double>(from) / to;
    for (int index = 0; index < to; ++index) {
        // The clamp keeps edge samples on the edge pixels when enlarging. From 2 to 4, index 0
        // gives -0.25, which becomes 0 with weight 0.
        double position = std::clamp((index + 0.5) * ratio - 0.5, 0.0, from - 1.0);
        int first = static_cast<int>(std::floor(position));
        // `second` is capped at the last pixel, so the rightmost sample pairs that pixel with
        // itself.
        result[static_cast<std::size_t>(index)] = {first, std::min(first + 1, from - 1), position - first};
    }
    return result;
}

std::uint8_t channel(double value) {
    // Rounds to the nearest integer, then clamps to 0–255 before narrowing, so no value wraps.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

Bitmap::Bitmap(int width, int height, double scale) {
    // An invalid scale is ignored, so the default 1.0 stays.
    setScale(scale);
    if (width <= 0 || height <= 0) {
        return;
    }
    pixelWidth = width;
    pixelHeight = height;
    // A fresh bitmap is zero-filled, which gives transparent black.
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

std::optional<Bitmap> Bitmap::fromPixels(int width, int height, std::vector<std::uint8_t> pixels,
                                         double scale) {
    if (width < 0 || height < 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return std::nullopt;
    }
    Bitmap bitmap;
    bitmap.setScale(scale);
    // A zero width or height comes with no bytes, and then both sizes stay 0. For example, width 0
    // and height 5 gives the empty 0 x 0 bitmap.
    if (!pixels.empty()) {
        bitmap.pixelWidth = width;
        bitmap.pixelHeight = height;
        bitmap.rgba = std::move(pixels);
    }
    return bitmap;
}

void Bitmap::setScale(double scale) {
    if (scale > 0 && std::isfinite(scale)) {
        pixelScale = scale;
    }
}

std::size_t Bitmap::offset(int x, int y) const {
    // No bounds check is made here; every caller clips or checks x and y first.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) +
            static_cast<std::size_t>(x)) *
           4;
}

Pixel Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth || y >= pixelHeight) {
        return {};
    }
    const std::uint8_t* at = &rgba[offset(x, y)];
    return {at[0], at[1], at[2], at[3]};
}

void Bitmap::setPixel(int x, int y, Pixel pixel) {
    if (x < 0 || y < 0 || x >= pixelWidth || y >= pixelHeight) {
        return;
    }
    std::uint8_t* at = &rgba[offset(x, y)];
    at[0] = pixel.red;
    at[1] = pixel.green;
    at[2] = pixel.blue;
    at[3] = pixel.alpha;
}

Bitmap Bitmap::cropped(PixelRect rect) const {
    // Clip in 64 bits so that rectangles near the int limits cannot overflow.
    long long left = std::max<long long>(rect.x, 0);
    long long top = std::max<long long>(rect.y, 0);
    // Example: x -2 and width 5 on a bitmap 4 wide. Left becomes 0 and right becomes min(3, 4) =
    // 3, so the result is 3 columns wide.
    long long right = std::min<long long>(static_cast<long long>(rect.x) + rect.width, pixelWidth);
    long long bottom = std::min<long long>(static_cast<long long>(rect.y) + rect.height, pixelHeight);
    if (right <= left || bottom <= top) {
        return Bitmap(0, 0, pixelScale);
    }
    Bitmap result(static_cast<int>(right - left), static_cast<int>(bottom - top), pixelScale);
    std::size_t rowBytes = static_cast<std::size_t>(result.pixelWidth) * 4;
    for (int row = 0; row < result.pixelHeight; ++row) {
        auto source = rgba.begin() + static_cast<std::ptrdiff_t>(
                                         offset(static_cast<int>(left), static_cast<int>(top) + row));
        std::copy_n(source, rowBytes,
                    result.rgba.begin() + static_cast<std::ptrdiff_t>(result.offset(0, row)));
    }
    return result;
}

Bitmap Bitmap::rotated(int quarterTurns) const {
    // Reduces any count to 0–3, so -1 becomes 3: one anticlockwise turn is three clockwise ones.
    int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0 || isEmpty()) {
        return *this;
    }
    bool sideways = turns % 2 == 1;
    Bitmap result(sideways ? pixelHeight : pixelWidth, sideways ? pixelWidth : pixelHeight, pixelScale);
    for (int y = 0; y < pixelHeight; ++y) {
        for (int x = 0; x < pixelWidth; ++x) {
            // With one turn, (x, y) goes to (height-1-y, x), so the top-left pixel lands
            // top-right. Three turns send (x, y) to (y, width-1-x).
            int toX = turns == 1 ? pixelHeight - 1 - y : turns == 2 ? pixelWidth - 1 - x : y;
            int toY = turns == 1 ? x : turns == 2 ? pixelHeight - 1 - y : pixelWidth - 1 - x;
            std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(offset(x, y)), 4,
                        result.rgba.begin() + static_cast<std::ptrdiff_t>(result.offset(toX, toY)));
        }
    }
    return result;
}

Pixel Bitmap::sample(double x, double y) const {
    int left = static_cast<int>(std::floor(x));
    int top = static_cast<int>(std::floor(y));
    double across = x - left;
    double down = y - top;
    // Corners outside the bitmap are read through `pixel`, which answers its out-of-range value
    // for them.
    const std::pair<int, int> corners[4] = {
        {left, top}, {left + 1, top}, {left, top + 1}, {left + 1, top + 1}};
    const double weights[4] = {(1 - across) * (1 - down), across * (1 - down), (1 - across) * down,
                               across * down};
    double premultiplied[3] = {0, 0, 0};
    double alpha = 0;
    for (int corner = 0; corner < 4; ++corner) {
        Pixel at = pixel(corners[corner].first, corners[corner].second);
        // Colour is weighted by each corner's alpha and divided back out at the end. Example: half
        // opaque red (255, 0, 0, 255) and half fully transparent gives red 255 and alpha 128, not
        // a darkened red.
        double coverage = weights[corner] * at.alpha;
        premultiplied[0] += coverage * at.red;
        premultiplied[1] += coverage * at.green;
        premultiplied[2] += coverage * at.blue;
        alpha += coverage;
    }
    if (alpha <= 0) {
        return {}; // transparent black
    }
    return {channel(premultiplied[0] / alpha), channel(premultiplied[1] / alpha),
            channel(premultiplied[2] / alpha), channel(alpha)};
}

void Bitmap::copyFrom(const Bitmap& source, int x, int y) {
    // Clipped in 64 bits: a far-off corner must not overflow.
    const long long left = std::max<long long>(0, -static_cast<long long>(x));
    const long long top = std::max<long long>(0, -static_cast<long long>(y));
    // `right` is cut to the room left in this bitmap past x.
    const long long right = std::min<long long>(source.pixelWidth, static_cast<long long>(pixelWidth) - x);
    const long long bottom = std::min<long long>(source.pixelHeight, static_cast<long long>(pixelHeight) - y);
    if (right <= left || bottom <= top) {
        return;
    }
    const auto rowBytes = static_cast<std::ptrdiff_t>(right - left) * 4;
    for (auto row = top; row < bottom; ++row) {
        auto from = source.rgba.begin() +
                    static_cast<std::ptrdiff_t>(source.offset(static_cast<int>(left), static_cast<int>(row)));
        std::copy_n(from, rowBytes,
                    rgba.begin() + static_cast<std::ptrdiff_t>(
                                       offset(static_cast<int>(x + left), static_cast<int>(y + row))));
    }
}

Bitmap Bitmap::resized(int width, int height) const {
    if (width <= 0 || height <= 0 || isEmpty()) {
        return Bitmap(0, 0, pixelScale);
    }
    Bitmap result(width, height, pixelScale);
    std::vector<Sample> columns = samples(pixelWidth, width);
    std::vector<Sample> rows = samples(pixelHeight, height);
    for (int y = 0; y < height; ++y) {
        const Sample& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Sample& column = columns[static_cast<std::size_t>(x)];
            // `first + weight` is the clamped sample position. When the weight is 0 on the last
            // pixel, the neighbour beyond the edge gets no weight.
            result.setPixel(x, y, sample(column.first + column.weight, row.first + row.weight));
        }
    }
    return result;
}

// Each destination pixel covers a block of whole source pixels (the blocks tile the source), whose
// premultiplied colours are summed in integers: one pass over the source, no intermediate bitmaps.
Bitmap Bitmap::reduced(int width, int height) const {
    if (width <= 0 || height <= 0 || isEmpty()) {
        return Bitmap(0, 0, pixelScale);
    }
    // Blocks need at least one source pixel each, so enlarging in either direction falls back to
    // bilinear resizing.
    if (width > pixelWidth || height > pixelHeight) {
        return resized(width, height);
    }
    const auto edges = [](int from, int to) {
        std::vector<int> bounds(static_cast<std::size_t>(to) + 1);
        for (int index = 0; index <= to; ++index) {
            // Example: from 10 to 3 gives edges 0, 3, 6, 10, so the blocks are 3, 3 and 4 pixels.
            // Since from ≥ to, each block holds at least one pixel, and `count` is never 0.
            bounds[static_cast<std::size_t>(index)] =
                static_cast<int>(static_cast<long long>(index) * from / to);
        }
        return bounds;
    };
    const std::vector<int> columns = edges(pixelWidth, width);
    const std::vector<int> rows = edges(pixelHeight, height);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // One row of destination sums is reused for each destination row and cleared before the rows
    // of its block are added.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * 4);
    std::uint8_t* into = out.data();
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int sourceY = rows[static_cast<std::size_t>(y)]; sourceY < rows[static_cast<std::size_t>(y) + 1];
             ++sourceY) {
            const std::uint8_t* from = &rgba[offset(0, sourceY)];
            for (int x = 0; x < width; ++x) {
                std::uint64_t* sum = &sums[static_cast<std::size_t>(x) * 4];
                for (int sourceX = columns[static_cast<std::size_t>(x)];
                     sourceX < columns[static_cast<std::size_t>(x) + 1]; ++sourceX) {
                    const std::uint8_t* at = from + static_cast<std::size_t>(sourceX) * 4;
                    sum[0] += std::uint64_t{at[0]} * at[3];
                    sum[1] += std::uint64_t{at[1]} * at[3];
                    sum[2] += std::uint64_t{at[2]} * at[3];
                    sum[3] += at[3];
                }
            }
        }
        const std::uint64_t blockHeight = static_cast<std::uint64_t>(rows[static_cast<std::size_t>(y) + 1] -
                                                                     rows[static_cast<std::size_t>(y)]);
        for (int x = 0; x < width; ++x, into += 4) {
            const std::uint64_t* sum = &sums[static_cast<std::size_t>(x) * 4];
            const std::uint64_t count =
                blockHeight * static_cast<std::uint64_t>(columns[static_cast<std::size_t>(x) + 1] -
                                                         columns[static_cast<std::size_t>(x)]);
            if (sum[3] == 0) {
                // `out` starts at zero, so a block with no coverage stays transparent black. The
                // loop's increment still advances `into`.
                continue; // transparent black
            }
            for (int c = 0; c < 3; ++c) {
                // Colour is divided by the summed alpha rather than the pixel count, which removes
                // the alpha weighting. Adding half the divisor rounds to nearest.
                into[c] = static_cast<std::uint8_t>((sum[c] + sum[3] / 2) / sum[3]);
            }
            // Alpha is the plain mean over the block's pixels.
            into[3] = static_cast<std::uint8_t>((sum[3] + count / 2) / count);
        }
    }
    // `out` holds exactly width x height x 4 bytes, so `fromPixels` cannot answer nullopt here.
    return *fromPixels(width, height, std::move(out), pixelScale);
}

Bitmap Bitmap::rotatedByRadians(double radians) const {
    if (isEmpty() || !std::isfinite(radians)) {
        return *this;
    }
    constexpr double quarter = std::numbers::pi / 2;
    double quarters = radians / quarter;
    // Angles within 1e-9 of a quarter turn take the exact pixel-moving path. `fmod` can give -1 to
    // -3 there, which `rotated` accepts.
    if (std::abs(quarters - std::round(quarters)) < 1e-9) {
        return rotated(static_cast<int>(std::fmod(std::round(quarters), 4.0)));
    }
    const PixelRect bounds = boundsRotatedByRadians(radians);
    const int width = bounds.width;
    const int height = bounds.height;
    double cosine = std::cos(radians);
    double sine = std::sin(radians);
    Bitmap result(width, height, pixelScale);
    double centreX = width / 2.0;
    double centreY = height / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each canvas pixel centre, turned back onto the source picture.
            double dx = x + 0.5 - centreX;
            double dy = y + 0.5 - centreY;
            // Inverse rotation: each offset from the canvas centre is turned back by the angle and
            // placed around the source centre.
            double sourceX = cosine * dx + sine * dy + pixelWidth / 2.0;
            double sourceY = -sine * dx + cosine * dy + pixelHeight / 2.0;
            // Subtracting 0.5 makes a point at a source pixel's centre read that pixel alone,
            // since `sample` puts it at the integer coordinate.
            result.setPixel(x, y, sample(sourceX - 0.5, sourceY - 0.5));
        }
    }
    return result;
}

PixelRect Bitmap::boundsRotatedByRadians(double radians) const {
    constexpr double quarter = std::numbers::pi / 2;
    const double quarters = radians / quarter;
    if (isEmpty() || !std::isfinite(radians) || std::abs(quarters - std::round(quarters)) < 1e-9) {
        // At an odd quarter turn the sides swap. A non-finite angle keeps the bitmap's own size,
        // matching `rotatedByRadians`, which returns the bitmap unchanged.
        const bool sideways = std::isfinite(radians) && std::fmod(std::abs(std::round(quarters)), 2.0) == 1.0;
        return {0, 0, sideways ? pixelHeight : pixelWidth, sideways ? pixelWidth : pixelHeight};
    }
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    // The bounding box of the turned picture; a hair is taken off so that rounding noise adds no row.
    return {0, 0,
            static_cast<int>(std::ceil(std::abs(pixelWidth * cosine) + std::abs(pixelHeight * sine) - 1e-6)),
            static_cast<int>(std::ceil(std::abs(pixelWidth * sine) + std::abs(pixelHeight * cosine) - 1e-6))};
}

Bitmap Bitmap::scaledToSizeKeepAspect(int width, int height) const {
    if (width <= 0 || height <= 0) {
        return {};
    }
    // The canvas always has scale 1, whatever this bitmap's scale is.
    Bitmap canvas(width, height);
    if (isEmpty()) {
        // An empty picture still yields a transparent canvas of the full size, not the empty
        // bitmap.
        return canvas;
    }
    double factor =
        std::min(static_cast<double>(width) / pixelWidth, static_cast<double>(height) / pixelHeight);
    // Example: 200 x 100 into 50 x 50 gives a factor of 0.25 and a 50 x 25 drawing placed at (0,
    // 12). The floor of 1 keeps a 1000 x 1 line visible at 10 x 10, where rounding would give 0.
    int drawnWidth = std::max(1, static_cast<int>(std::lround(pixelWidth * factor)));
    int drawnHeight = std::max(1, static_cast<int>(std::lround(pixelHeight * factor)));
    Bitmap drawn = resized(drawnWidth, drawnHeight);
    drawn.setScale(1.0);
    canvas.copyFrom(drawn, (width - drawnWidth) / 2, (height - drawnHeight) / 2);
    return canvas;
}

} // namespace services
