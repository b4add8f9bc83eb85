/*
 * Decodes JPEG bytes into RGBA bitmaps and encodes bitmaps into JPEG in memory with libjpeg. Each
 * call puts its libjpeg structure, error manager and output in one heap object and sets a jump
 * point. libjpeg's fatal error callback jumps back there, where the structure is destroyed and
 * none is returned. Warnings pass, except an early end of data, which the decoder turns into a
 * failure once reading is done.
 */
#include "platform/services/JpegCodec.h"

#include "platform/foundation/Log.h"
#include "platform/services/ImageCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
// After jpeglib.h, which it builds on.
#include <jerror.h>
#include <memory>

namespace services {

namespace {

// libjpeg reports fatal errors through a callback that must not return: it jumps back to the
// codec, which then cleans up. Everything a jump may leave behind lives in one heap object, so no
// automatic variable changes between setjmp and the jump.
struct JpegErrors {
    // Must stay the first member: libjpeg gives the callbacks a pointer to it, which they cast
    // back to the whole JpegErrors.
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    // Filled by format_message just before the jump, so the codec can log why libjpeg gave up.
    char message[JMSG_LENGTH_MAX] = {};
    bool truncated = false;
};

[[noreturn]] void jumpOnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings about odd but readable data are let through; a file that ends early is not, since
// libjpeg would fill the missing rows with grey.
void noteWarning(j_common_ptr info, int level) {
    // Negative levels are warnings; levels of zero and above are trace messages and are ignored.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        reinterpret_cast<JpegErrors*>(info->err)->truncated = true;
    }
}

void useErrors(JpegErrors& errors) {
    // The defaults are filled first and then the two callbacks replaced; the other order would
    // undo the replacement.
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpOnError;
    errors.manager.emit_message = noteWarning;
}

struct Decoding {
    JpegErrors errors;
    jpeg_decompress_struct info{};
    std::vector<std::uint8_t> pixels;
};

struct Encoding {
    JpegErrors errors;
    jpeg_compress_struct info{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    // jpeg_mem_dest allocates the output with malloc, so it is freed here, also after a jump out
    // of encoding.
    ~Encoding() { std::free(buffer); }
};

} // namespace

bool JpegCodec::hasSignature(std::string_view bytes) {
    // The start-of-image marker followed by the first byte of the next marker; fewer than three
    // bytes never match.
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

std::optional<Bitmap> JpegCodec::decode(std::string_view bytes, double scale, long long pixelLimit) {
    auto state = std::make_unique<Decoding>();
    // The error manager is attached before jpeg_create_decompress, which may already report an
    // error.
    state->info.err = &state->errors.manager;
    useErrors(state->errors);
    // Reached again with 1 after any fatal libjpeg error up to the end of reading; jpeg_mem_src
    // reads `bytes` in place, so the view must stay valid for the whole call.
    if (setjmp(state->errors.jump) != 0) {
        foundation::Log::message(std::string("JpegCodec: broken picture: ") + state->errors.message);
        jpeg_destroy_decompress(&state->info);
        return std::nullopt;
    }
    jpeg_create_decompress(&state->info);
    jpeg_mem_src(&state->info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&state->info, TRUE);
    // Judged from the header's dimensions alone, so an oversized picture is refused before any
    // pixel memory is allocated.
    if (!ImageCodec::isAcceptableSize(state->info.image_width, state->info.image_height, pixelLimit)) {
        foundation::Log::message("JpegCodec: picture too large");
        jpeg_destroy_decompress(&state->info);
        return std::nullopt;
    }
    // Four bytes a pixel: a 640 by 480 picture gives rows of 2560 bytes and 1,228,800 bytes in
    // all.
    state->info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&state->info);
    std::size_t rowBytes = static_cast<std::size_t>(state->info.output_width) * 4;
    state->pixels.resize(rowBytes * state->info.output_height);
    while (state->info.output_scanline < state->info.output_height) {
        JSAMPROW row = state->pixels.data() + rowBytes * state->info.output_scanline;
        jpeg_read_scanlines(&state->info, &row, 1);
    }
    jpeg_finish_decompress(&state->info);
    jpeg_destroy_decompress(&state->info);
    // Checked after the whole read, since the truncation warning can come while reading any row.
    if (state->errors.truncated) {
        foundation::Log::message("JpegCodec: picture ends early");
        return std::nullopt;
    }
    return Bitmap::fromPixels(static_cast<int>(state->info.output_width),
                              static_cast<int>(state->info.output_height), std::move(state->pixels), scale);
}

std::optional<std::string> JpegCodec::encode(const Bitmap& bitmap, int quality) {
    if (bitmap.isEmpty()) {
        return std::nullopt;
    }
    auto state = std::make_unique<Encoding>();
    state->info.err = &state->errors.manager;
    useErrors(state->errors);
    if (setjmp(state->errors.jump) != 0) {
        foundation::Log::message(std::string("JpegCodec: cannot encode: ") + state->errors.message);
        jpeg_destroy_compress(&state->info);
        return std::nullopt;
    }
    jpeg_create_compress(&state->info);
    jpeg_mem_dest(&state->info, &state->buffer, &state->size);
    state->info.image_width = static_cast<JDIMENSION>(bitmap.width());
    state->info.image_height = static_cast<JDIMENSION>(bitmap.height());
    state->info.input_components = 4;
    state->info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&state->info);
    // Quality is clamped, so 0 gives 1 and 150 gives 100; TRUE keeps the quantization tables
    // within baseline limits.
    jpeg_set_quality(&state->info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&state->info, TRUE);
    std::size_t rowBytes = static_cast<std::size_t>(bitmap.width()) * 4;
    while (state->info.next_scanline < state->info.image_height) {
        // libjpeg takes rows as writable pointers but only reads them.
        auto row = const_cast<JSAMPROW>(bitmap.pixels().data() + rowBytes * state->info.next_scanline);
        jpeg_write_scanlines(&state->info, &row, 1);
    }
    jpeg_finish_compress(&state->info);
    jpeg_destroy_compress(&state->info);
    // Copies the output before Encoding's destructor frees the buffer.
    return std::string(reinterpret_cast<const char*>(state->buffer), state->size);
}

} // namespace services
