#pragma once

#include "platform/ui/Color.h"

#include <optional>
#include <string>

// Draws the colour disc of a solid cloth's list icon onto a PNG picture: the ellipse inscribed in
// the picture inset by 5 points, stroked in black one point wide, then filled with the colour over
// the inner half of the stroke. Works on encoded PNG bytes; stateless, any thread.
class ClothIconPainter final {
public:
    // The new PNG's bytes; nothing when `png` is not a PNG picture.
    static std::optional<std::string> drawDisc(const std::string& png, const ui::Color& colour);
};
