#pragma once

#include "platform/services/Bitmap.h"
#include "platform/services/Pixel.h"
#include "platform/services/PixelRect.h"

#include <memory>
#include <optional>

namespace services {

// What a crop frame shows of a picture, worked out on the main thread in no time and cut out
// later on any thread: the picture (shared, never copied), its turn, and the frame's rectangle on
// the turned picture. A plain value.
class ImageCrop {
  public:
    // The crop of `rect` on `picture` turned by `radians`, with `backdrop` showing where the
    // picture does not reach or is see-through; nothing when the frame does not meet the turned
    // picture or there is no picture.
    static std::optional<ImageCrop> inFrame(std::shared_ptr<const Bitmap> picture, double radians,
                                            PixelRect rect, Pixel backdrop = {});

    // The frame's shape with the picture in it, laid over the backdrop, at one pixel a point; a
    // frame far larger than the picture is shrunk to at most four times the picture's pixels.
    Bitmap take() const;

  private:
    ImageCrop(std::shared_ptr<const Bitmap> picture, double radians, PixelRect rect, double factor,
              Pixel backdrop);
    Bitmap cut() const;

    std::shared_ptr<const Bitmap> picture_;
    double radians_ = 0;
    PixelRect rect_;
    double factor_ = 1;
    Pixel backdrop_;
};

} // namespace services
