/*
 * Paints the built-in deck's pictures onto Canvas objects, and writeAll stores each one as a PNG
 * under its file name. Faces, the cover and backs are built in the same order: a fill, a gradient
 * background, an optional lattice and vignette, the frame, a central motif, then text. clipCorners
 * comes last, so the transparent corners cut through everything painted before. Coordinates are
 * pixels of a cardWidth by cardHeight card, except for the cloth tile and the small placeholders,
 * which set their own sizes.
 */
#include "tools/deckart/DeckArtist.h"

#include "tools/deckart/ArtPalette.h"
#include "tools/deckart/MajorEmblems.h"
#include "tools/deckart/StrokeFont.h"
#include "tools/deckart/SuitEmblems.h"

#include <functional>
#include <utility>

namespace {
using P = ArtPalette;
constexpr float W = DeckArtist::cardWidth;
constexpr float H = DeckArtist::cardHeight;

void roundedFrame(Canvas& canvas, float inset, float radius, float width, Colour colour) {
    const Point c{canvas.width() / 2.0f, canvas.height() / 2.0f};
    const float hw = canvas.width() / 2.0f - inset, hh = canvas.height() / 2.0f - inset;
    const auto edge = [&](Point p) {
        return std::abs(distance::roundedBox(p, c, hw, hh, radius)) - width / 2;
    };
    // Only the band along the outline can be touched: paint its four strips.
    const float band = inset + radius + width, wide = canvas.width(), high = canvas.height();
    canvas.fill(0, 0, wide, band, edge, colour);
    canvas.fill(0, high - band, wide, high, edge, colour);
    canvas.fill(0, band, band, high - band, edge, colour);
    canvas.fill(wide - band, band, wide, high - band, edge, colour);
}

void cornerStars(Canvas& canvas, float inset, float size, Colour colour) {
    Pen pen(canvas, {0, 0}, 1);
    const float w = canvas.width(), h = canvas.height();
    for (const Point& c : {Point{inset, inset}, Point{w - inset, inset}, Point{inset, h - inset},
                           Point{w - inset, h - inset}}) {
        pen.polygon(Pen::star(c, size, size * 0.3f, 4), colour);
    }
}

// A pattern of small diamonds and dots, symmetric under a half turn so a back reads the same both ways.
void lattice(Canvas& canvas, float step, Colour colour) {
    Pen pen(canvas, {0, 0}, 1);
    // Example with step 37: diamonds sit at 18.5, 55.5 and so on, and dots sit half a step further
    // along both axes, at 37, 74 and so on.
    for (float y = step / 2; y < canvas.height(); y += step) {
        for (float x = step / 2; x < canvas.width(); x += step) {
            pen.polygon(Pen::regular({x, y}, step * 0.16f, 4), colour);
            pen.disc({x + step / 2, y + step / 2}, step * 0.05f, colour);
        }
    }
}

void sunAndMoon(const Pen& pen) {
    Pen local = pen;
    // Directions closer to horizontal than vertical (x squared above 0.5) get the longer rays.
    // Each ray starts at 0.62, just outside the disc of radius 0.55.
    for (const Point& d : Pen::regular({0, 0}, 1, 32, 0)) {
        const float reach = d.x * d.x > 0.5f ? 0.95f : 0.85f;
        local.line({d.x * 0.62f, d.y * 0.62f}, {d.x * reach, d.y * reach}, 0.025f, P::paleGold());
    }
    // The paint order makes the moon: the gold disc first, then a night-coloured crescent over it,
    // then the rim ring and a star on top.
    local.disc({0, 0}, 0.55f, P::gold());
    local.crescent({0, 0}, 0.5f, {0.2f, -0.08f}, 0.44f, P::night());
    local.ring({0, 0}, 0.55f, 0.03f, P::paleGold());
    local.polygon(Pen::star({0.14f, -0.05f}, 0.16f, 0.05f, 8), P::ivory());
}
} // namespace

void DeckArtist::frame(Canvas& canvas, Colour line) {
    // An outer heavy line, then an inner thinner line at 70% opacity, then corner stars at the
    // inner line's inset of 20.
    roundedFrame(canvas, 12, 18, 3.2f, line);
    roundedFrame(canvas, 20, 12, 1.2f, line.withAlpha(0.7f));
    cornerStars(canvas, 20, 9, line);
}

