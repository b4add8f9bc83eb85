#pragma once

#include "tools/deckart/Canvas.h"

#include <string_view>

// The deck's lettering: a monoline capital alphabet of our own, drawn as round-capped strokes on an
// 8 x 12 grid with chamfered corners. Lower-case letters are drawn as capitals. Stateless.
class StrokeFont final {
  public:
    // Width in grid units of a line of text (advance of each glyph, no trailing gap).
    static float textWidth(std::string_view text);
    // Draws `text` centred on `centre`; `height` is the cap height in pixels.
    static void drawCentred(Canvas& canvas, std::string_view text, Point centre, float height, float stroke,
                            Colour colour);
    // The largest cap height (at most `maxHeight`) at which `text` fits in `maxWidth` pixels.
    static float fittingHeight(std::string_view text, float maxWidth, float maxHeight);
};
