#pragma once

#include <cstdint>

namespace services {

// One RGBA pixel, 8 bits a channel, colour not premultiplied by alpha. A plain value.
struct Pixel {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    bool operator==(const Pixel&) const = default;
};

} // namespace services