void DeckArtist::titleBand(Canvas& canvas, const std::string& title) {
    // The band runs from 92 to 34 pixels above the bottom edge. The text height comes from
    // fittingHeight for a width of W - 80, and the stroke is 13% of that height but never under
    // 1.6 pixels.
    const float top = H - 92, bottom = H - 34;
    Pen pen(canvas, {0, 0}, 1);
    pen.box({W / 2, (top + bottom) / 2}, W / 2 - 28, (bottom - top) / 2, 6, P::night().withAlpha(0.85f));
    pen.line({34, top}, {W - 34, top}, 1.6f, P::gold());
    pen.line({34, bottom}, {W - 34, bottom}, 1.6f, P::gold());
    pen.polygon(Pen::regular({W / 2, top}, 6, 4), P::gold());
    pen.polygon(Pen::regular({W / 2, bottom}, 6, 4), P::gold());
    const float height = StrokeFont::fittingHeight(title, W - 80, 21);
    StrokeFont::drawCentred(canvas, title, {W / 2, (top + bottom) / 2}, height,
                            std::max(1.6f, height * 0.13f), P::ivory());
}

Canvas DeckArtist::cardFace(const CatalogueCard& card) {
    Canvas canvas(cardWidth, cardHeight, P::night());
    canvas.verticalGradient(0, 0, cardWidth, cardHeight, P::suiteTop(card.suite), P::suiteBottom(card.suite));
    canvas.vignette(P::night(), 0.6f);
    frame(canvas, P::gold());
    const Point centre{W / 2, 290};
    // Major arcana get a faint halo, their emblem and a numeral at the top, counted from 0 by
    // suiteID - 1. Minor cards get their suit's face for the position and a pip at the top.
    if (card.suite == 5) {
        Pen halo(canvas, centre, 1);
        halo.disc({0, 0}, 162, P::paleGold().withAlpha(0.06f));
        halo.ring({0, 0}, 162, 1.2f, P::gold().withAlpha(0.6f));
        MajorEmblems::draw(Pen(canvas, centre, 142), card.suiteID);
        StrokeFont::drawCentred(canvas, CardCatalogue::romanNumeral(card.suiteID - 1), {W / 2, 56}, 22, 2.8f,
                                P::paleGold());
    } else {
        SuitEmblems::face(Pen(canvas, {W / 2, 292}, 178), card.suite, card.suiteID);
        SuitEmblems::pip(Pen(canvas, {W / 2, 56}, 1), card.suite, {0, 0}, 22);
    }
    titleBand(canvas, card.name);
    canvas.clipCorners(16);
    return canvas;
}

Canvas DeckArtist::cover() {
    Canvas canvas(cardWidth, cardHeight, P::night());
    canvas.verticalGradient(0, 0, cardWidth, cardHeight, Colour::rgb(40, 30, 88), P::night());
    lattice(canvas, 37, P::gold().withAlpha(0.12f));
    canvas.vignette(P::night(), 0.7f);
    frame(canvas, P::gold());
    sunAndMoon(Pen(canvas, {W / 2, 250}, 130));
    StrokeFont::drawCentred(canvas, "ORVELLAN", {W / 2, 455}, 34, 4.2f, P::paleGold());
    StrokeFont::drawCentred(canvas, "TAROT", {W / 2, 510}, 24, 3.2f, P::ivory());
    canvas.clipCorners(16);
    return canvas;
}

Canvas DeckArtist::back(const std::string& style) {
    // Any style other than "crimson" and "verso" is drawn as the midnight back.
    const bool crimson = style == "crimson", verso = style == "verso";
    const Colour top = crimson ? Colour::rgb(120, 24, 40)
                       : verso ? Colour::rgb(70, 84, 110)
                               : Colour::rgb(28, 36, 84);
    const Colour line = verso ? P::steel() : P::gold();
    Canvas canvas(cardWidth, cardHeight, P::night());
    // The two halves mirror each other, darkening toward the middle and lightening back. Together
    // with the lattice and the stars 70 pixels from each end, this makes the background read the
    // same either way up.
    canvas.verticalGradient(0, 0, cardWidth, cardHeight / 2, top, Colour::mix(top, P::night(), 0.45f));
    canvas.verticalGradient(0, cardHeight / 2, cardWidth, cardHeight, Colour::mix(top, P::night(), 0.45f),
                            top);
    lattice(canvas, crimson ? 30 : 41, line.withAlpha(0.16f));
    frame(canvas, line);
    Pen pen(canvas, {W / 2, H / 2}, 1);
    if (crimson) {
        for (int ring = 0; ring < 4; ++ring) {
            pen.ring({0, 0}, 40.0f + ring * 26, 2, line.withAlpha(0.85f - ring * 0.15f));
        }
        for (const Point& d : Pen::regular({0, 0}, 1, 12)) {
            pen.leaf({d.x * 40, d.y * 40}, {d.x * 118, d.y * 118}, 18, line.withAlpha(0.55f));
        }
        pen.polygon(Pen::star({0, 0}, 34, 14, 12), P::paleGold());
    } else {
        pen.polygon(Pen::star({0, 0}, 130, 30, 4), line.withAlpha(verso ? 0.5f : 0.8f));
        pen.polygon(Pen::star({0, 0}, 90, 26, 4, -45), line.withAlpha(0.45f));
        pen.ring({0, 0}, 60, 2.5f, line);
        pen.disc({0, 0}, 20, verso ? P::ivory() : P::paleGold());
    }
    for (float y : {70.0f, H - 70}) {
        pen.polygon(Pen::star({0, y - H / 2}, 16, 5, 8), line);
    }
    canvas.clipCorners(16);
    return canvas;
}

