#pragma once

#include "platform/services/Bitmap.h"
#include "platform/services/PixelRect.h"

#include <memory>
#include <optional>

namespace services {

// What a crop frame shows of a picture, worked out on the main thread in no time and cut out
// later on any thread: the picture (shared, never copied), its turn, and the frame's rectangle on
// the turned picture. A plain value.
class ImageCrop {
  public:
    // The crop of `rect` on `picture` turned by `radians`; nothing when the frame does not meet the
    // turned picture or there is no picture.
    static std::optional<ImageCrop> inFrame(std::shared_ptr<const Bitmap> picture, double radians, PixelRect rect);

    // The frame's shape with the picture in it and clear pixels where the picture does not reach,
    // at one pixel a point; a frame far larger than the picture is shrunk to at most four times the
    // picture's pixels.
    Bitmap take() const;

  private:
    ImageCrop(std::shared_ptr<const Bitmap> picture, double radians, PixelRect rect, double factor);

    std::shared_ptr<const Bitmap> picture_;
    double radians_ = 0;
    PixelRect rect_;
    double factor_ = 1;
};

} // namespace services
