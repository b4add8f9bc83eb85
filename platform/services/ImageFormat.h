#pragma once

namespace services {

enum class ImageFormat { PNG, JPEG };

// Pictures with more pixels than this are refused before any pixel memory is taken.
inline constexpr long long maximumImagePixels = 50'000'000;
// What a picture the user hands in (an upload, a file of the photo library) may hold: a 16
// megapixel photo, 64 MB once decoded.
inline constexpr long long maximumUntrustedImagePixels = 4096LL * 4096;

} // namespace services
