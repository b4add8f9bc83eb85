#pragma once

#include "platform/services/Bitmap.h"
#include "platform/services/ImageCrop.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace ui {
class GestureRecognizer;
class Image;
class ImageView;
} // namespace ui

namespace services {

// A frame in which the user places a picture by dragging, pinching and turning it, and which then
// cuts out exactly what the frame shows, at the picture's own resolution. The picture's pan, zoom
// and rotation live in its image view's transform. A large picture is shrunk for the screen and
// cut out away from the main thread, so neither holds up a tap. Main thread only.
class ImageCropperView : public ui::View {
  public:
    explicit ImageCropperView(ui::Rect frame = {});

    // Makes the picture's image view with its pan, pinch and rotation recognisers; a view made
    // before is taken away, so no earlier picture shows around a new one.
    void setup();
    // Shows `image` fitted to the frame's width and centred; the transform is left as it is. The
    // picture is placed at once and drawn once it has been shrunk to the frame off the main thread.
    void setImage(std::optional<Bitmap> image);
    const std::shared_ptr<const Bitmap>& image() const { return image_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

    // What the frame shows, the background behind the frame included where the picture leaves it
    // uncovered, to be cut out on any thread; nothing when the picture has been moved off the frame
    // or there is no picture.
    std::optional<ImageCrop> cropInFrame() const;
    // Cuts out what the frame shows here and now; nothing (and `croppedImage` empty) when
    // cropInFrame() finds nothing.
    const std::optional<Bitmap>& finishCropping();
    const std::optional<Bitmap>& croppedImage() const { return croppedImage_; }
    // Puts the picture back to its unzoomed, unturned, centred place.
    void reset();

    void moveImage(ui::GestureRecognizer& recognizer);
    void scaleImage(ui::GestureRecognizer& recognizer);
    void rotateImage(ui::GestureRecognizer& recognizer);

    // A bitmap as a picture the device page can show.
    static std::shared_ptr<ui::Image> imageFromBitmap(const Bitmap& bitmap);

  private:
    void showShrunkPicture();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<const Bitmap> image_;
    std::optional<Bitmap> croppedImage_;
    ui::Size baseSize_;
    // What each gesture had reached at its last report, so each report applies only the change.
    ui::Point lastTranslation_;
    double lastScale_ = 1;
    double lastRotation_ = 0;
};

} // namespace services
