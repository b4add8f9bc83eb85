#pragma once

#include <string>
#include <vector>

namespace spreadlayout {

// Estimates how wide a line of the system font is, so that position labels and numerology titles
// are sized before any device draws them. The estimate errs on the wide side: a label that fits
// here fits on the device. Pure functions; any thread.
class TextMeasure final {
  public:
    // Width in points of text set in the regular system font of the given size.
    static double width(const std::string& text, int fontSize);
    // Lines needed when the text is word-wrapped into the given width; 0 when one word alone is
    // wider than the width (the label could only be cut).
    static int lines(const std::string& text, int fontSize, double maxWidth);
    // Height of one line of the given font size, in whole points.
    static int lineHeight(int fontSize);
};

} // namespace spreadlayout
