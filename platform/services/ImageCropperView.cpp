#include "platform/services/ImageCropperView.h"

#include "platform/services/ImageCodec.h"
#include "platform/services/ImageThumbnails.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

namespace services {

namespace {

// A whole-number part that is odd goes up to the next whole number; an even one stays as it is.
double evenedUp(double length) {
    double whole = std::floor(length);
    return std::fmod(whole, 2.0) != 0 ? whole + 1 : length;
}

// Pixels as the crop takes them, kept within int by a wide margin whatever the zoom.
int pixels(double value) {
    return static_cast<int>(std::clamp(std::trunc(value), -1e9, 1e9));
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

// What `rect` covers of `picture`, at the rect's shape and shrunk by `factor` (at most 1), laid over
// `backdrop` where the rect lies beyond the picture or the picture is clear; empty when they do
// not meet. It is saved at one pixel a point, whatever the picture's scale.
Bitmap framed(const Bitmap& picture, PixelRect rect, double factor, Pixel backdrop) {
    const auto shrunk = [factor](long long length) { return static_cast<int>(std::lround(length * factor)); };
    const Bitmap part = picture.cropped(rect);
    if (part.isEmpty()) {
        return part;
    }
    Bitmap canvas(shrunk(rect.width), shrunk(rect.height), 1);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            canvas.setPixel(x, y, backdrop);
        }
    }
    const Bitmap drawn =
        factor < 1 ? part.resized(std::max(1, shrunk(part.width())), std::max(1, shrunk(part.height()))) : part;
    const int left = shrunk(std::max<long long>(0, -static_cast<long long>(rect.x)));
    const int top = shrunk(std::max<long long>(0, -static_cast<long long>(rect.y)));
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            canvas.setPixel(left + x, top + y, over(drawn.pixel(x, y), backdrop));
        }
    }
    return canvas;
}

// The colour that shows through the frame where the picture does not cover it: the first
// background behind the frame that is not clear; clear when there is none or it is a pattern.
Pixel backdropBehind(const ui::View& frame) {
    for (auto view = frame.superview(); view; view = view->superview()) {
        const ui::Color& colour = view->backgroundColor();
        if (colour.isClear()) {
            continue;
        }
        if (colour.patternImage()) {
            return {};
        }
        const auto channel = [](double value) {
            return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
        };
        return {channel(colour.red()), channel(colour.green()), channel(colour.blue()), channel(colour.alpha())};
    }
    return {};
}

} // namespace

ImageCropperView::ImageCropperView(ui::Rect frame) : View(frame) {}

std::shared_ptr<ui::Image> ImageCropperView::imageFromBitmap(const Bitmap& bitmap) {
    auto bytes = ImageCodec::encode(bitmap, ImageFormat::PNG);
    return bytes ? ui::Image::fromData(std::move(*bytes), bitmap.scale()) : nullptr;
}

void ImageCropperView::setup() {
    layer().masksToBounds = true;
    setBackgroundColor(ui::Color::clearColor());
    if (imageView_) {
        imageView_->removeFromSuperview();
    }
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, bounds().width(), bounds().height()});
    imageView_->setName("cropperImage");
    imageView_->setUserInteractionEnabled(true);
    addSubview(imageView_);
    std::weak_ptr<View> weak = weak_from_this();
    const auto handler = [weak](void (ImageCropperView::*action)(ui::GestureRecognizer&)) {
        return [weak, action](ui::GestureRecognizer& recognizer) {
            if (auto self = std::dynamic_pointer_cast<ImageCropperView>(weak.lock())) {
                ((*self).*action)(recognizer);
            }
        };
    };
    imageView_->addGestureRecognizer(
        ui::GestureRecognizer::make(ui::GestureKind::Rotation, handler(&ImageCropperView::rotateImage)));
    imageView_->addGestureRecognizer(
        ui::GestureRecognizer::make(ui::GestureKind::Pinch, handler(&ImageCropperView::scaleImage)));
    imageView_->addGestureRecognizer(
        ui::GestureRecognizer::make(ui::GestureKind::Pan, handler(&ImageCropperView::moveImage)));
}

