#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

namespace ui {

// The drawing properties of a view's backing layer (corners, border, shadow). Plain value.
struct Layer {
    double cornerRadius = 0;
    bool masksToBounds = false;
    double borderWidth = 0;
    Color borderColor = Color::blackColor();
    Color shadowColor = Color::blackColor();
    Size shadowOffset{0, -3};
    double shadowOpacity = 0;
    double shadowRadius = 3;
};

} // namespace ui
