#pragma once

#include "platform/services/Bitmap.h"

namespace ui {
class View;
}

namespace services {

// Renders a view tree into a bitmap of the view's bounds at one pixel per point: background
// colours (patterns tiled), pictures of image views and buttons by their content mode, turned and
// faded as the tree turns and fades them, hidden views left out, clipped to the view, and the text
// of labels and button titles in the lines, places and colours the device page draws them. Main
// thread only (it reads the tree).
class ViewSnapshot {
  public:
    static Bitmap render(const ui::View& view);
};

} // namespace services