Canvas DeckArtist::clothTile() {
    // Tiles edge to edge: every motif that crosses an edge is drawn again on the far side.
    constexpr int size = 128;
    Canvas canvas(size, size, Colour::rgb(52, 26, 66));
    Pen pen(canvas, {0, 0}, 1);
    // Each motif is drawn at the tile's own position and at all eight neighbouring offsets. Blend
    // drops whatever falls off the canvas, and what remains completes the motifs cut by the edges,
    // such as the corner stars and the dots at the edge midpoints.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const float ox = dx * size, oy = dy * size;
            pen.polygon(Pen::regular({ox + 64, oy + 64}, 26, 4), Colour::rgb(72, 40, 90));
            pen.polyline(Pen::regular({ox + 64, oy + 64}, 34, 4), 1.5f, P::gold().withAlpha(0.35f), true);
            pen.polygon(Pen::star({ox, oy}, 10, 3, 4), P::gold().withAlpha(0.5f));
            pen.disc({ox + 64, oy}, 2.2f, P::gold().withAlpha(0.4f));
            pen.disc({ox, oy + 64}, 2.2f, P::gold().withAlpha(0.4f));
        }
    }
    return canvas;
}

Canvas DeckArtist::cardPlaceholder(int width, int height) {
    Canvas canvas(width, height, Colour::rgb(226, 228, 234));
    // Sizes scale from the full card by width / W. The line widths have floors of 1 and 1.5
    // pixels, so the 40 by 65 version still shows them.
    const float scale = width / W;
    roundedFrame(canvas, 10 * scale, 14 * scale, std::max(1.0f, 3 * scale), Colour::rgb(160, 164, 178));
    StrokeFont::drawCentred(canvas, "?", {width / 2.0f, height / 2.0f}, 90 * scale,
                            std::max(1.5f, 10 * scale), Colour::rgb(160, 164, 178));
    canvas.clipCorners(16 * scale);
    return canvas;
}

Canvas DeckArtist::coverPlaceholder() {
    // Starts from the full-size card placeholder, then adds a star above the question mark and a
    // caption below it.
    Canvas canvas = cardPlaceholder(cardWidth, cardHeight);
    Pen(canvas, {W / 2, H / 2 - 120}, 1).polygon(Pen::star({0, 0}, 40, 16, 8), Colour::rgb(170, 174, 188));
    StrokeFont::drawCentred(canvas, "TAROT", {W / 2, H / 2 + 120}, 26, 3.4f, Colour::rgb(160, 164, 178));
    return canvas;
}

Canvas DeckArtist::tableCellImage() {
    // The background is transparent, so only the rounded tile and its thin frame show.
    Canvas canvas(40, 40, Colour{0, 0, 0, 0});
    Pen(canvas, {20, 20}, 1).box({0, 0}, 19, 19, 6, Colour::rgb(250, 248, 242));
    roundedFrame(canvas, 1, 6, 1, Colour::rgb(200, 196, 186));
    return canvas;
}

std::vector<std::string> DeckArtist::writeAll(const std::filesystem::path& folder) {
    // All jobs are listed first and then painted one at a time, so only one canvas is held at
    // once. The card lambdas keep references into the catalogue's static list, which lasts for the
    // whole run. A failed write is recorded and the remaining jobs still run; the names that
    // failed are returned, and the list is empty when every file was written.
    std::vector<std::pair<std::string, std::function<Canvas()>>> jobs;
    for (const CatalogueCard& card : CardCatalogue::cards()) {
        jobs.emplace_back(card.picture, [&card] { return cardFace(card); });
    }
    jobs.emplace_back("cover.png", cover);
    jobs.emplace_back("back-midnight.png", [] { return back("midnight"); });
    jobs.emplace_back("back-crimson.png", [] { return back("crimson"); });
    jobs.emplace_back("verso.png", [] { return back("verso"); });
    jobs.emplace_back("cloth-amethyst.png", clothTile);
    jobs.emplace_back("cardplaceholder.png", [] { return cardPlaceholder(cardWidth, cardHeight); });
    jobs.emplace_back("minicardplaceholder.png", [] { return cardPlaceholder(40, 65); });
    jobs.emplace_back("coverplaceholder.png", coverPlaceholder);
    jobs.emplace_back("TabelCellImage.png", tableCellImage);
    std::vector<std::string> failed;
    for (const auto& [name, paint] : jobs) {
        if (!paint().writePng(folder / name)) {
            failed.push_back(name);
        }
    }
    return failed;
}
