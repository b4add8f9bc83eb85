#include "platform/services/ImageCropperView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/ImageThumbnails.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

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

// Pictures for the cropping frame are shrunk one after the other, away from the screens.
foundation::DispatchQueue& shrinkingQueue() {
    static foundation::DispatchQueue queue(foundation::Bundle::main().identifier() + ".cropperPictures",
                                           foundation::WorkAtExit::Drop);
    return queue;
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
        return {channel(colour.red()), channel(colour.green()), channel(colour.blue()),
                channel(colour.alpha())};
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
    image_ = image ? std::make_shared<const Bitmap>(std::move(*image)) : nullptr;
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
    imageView_->setImage(nullptr);
    imageView_->setCenter(bounds().center());
    imageView_->setTransform(kept);
    showShrunkPicture();
}

// Shown at the size it is drawn; the crop is taken from the bitmap itself. A newer picture or a
// newer image view by the time the shrunk one is ready wins.
void ImageCropperView::showShrunkPicture() {
    if (!image_) {
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    shrinkingQueue().async([weak, picture = image_, shownIn = std::weak_ptr<ui::ImageView>(imageView_),
                            box = baseSize_, scale = ui::Screen::main().scale()] {
        auto shrunk = ImageThumbnails::imageForBitmap(*picture, box, scale);
        foundation::DispatchQueue::main([weak, picture, shownIn, shrunk = std::move(shrunk)] {
            auto self = std::dynamic_pointer_cast<ImageCropperView>(weak.lock());
            auto view = shownIn.lock();
            if (self && view && self->image_ == picture && self->imageView_ == view) {
                view->setImage(shrunk);
            }
        });
    });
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

std::optional<ImageCrop> ImageCropperView::cropInFrame() const {
    if (!image_ || image_->isEmpty() || !imageView_) {
        return std::nullopt;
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
    ui::Rect placed = imageView_->frame();
    // The frame's corner and size on the turned picture, in its pixels. What is saved has the
    // frame's shape, with what shows behind the frame where the picture does not reach it, so it
    // shows as the frame showed it.
    PixelRect rect{pixels(pixelsPerPoint * (-placed.x() / zoom)),
                   pixels(pixelsPerPoint * (-placed.y() / zoom)), pixels(pixelsPerPoint * width),
                   pixels(pixelsPerPoint * height)};
    return ImageCrop::inFrame(image_, rotation, rect, backdropBehind(*this));
}

const std::optional<Bitmap>& ImageCropperView::finishCropping() {
    croppedImage_.reset();
    if (auto crop = cropInFrame()) {
        croppedImage_ = crop->take();
    }
    return croppedImage_;
}

void ImageCropperView::reset() {
    if (imageView_) {
        imageView_->setTransform(ui::Transform::identity());
    }
}

} // namespace services
