/*
 * Draws text as round-capped polylines on a grid of 8 by 12 units per glyph. glyph gives a
 * character's strokes, and drawCentred parses them into points through a Pen whose unit makes 12
 * grid units equal the requested height. textWidth sums the same advances and gaps, so centring
 * and fittingHeight agree with what is drawn.
 */
#include "tools/deckart/StrokeFont.h"

#include "tools/deckart/Pen.h"

#include <array>
#include <cctype>
#include <string>

namespace {
constexpr float glyphWidth = 8.0f;
constexpr float glyphHeight = 12.0f;
// Space between neighbouring characters, in grid units; it follows every character but the last.
constexpr float gap = 3.5f;
constexpr float spaceWidth = 6.0f;

// Strokes as pairs of grid digits (x 0-8, y 0-c in hex), strokes separated by '|'.
std::string_view glyph(char c) {
    // Only capitals, digits and a few marks have strokes. drawCentred upper-cases each character
    // before the lookup.
    switch (c) {
    case 'A':
        return "0c 02 20 60 82 8c|07 87";
    case 'B':
        return "0c 00 60 82 84 66 06|66 88 8a 6c 0c";
    case 'C':
        return "82 60 20 02 0a 2c 6c 8a";
    case 'D':
        return "00 50 83 89 5c 0c 00";
    case 'E':
        return "80 00 0c 8c|06 66";
    case 'F':
        return "80 00 0c|06 66";
    case 'G':
        return "82 60 20 02 0a 2c 6c 8a 87 47";
    case 'H':
        return "00 0c|80 8c|06 86";
    case 'I':
        return "20 60|40 4c|2c 6c";
    case 'J':
        return "20 80|60 6a 4c 2c 0a";
    case 'K':
        return "00 0c|80 06 8c";
    case 'L':
        return "00 0c 8c";
    case 'M':
        return "0c 00 46 80 8c";
    case 'N':
        return "0c 00 8c 80";
    case 'O':
        return "20 60 82 8a 6c 2c 0a 02 20";
    case 'P':
        return "0c 00 60 82 84 66 06";
    case 'Q':
        return "20 60 82 8a 6c 2c 0a 02 20|59 8c";
    case 'R':
        return "0c 00 60 82 84 66 06|46 8c";
    case 'S':
        return "82 60 20 02 04 26 66 88 8a 6c 2c 0a";
    case 'T':
        return "00 80|40 4c";
    case 'U':
        return "00 0a 2c 6c 8a 80";
    case 'V':
        return "00 4c 80";
    case 'W':
        return "00 2c 46 6c 80";
    case 'X':
        return "00 8c|80 0c";
    case 'Y':
        return "00 46 80|46 4c";
    case 'Z':
        return "00 80 0c 8c";
    case '0':
        return "20 60 82 8a 6c 2c 0a 02 20";
    case '1':
        return "22 40 4c|2c 6c";
    case '2':
        return "02 20 60 82 84 0c 8c";
    case '3':
        return "02 20 60 82 84 66 36|66 88 8a 6c 2c 0a";
    case '4':
        return "60 08 88|60 6c";
    case '5':
        return "80 00 05 65 87 8a 6c 2c 0a";
    case '6':
        return "72 60 20 02 0a 2c 6c 8a 88 66 06";
    case '7':
        return "00 80 3c";
    case '8':
        return "20 60 82 84 66 26 04 02 20|26 08 0a 2c 6c 8a 88 66";
    case '9':
        return "86 26 04 02 20 60 82 8a 6c 2c 0a";
    case '-':
        return "26 66";
    case '.':
        return "4c 4c";
    case ',':
        return "4b 3d";
    case '\'':
        return "40 42";
    case '?':
        return "02 20 60 82 84 47 48|4c 4c";
    default:
        // Any other character, a space included, gets no strokes and draws nothing, but still
        // takes its advance.
        return "";
    }
}

float digit(char c) {
    // Reads one hex coordinate: '0' to '9' give 0 to 9 and 'a' to 'f' give 10 to 15, so 'c' is 12,
    // the glyph's bottom row.
    return static_cast<float>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
}

float advance(char c) {
    // A space is narrower than a glyph. Every other character, with or without strokes, takes the
    // full glyph width.
    return c == ' ' ? spaceWidth : glyphWidth;
}

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
} // namespace

float StrokeFont::textWidth(std::string_view text) {
    float width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // For example, "AB" measures 8 + 3.5 + 8 = 19.5 units.
        width += advance(text[i]) + (i + 1 < text.size() ? gap : 0);
    }
    return width;
}

float StrokeFont::fittingHeight(std::string_view text, float maxWidth, float maxHeight) {
    const float width = textWidth(text);
    // Pixel width grows in step with height, so the result is the height at which the text just
    // fills maxWidth. For example, "AB" in 195 pixels gives 195 / 19.5 × 12 = 120, capped at
    // maxHeight. Empty text has no width and takes maxHeight.
    return width <= 0 ? maxHeight : std::min(maxHeight, maxWidth / width * glyphHeight);
}

void StrokeFont::drawCentred(Canvas& canvas, std::string_view text, Point centre, float height, float stroke,
                             Colour colour) {
    const float unit = height / glyphHeight;
    // The origin is the text's top-left corner: half the text's pixel width left of centre and
    // half the height above it.
    Pen pen(canvas, {centre.x - textWidth(text) * unit / 2, centre.y - height / 2}, unit);
    float x = 0;
    for (char c : text) {
        const std::string_view strokes = glyph(upper(c));
        std::vector<Point> line;
        // Running one step past the end flushes the last stroke, and each '|' flushes the stroke
        // before it. polyline ignores an empty list, so a character without strokes draws nothing.
        for (std::size_t i = 0; i <= strokes.size(); ++i) {
            if (i == strokes.size() || strokes[i] == '|') {
                // The width is divided by unit because the pen scales it back up, which keeps
                // stroke in pixels.
                pen.polyline(line, stroke / unit, colour);
                line.clear();
            } else if (strokes[i] != ' ' && i + 1 < strokes.size()) {
                // Each pair of characters is one point, with x shifted by the character's start. A
                // lone character left at the very end is skipped.
                line.push_back({x + digit(strokes[i]), digit(strokes[i + 1])});
                ++i;
            }
        }
        // The same advance and gap that textWidth sums, so the drawn text matches the measured
        // width.
        x += advance(c) + gap;
    }
}