void ImageCropperView::setImage(std::optional<Bitmap> image) {
    image_ = std::move(image);
    if (!imageView_) {
        return;
    }
    double width = image_ ? image_->pointWidth() : 0;
    double height = image_ ? image_->pointHeight() : 0;
    double factor = width > 0 ? bounds().width() / width : 1;
    ui::Transform kept = imageView_->transform();
    imageView_->setTransform(ui::Transform::identity());
    baseSize_ = {factor * width, factor * height};
    imageView_->setFrame({0, 0, baseSize_.width, baseSize_.height});
    // Shown at the size it is drawn; the crop is taken from the bitmap itself.
    imageView_->setImage(image_ ? ImageThumbnails::imageForBitmap(*image_, baseSize_) : nullptr);
    imageView_->setCenter(bounds().center());
    imageView_->setTransform(kept);
}

void ImageCropperView::moveImage(ui::GestureRecognizer& recognizer) {
    if (!imageView_) {
        return;
    }
    if (recognizer.state() == ui::GestureState::Began) {
        lastTranslation_ = {0, 0};
    }
    ui::Point translation = recognizer.translation();
    imageView_->setTransform(imageView_->transform().concatenating(
        ui::Transform::translation(translation.x - lastTranslation_.x, translation.y - lastTranslation_.y)));
    lastTranslation_ = translation;
}

void ImageCropperView::scaleImage(ui::GestureRecognizer& recognizer) {
    if (!imageView_) {
        return;
    }
    if (recognizer.state() == ui::GestureState::Began) {
        lastScale_ = 1;
        return;
    }
    double factor = lastScale_ != 0 ? recognizer.scale() / lastScale_ : 1;
    if (factor > 0 && std::isfinite(factor)) {
        imageView_->setTransform(imageView_->transform().scaledBy(factor, factor));
    }
    lastScale_ = recognizer.scale();
}

void ImageCropperView::rotateImage(ui::GestureRecognizer& recognizer) {
    if (!imageView_) {
        return;
    }
    if (recognizer.state() == ui::GestureState::Ended) {
        lastRotation_ = 0;
        return;
    }
    imageView_->setTransform(imageView_->transform().rotatedBy(recognizer.rotation() - lastRotation_));
    lastRotation_ = recognizer.rotation();
}

const std::optional<Bitmap>& ImageCropperView::finishCropping() {
    croppedImage_.reset();
    if (!image_ || image_->isEmpty() || !imageView_) {
        return croppedImage_;
    }
    const ui::Transform& transform = imageView_->transform();
    double zoom = std::hypot(transform.a, transform.b);
    if (zoom == 0) {
        zoom = 1;
    }
    double rotation = std::atan2(transform.b, transform.a);
    double pixelsPerPoint = baseSize_.width != 0 ? image_->width() / baseSize_.width : 1;
    double width = evenedUp(bounds().width() / zoom);
    double height = evenedUp(bounds().height() / zoom);
    // An unturned picture is cut straight from the bitmap, with no copy of it.
    std::optional<Bitmap> turned;
    if (std::abs(rotation) > 1e-9) {
        turned = image_->rotatedByRadians(rotation);
    }
    const Bitmap& source = turned ? *turned : *image_;
    ui::Rect placed = imageView_->frame();
    // The frame's corner and size on the turned picture, in its pixels. What is saved has the
    // frame's shape, with what shows behind the frame where the picture does not reach it, so it
    // shows as the frame showed it; a picture zoomed far out is saved with at most four times the
    // pixels it has itself.
    PixelRect rect{pixels(pixelsPerPoint * (-placed.x() / zoom)),
                   pixels(pixelsPerPoint * (-placed.y() / zoom)), pixels(pixelsPerPoint * width),
                   pixels(pixelsPerPoint * height)};
    const double framePixels = static_cast<double>(rect.width) * rect.height;
    const double mostPixels = 4 * std::max(1.0, static_cast<double>(source.width()) * source.height());
    Bitmap cropped = framed(source, rect, framePixels > mostPixels ? std::sqrt(mostPixels / framePixels) : 1.0,
                            backdropBehind(*this));
    if (!cropped.isEmpty()) {
        croppedImage_ = std::move(cropped);
    }
    return croppedImage_;
}

void ImageCropperView::reset() {
    if (imageView_) {
        imageView_->setTransform(ui::Transform::identity());
    }
}

} // namespace services
