#pragma once

#include "platform/ui/Color.h"

#include <optional>
#include <string>

// Draws the colour disc of a solid cloth's list icon onto a picture: the ellipse inscribed in the
// picture inset by 5 points, stroked in black one point wide, then filled with the colour over the
// inner half of the stroke. Works on encoded picture bytes through the image tools; stateless, any
// thread.
class ClothIconPainter final {
  public:
    // The new picture's PNG bytes; nothing when `picture` is not a picture the image tools read.
    static std::optional<std::string> drawDisc(const std::string& picture, const ui::Color& colour);
};
