#pragma once

namespace services {

// A rectangle of whole pixels: origin at the top left, x to the right, y downwards.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

} // namespace services
