#pragma once

#include "platform/services/Bitmap.h"
#include "platform/services/ImageFormat.h"

#include <optional>
#include <string>
#include <string_view>

namespace services {

// PNG files to bitmaps and back, through libpng. Any thread.
class PngCodec {
  public:
    static bool hasSignature(std::string_view bytes);
    static std::optional<Bitmap> decode(std::string_view bytes, double scale = 1.0,
                                        long long pixelLimit = maximumImagePixels);
    static std::optional<std::string> encode(const Bitmap& bitmap);
};

} // namespace services
