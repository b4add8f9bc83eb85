/*
 * Sends picture bytes to the PNG or JPEG codec by the signature at their start, and wraps file
 * reads and writes around that. decode hands anything that is not JPEG to the PNG decoder, so
 * decodeUntrusted checks the format first and caps pixels at the untrusted limit. readFile and
 * writeFile add FileManager around decode and encode.
 */
#include "platform/services/ImageCodec.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/services/PngCodec.h"

#include <algorithm>

namespace services {

std::optional<ImageFormat> ImageCodec::formatOf(std::string_view bytes) {
    if (PngCodec::hasSignature(bytes)) {
        return ImageFormat::PNG;
    }
    if (JpegCodec::hasSignature(bytes)) {
        return ImageFormat::JPEG;
    }
    return std::nullopt;
}

// The product is taken in 64 bits, and each side is at most 16384 here, so it cannot overflow. A
// caller's pixelLimit can lower the cap but never raise it past maximumPixels: 16384 by 16384 is
// 268,435,456 pixels and is refused even though each side is allowed.
bool ImageCodec::isAcceptableSize(long long width, long long height, long long pixelLimit) {
    return width > 0 && height > 0 && width <= maximumDimension && height <= maximumDimension &&
           width * height <= std::min(pixelLimit, maximumPixels);
}

std::optional<Bitmap> ImageCodec::decode(std::string_view bytes, double scale, long long pixelLimit) {
    if (JpegCodec::hasSignature(bytes)) {
        return JpegCodec::decode(bytes, scale, pixelLimit);
    }
    // Everything else goes to the PNG decoder, which refuses what it cannot read.
    return PngCodec::decode(bytes, scale, pixelLimit);
}

std::optional<Bitmap> ImageCodec::decodeUntrusted(std::string_view bytes) {
    // Needed because decode would pass unknown bytes on to the PNG decoder.
    if (!formatOf(bytes)) {
        foundation::Log::message("ImageCodec: not a PNG or JPEG picture");
        return std::nullopt;
    }
    return decode(bytes, 1.0, maximumUntrustedImagePixels);
}

std::optional<std::string> ImageCodec::encode(const Bitmap& bitmap, ImageFormat format, int jpegQuality) {
    return format == ImageFormat::JPEG ? JpegCodec::encode(bitmap, jpegQuality) : PngCodec::encode(bitmap);
}

std::optional<Bitmap> ImageCodec::readFile(const std::filesystem::path& file, double scale) {
    auto bytes = foundation::FileManager::readFile(file);
    if (!bytes) {
        foundation::Log::message("ImageCodec: cannot read " + file.filename().string());
        return std::nullopt;
    }
    // A file read here is held to maximumPixels, not the untrusted limit.
    return decode(*bytes, scale);
}

bool ImageCodec::writeFile(const std::filesystem::path& file, const Bitmap& bitmap, ImageFormat format,
                           int jpegQuality) {
    auto bytes = encode(bitmap, format, jpegQuality);
    // Nothing is written when encoding fails.
    return bytes && foundation::FileManager::writeFileAtomically(file, *bytes);
}

} // namespace services
