#include "platform/services/Bitmap.h"

#include <algorithm>
#include <cmath>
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
    std::vector<Sample> result(static_cast<std::size_t>(to));
    double ratio = static_cast<double>(from) / to;
    for (int index = 0; index < to; ++index) {
        double position = std::clamp((index + 0.5) * ratio - 0.5, 0.0, from - 1.0);
        int first = static_cast<int>(std::floor(position));
        result[static_cast<std::size_t>(index)] = {first, std::min(first + 1, from - 1), position - first};
    }
    return result;
}

std::uint8_t channel(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

} // namespace

Bitmap::Bitmap(int width, int height, double scale) {
    setScale(scale);
    if (width <= 0 || height <= 0) {
        return;
    }
    pixelWidth = width;
    pixelHeight = height;
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

std::optional<Bitmap> Bitmap::fromPixels(int width, int height, std::vector<std::uint8_t> pixels, double scale) {
    if (width < 0 || height < 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return std::nullopt;
    }
    Bitmap bitmap;
    bitmap.setScale(scale);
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
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) + static_cast<std::size_t>(x)) * 4;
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
    long long right = std::min<long long>(static_cast<long long>(rect.x) + rect.width, pixelWidth);
    long long bottom = std::min<long long>(static_cast<long long>(rect.y) + rect.height, pixelHeight);
    if (right <= left || bottom <= top) {
        return Bitmap(0, 0, pixelScale);
    }
    Bitmap result(static_cast<int>(right - left), static_cast<int>(bottom - top), pixelScale);
    std::size_t rowBytes = static_cast<std::size_t>(result.pixelWidth) * 4;
    for (int row = 0; row < result.pixelHeight; ++row) {
        auto source = rgba.begin() + static_cast<std::ptrdiff_t>(offset(static_cast<int>(left), static_cast<int>(top) + row));
        std::copy_n(source, rowBytes, result.rgba.begin() + static_cast<std::ptrdiff_t>(result.offset(0, row)));
    }
    return result;
}

Bitmap Bitmap::rotated(int quarterTurns) const {
    int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0 || isEmpty()) {
        return *this;
    }
    bool sideways = turns % 2 == 1;
    Bitmap result(sideways ? pixelHeight : pixelWidth, sideways ? pixelWidth : pixelHeight, pixelScale);
    for (int y = 0; y < pixelHeight; ++y) {
        for (int x = 0; x < pixelWidth; ++x) {
            int toX = turns == 1 ? pixelHeight - 1 - y : turns == 2 ? pixelWidth - 1 - x : y;
            int toY = turns == 1 ? x : turns == 2 ? pixelHeight - 1 - y : pixelWidth - 1 - x;
            std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(offset(x, y)), 4,
                        result.rgba.begin() + static_cast<std::ptrdiff_t>(result.offset(toX, toY)));
        }
    }
    return result;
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
            const std::pair<int, int> corners[4] = {{column.first, row.first},
                                                    {column.second, row.first},
                                                    {column.first, row.second},
                                                    {column.second, row.second}};
            const double weights[4] = {(1 - column.weight) * (1 - row.weight), column.weight * (1 - row.weight),
                                       (1 - column.weight) * row.weight, column.weight * row.weight};
            double premultiplied[3] = {0, 0, 0};
            double alpha = 0;
            for (int corner = 0; corner < 4; ++corner) {
                const std::uint8_t* at = &rgba[offset(corners[corner].first, corners[corner].second)];
                double coverage = weights[corner] * at[3];
                for (int index = 0; index < 3; ++index) {
                    premultiplied[index] += coverage * at[index];
                }
                alpha += coverage;
            }
            if (alpha <= 0) {
                continue; // stays transparent black
            }
            result.setPixel(x, y,
                            {channel(premultiplied[0] / alpha), channel(premultiplied[1] / alpha),
                             channel(premultiplied[2] / alpha), channel(alpha)});
        }
    }
    return result;
}

} // namespace services
