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
    static constexpr long long maximumPixels = 50'000'000;

    static std::optional<ImageFormat> formatOf(std::string_view bytes);
    static bool isAcceptableSize(long long width, long long height);

    static std::optional<Bitmap> decode(std::string_view bytes, double scale = 1.0);
    static std::optional<std::string> encode(const Bitmap& bitmap, ImageFormat format,
                                             int jpegQuality = JpegCodec::defaultQuality);

    static std::optional<Bitmap> readFile(const std::filesystem::path& file, double scale = 1.0);
    // Written whole (temporary file, then rename); false when encoding or writing failed.
    static bool writeFile(const std::filesystem::path& file, const Bitmap& bitmap, ImageFormat format,
                          int jpegQuality = JpegCodec::defaultQuality);
};

} // namespace services
