#include "platform/services/PngCodec.h"

#include "platform/foundation/Log.h"
#include "platform/services/ImageCodec.h"

#include <memory>
#include <png.h>

namespace services {

namespace {

// Frees what libpng's simplified interface holds, however decoding ends.
class PngImage {
  public:
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image image{};
};

std::optional<Bitmap> failed(const char* what, const png_image& image) {
    foundation::Log::message(foundation::Log::format("PngCodec: %s: %s", what, image.message));
    return std::nullopt;
}

} // namespace

bool PngCodec::hasSignature(std::string_view bytes) {
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

std::optional<Bitmap> PngCodec::decode(std::string_view bytes, double scale, long long pixelLimit) {
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size())) {
        return failed("unreadable picture", png.image);
    }
    if (!ImageCodec::isAcceptableSize(png.image.width, png.image.height, pixelLimit)) {
        foundation::Log::message("PngCodec: picture too large");
        return std::nullopt;
    }
    png.image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png.image));
    if (!png_image_finish_read(&png.image, nullptr, pixels.data(), 0, nullptr)) {
        return failed("broken picture", png.image);
    }
    return Bitmap::fromPixels(static_cast<int>(png.image.width), static_cast<int>(png.image.height),
                              std::move(pixels), scale);
}

std::optional<std::string> PngCodec::encode(const Bitmap& bitmap) {
    if (bitmap.isEmpty()) {
        return std::nullopt;
    }
    PngImage png;
    png.image.width = static_cast<png_uint_32>(bitmap.width());
    png.image.height = static_cast<png_uint_32>(bitmap.height());
    png.image.format = PNG_FORMAT_RGBA;
    // One pass into a buffer of the most the encoding can take: a call that only measured compressed
    // the whole picture once more. The buffer is left uninitialised, so only the pages the encoding
    // writes are touched.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png.image);
    const std::unique_ptr<char[]> buffer(new char[size]);
    if (!png_image_write_to_memory(&png.image, buffer.get(), &size, 0, bitmap.pixels().data(), 0, nullptr)) {
        failed("cannot encode", png.image);
        return std::nullopt;
    }
    return std::string(buffer.get(), size);
}

} // namespace services
