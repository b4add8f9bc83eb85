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

} // namespace

ImageCrop::ImageCrop(std::shared_ptr<const Bitmap> picture, double radians, PixelRect rect, double factor)
    : picture_(std::move(picture)), radians_(radians), rect_(rect), factor_(factor) {}

std::optional<ImageCrop> ImageCrop::inFrame(std::shared_ptr<const Bitmap> picture, double radians, PixelRect rect) {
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
    return ImageCrop(std::move(picture), turn, rect, factor);
}

Bitmap ImageCrop::take() const {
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
