#include "platform/services/ImageCrop.h"

#include <algorithm>
#include <cmath>

namespace services {

namespace {

// Below this a turn is no turn: the picture is cut straight from the bitmap, with no copy of it.
constexpr double noTurn = 1e-9;

// Whether `rect` shares at least one pixel with a picture of `bounds`, in 64 bits so that far-off
// rectangles cannot overflow.
bool meets(PixelRect rect, PixelRect bounds) {
    const long long left = std::max<long long>(rect.x, 0);
    const long long top = std::max<long long>(rect.y, 0);
    const long long right = std::min<long long>(static_cast<long long>(rect.x) + rect.width, bounds.width);
    const long long bottom = std::min<long long>(static_cast<long long>(rect.y) + rect.height, bounds.height);
    return right > left && bottom > top;
}

// `top` laid over `bottom`, as the screen draws a view over what lies behind it (colours are not
// premultiplied).
Pixel over(Pixel top, Pixel bottom) {
    if (top.alpha == 255 || bottom.alpha == 0) {
        return top;
    }
    const double alpha = top.alpha / 255.0;
    const double below = bottom.alpha / 255.0 * (1 - alpha);
    const double total = alpha + below;
    if (total <= 0) {
        return {};
    }
    const auto mix = [&](std::uint8_t upper, std::uint8_t lower) {
        return static_cast<std::uint8_t>(std::lround((upper * alpha + lower * below) / total));
    };
    return {mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue),
            static_cast<std::uint8_t>(std::lround(total * 255))};
}

} // namespace

ImageCrop::ImageCrop(std::shared_ptr<const Bitmap> picture, double radians, PixelRect rect, double factor,
                     Pixel backdrop)
    : picture_(std::move(picture)), radians_(radians), rect_(rect), factor_(factor), backdrop_(backdrop) {}

std::optional<ImageCrop> ImageCrop::inFrame(std::shared_ptr<const Bitmap> picture, double radians,
                                            PixelRect rect, Pixel backdrop) {
    if (!picture || picture->isEmpty()) {
        return std::nullopt;
    }
    const double turn = std::abs(radians) > noTurn ? radians : 0;
    const PixelRect turned = picture->boundsRotatedByRadians(turn);
    if (!meets(rect, turned)) {
        return std::nullopt;
    }
    const double framePixels = static_cast<double>(rect.width) * rect.height;
    const double mostPixels = 4 * std::max(1.0, static_cast<double>(turned.width) * turned.height);
    const double factor = framePixels > mostPixels ? std::sqrt(mostPixels / framePixels) : 1.0;
    return ImageCrop(std::move(picture), turn, rect, factor, backdrop);
}

Bitmap ImageCrop::take() const {
    Bitmap canvas = cut();
    if (backdrop_.alpha == 0) {
        return canvas;
    }
    // Only pixels the picture leaves uncovered or see-through take the backdrop.
    const auto& rgba = canvas.pixels();
    for (int y = 0; y < canvas.height(); ++y) {
        const std::uint8_t* row = rgba.data() + static_cast<std::size_t>(y) * canvas.width() * 4;
        for (int x = 0; x < canvas.width(); ++x) {
            if (row[static_cast<std::size_t>(x) * 4 + 3] != 255) {
                canvas.setPixel(x, y, over(canvas.pixel(x, y), backdrop_));
            }
        }
    }
    return canvas;
}

Bitmap ImageCrop::cut() const {
    const Bitmap turned = radians_ != 0 ? picture_->rotatedByRadians(radians_) : Bitmap();
    const Bitmap& source = radians_ != 0 ? turned : *picture_;
    const auto shrunk = [this](long long length) { return static_cast<int>(std::lround(length * factor_)); };
    Bitmap canvas(shrunk(rect_.width), shrunk(rect_.height), 1);
    if (factor_ >= 1) {
        // The picture drawn at the frame's corner: only the rows the frame shows are copied.
        canvas.copyFrom(source, -rect_.x, -rect_.y);
        return canvas;
    }
    const Bitmap part = source.cropped(rect_);
    const Bitmap drawn = part.resized(std::max(1, shrunk(part.width())), std::max(1, shrunk(part.height())));
    canvas.copyFrom(drawn, shrunk(std::max<long long>(0, -static_cast<long long>(rect_.x))),
                    shrunk(std::max<long long>(0, -static_cast<long long>(rect_.y))));
    return canvas;
}

} // namespace services
