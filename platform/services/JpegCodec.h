#pragma once

#include "platform/services/Bitmap.h"
#include "platform/services/ImageFormat.h"

#include <optional>
#include <string>
#include <string_view>

namespace services {

// JPEG files to bitmaps and back, through libjpeg. JPEG keeps no transparency: decoded pixels are
// opaque and encoding drops the alpha channel. Any thread.
class JpegCodec {
  public:
    static constexpr int defaultQuality = 90;

    static bool hasSignature(std::string_view bytes);
    static std::optional<Bitmap> decode(std::string_view bytes, double scale = 1.0,
                                        long long pixelLimit = maximumImagePixels);
    // `quality` runs from 1 to 100.
    static std::optional<std::string> encode(const Bitmap& bitmap, int quality = defaultQuality);
};

} // namespace services
