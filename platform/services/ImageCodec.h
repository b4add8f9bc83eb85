#pragma once

#include "platform/services/Bitmap.h"
#include "platform/services/ImageFormat.h"
#include "platform/services/JpegCodec.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// Reads and writes picture files in the formats the app uses, telling them apart by their first
// bytes. Pictures come from outside (packages, downloads), so sizes past the limits below are
// refused before any pixel memory is taken. Any thread.
class ImageCodec {
  public:
    static constexpr int maximumDimension = 16384;
    static constexpr long long maximumPixels = maximumImagePixels;

    static std::optional<ImageFormat> formatOf(std::string_view bytes);
    static bool isAcceptableSize(long long width, long long height, long long pixelLimit = maximumPixels);

    static std::optional<Bitmap> decode(std::string_view bytes, double scale = 1.0,
                                        long long pixelLimit = maximumPixels);
    // A picture from the user or another app: PNG or JPEG only, held to the untrusted pixel limit;
    // nothing (and logged) for anything else.
    static std::optional<Bitmap> decodeUntrusted(std::string_view bytes);
    static std::optional<std::string> encode(const Bitmap& bitmap, ImageFormat format,
                                             int jpegQuality = JpegCodec::defaultQuality);

    static std::optional<Bitmap> readFile(const std::filesystem::path& file, double scale = 1.0);
    // Written whole (temporary file, then rename); false when encoding or writing failed.
    static bool writeFile(const std::filesystem::path& file, const Bitmap& bitmap, ImageFormat format,
                          int jpegQuality = JpegCodec::defaultQuality);
};

} // namespace services
