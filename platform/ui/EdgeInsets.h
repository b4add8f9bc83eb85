#pragma once

namespace ui {

// Space kept free inside each edge of a rectangle, in points. Plain value, any thread.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

} // namespace ui
