/*
 * Paints one of twenty-two emblems with a Pen, chosen in draw by a number from 1 to 22. Every
 * shape is placed in the Pen's own coordinates, which run from about -1 to 1 on each axis here.
 * Small helpers such as rays, sun, lemniscate, rose, spiral, tower, waves and key build shapes
 * that the per-number painters combine. Later calls paint over earlier ones, so each painter draws
 * broad backgrounds first and details on top. Letters go through StrokeFont in canvas pixels,
 * converted with the Pen's toCanvas and pixels.
 */
#include "tools/deckart/MajorEmblems.h"

#include "tools/deckart/ArtPalette.h"
#include "tools/deckart/StrokeFont.h"
#include "tools/deckart/SuitEmblems.h"

#include <cmath>
#include <numbers>

namespace {
using P = ArtPalette;
constexpr float pi = std::numbers::pi_v<float>;

// Pen::regular with radius 1 yields `count` unit directions starting at angle 0. Each line runs
// from distance `from` to distance `to` along one of them, so from = 0 gives spokes from the
// centre `c`.
void rays(Pen& pen, Point c, float from, float to, int count, float width, Colour colour) {
    for (const Point& d : Pen::regular({0, 0}, 1, count, 0)) {
        pen.line({c.x + d.x * from, c.y + d.y * from}, {c.x + d.x * to, c.y + d.y * to}, width, colour);
    }
}

void sun(Pen& pen, Point c, float r, int rayCount) {
    rays(pen, c, r * 1.2f, r * 1.75f, rayCount, r * 0.16f, P::paleGold());
    pen.disc(c, r, P::gold());
    pen.ring(c, r * 0.72f, r * 0.08f, P::paleGold());
}

// Samples the lemniscate x = size·cos t / (1 + sin²t), y = size·sin t·cos t / (1 + sin²t) at 73
// points. The last point, at t = 2π, equals the first and closes the curve. The figure spans from
// c.x − size to c.x + size.
void lemniscate(Pen& pen, Point c, float size, float width, Colour colour) {
    std::vector<Point> curve;
    for (int i = 0; i <= 72; ++i) {
        const float t = 2 * pi * i / 72;
        const float k = 1 + std::sin(t) * std::sin(t);
        curve.push_back({c.x + size * std::cos(t) / k, c.y + size * std::sin(t) * std::cos(t) / k});
    }
    pen.polyline(curve, width, colour);
}

// Five petal discs of radius 0.5r sit 0.55r from the centre, so neighbouring petals overlap.
void rose(Pen& pen, Point c, float r) {
    for (const Point& d : Pen::regular({0, 0}, r * 0.55f, 5)) {
        pen.disc({c.x + d.x, c.y + d.y}, r * 0.5f, P::ivory());
    }
    // The outlines come in a second pass, so every ring lies on top of all the petals; drawn in
    // the first loop, a later petal would cover an earlier one's ring.
    for (const Point& d : Pen::regular({0, 0}, r * 0.55f, 5)) {
        pen.ring({c.x + d.x, c.y + d.y}, r * 0.5f, r * 0.05f, P::stone().withAlpha(0.5f));
    }
    pen.disc(c, r * 0.3f, P::gold());
}

// The inner radius is 0.42 of the outer, which keeps the points fairly broad whatever their count.
void smallStar(Pen& pen, Point c, float r, int points = 5, Colour colour = P::paleGold()) {
    pen.polygon(Pen::star(c, r, r * 0.42f, points), colour);
}

// Runs 61 points whose distance shrinks linearly from r to 0 while the angle turns through 3.2π,
// which is 1.6 turns. direction = -1 mirrors the curve in x and reverses its turn, so two calls
// with opposite signs make a mirrored pair.
void spiral(Pen& pen, Point c, float r, float direction, float width) {
    std::vector<Point> curve;
    for (int i = 0; i <= 60; ++i) {
        const float t = i / 60.0f;
        const float a = direction * t * 3.2f * pi;
        curve.push_back({c.x + direction * r * (1 - t) * std::cos(a), c.y + r * (1 - t) * std::sin(a)});
    }
    pen.polyline(curve, width, P::paleGold());
}

// The body box spans x ± half and top to bottom. Three merlons of height 0.08 straddle the top
// edge at −0.66, 0 and +0.66 of `half`, and a flame-coloured window sits 30% of the way from top
// to bottom.
void tower(Pen& pen, float x, float top, float bottom, float half) {
    pen.box({x, (top + bottom) / 2}, half, (bottom - top) / 2, 0, P::stone());
    for (float dx : {-half * 0.66f, 0.0f, half * 0.66f}) {
        pen.box({x + dx, top - 0.03f}, half * 0.2f, 0.04f, 0, P::stone());
    }
    pen.box({x, top + (bottom - top) * 0.3f}, half * 0.25f, 0.05f, 0.02f, P::flame());
}

// Forty-one points span x from −0.95 to 0.95, with y = y + amplitude·sin(9x).
void waves(Pen& pen, float y, float amplitude, Colour colour) {
    std::vector<Point> wave;
    for (int i = 0; i <= 40; ++i) {
        const float x = -0.95f + 1.9f * i / 40;
        wave.push_back({x, y + amplitude * std::sin(x * 9)});
    }
    pen.polyline(wave, 0.035f, colour);
}

// Draws a ring of radius 0.1 at `handle`, a shaft to `tip` and two teeth. `handle` and `tip` must
// differ, since the direction is divided by their distance.
void key(Pen& pen, Point handle, Point tip, Colour colour) {
    pen.ring(handle, 0.1f, 0.045f, colour);
    const float dx = tip.x - handle.x, dy = tip.y - handle.y, len = std::hypot(dx, dy);
    const Point u{dx / len, dy / len}, n{-u.y, u.x};
    // The shaft starts on the ring's edge, 0.1 along the direction, not at the ring's centre.
    const Point start{handle.x + u.x * 0.1f, handle.y + u.y * 0.1f};
    pen.line(start, tip, 0.05f, colour);
    // The teeth stand 0.05 and 0.15 back from the tip along the shaft and stick out 0.12 along the
    // perpendicular `n`.
    for (float back : {0.05f, 0.15f}) {
        const Point at{tip.x - u.x * back, tip.y - u.y * back};
        pen.line(at, {at.x + n.x * 0.12f, at.y + n.y * 0.12f}, 0.045f, colour);
    }
}

// Each painter below fills the whole emblem area in the Pen's coordinates and is reached through
// draw's table.
void fool(Pen& pen) {
    sun(pen, {0.55f, -0.62f}, 0.15f, 12);
    pen.polygon({{0.15f, 1.0f}, {0.32f, 0.55f}, {0.7f, 0.42f}, {1.0f, 0.48f}, {1.0f, 1.0f}}, P::stone());
    // The seven dots step 0.16 in x and −0.055 in y, from (−0.85, 0.88) to (0.11, 0.55).
    for (int i = 0; i < 7; ++i) {
        pen.disc({-0.85f + i * 0.16f, 0.88f - i * 0.055f}, 0.025f, P::paleGold());
    }
    pen.line({-0.78f, -0.05f}, {-0.36f, -0.58f}, 0.04f, P::wood());
    pen.disc({-0.33f, -0.64f}, 0.1f, P::rose());
    rose(pen, {-0.12f, 0.18f}, 0.3f);
    pen.ring({-0.12f, 0.18f}, 0.5f, 0.03f, P::gold());
}

void magician(Pen& pen) {
    lemniscate(pen, {0, -0.78f}, 0.32f, 0.05f, P::gold());
    pen.line({0, -0.5f}, {0, 0.22f}, 0.065f, P::ivory());
    pen.disc({0, -0.5f}, 0.06f, P::ivory());
    pen.disc({0, 0.22f}, 0.06f, P::ivory());
    pen.box({0, 0.56f}, 0.85f, 0.08f, 0.02f, P::gold());
    pen.line({-0.7f, 0.62f}, {-0.7f, 0.95f}, 0.05f, P::gold());
    pen.line({0.7f, 0.62f}, {0.7f, 0.95f}, 0.05f, P::gold());
    // Suits 1 to 4 get one pip each, spaced 0.44 apart: x = −0.66, −0.22, 0.22, 0.66.
    for (unsigned suite = 1; suite <= 4; ++suite) {
        SuitEmblems::pip(pen, suite, {-0.66f + (suite - 1) * 0.44f, 0.32f}, 0.14f);
    }
    for (float x : {-0.35f, 0.35f}) {
        rose(pen, {x, 0.86f}, 0.1f);
    }
}

void highPriestess(Pen& pen) {
    pen.box({0, 0.1f}, 0.45f, 0.62f, 0.02f, P::rose().withAlpha(0.85f));
    // A 5 by 4 grid of dots 0.2 apart; odd rows shift 0.1 to the right, so the rows interlock.
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 4; ++col) {
            pen.disc({-0.3f + col * 0.2f + (row % 2) * 0.1f, -0.35f + row * 0.22f}, 0.045f, P::gold());
        }
    }
    pen.box({-0.62f, 0.1f}, 0.13f, 0.82f, 0.02f, P::night());
    pen.ring({-0.62f, -0.72f}, 0.02f, 0.02f, P::gold());
    pen.box({0.62f, 0.1f}, 0.13f, 0.82f, 0.02f, P::ivory());
    for (float x : {-0.62f, 0.62f}) {
        pen.box({x, -0.75f}, 0.18f, 0.05f, 0.01f, P::gold());
        pen.box({x, 0.94f}, 0.18f, 0.05f, 0.01f, P::gold());
    }
    // StrokeFont draws on the Pen's canvas in pixels, so the centre goes through toCanvas and the
    // sizes through pixels.
    StrokeFont::drawCentred(pen.target(), "B", pen.toCanvas({-0.62f, 0.05f}), pen.pixels(0.16f),
                            pen.pixels(0.025f), P::ivory());
    StrokeFont::drawCentred(pen.target(), "J", pen.toCanvas({0.62f, 0.05f}), pen.pixels(0.16f),
                            pen.pixels(0.025f), P::night());
    pen.disc({0, -0.8f}, 0.1f, P::ivory());
    pen.crescent({-0.2f, -0.8f}, 0.1f, {-0.26f, -0.8f}, 0.085f, P::ivory());
    pen.crescent({0.2f, -0.8f}, 0.1f, {0.26f, -0.8f}, 0.085f, P::ivory());
    pen.crescent({0, 0.82f}, 0.2f, {0, 0.72f}, 0.18f, P::paleGold());
}

void empress(Pen& pen) {
    // Twelve stars along an arc of radius 0.82 about (0, 0.1), from 200° to 200 + 11·140/11 =
    // 340°.
    for (int i = 0; i < 12; ++i) {
        const float a = (200 + i * 140.0f / 11) * pi / 180;
        smallStar(pen, {0.82f * std::cos(a), 0.1f + 0.82f * std::sin(a)}, 0.07f);
    }
    pen.disc({0, -0.12f}, 0.3f, P::rose());
    pen.ring({0, -0.12f}, 0.32f, 0.08f, P::gold());
    pen.line({0, 0.2f}, {0, 0.8f}, 0.08f, P::gold());
    pen.line({-0.22f, 0.5f}, {0.22f, 0.5f}, 0.08f, P::gold());
    for (float side : {-1.0f, 1.0f}) {
        pen.line({side * 0.6f, 0.95f}, {side * 0.6f, 0.3f}, 0.03f, P::paleGold());
        // Each side has four pairs of leaves, 0.14 apart from y = 0.38, mirrored by `side` onto
        // both stalks.
        for (int i = 0; i < 4; ++i) {
            const float y = 0.38f + i * 0.14f;
            pen.leaf({side * 0.6f, y + 0.08f}, {side * 0.48f, y - 0.04f}, 0.07f, P::paleGold());
            pen.leaf({side * 0.6f, y + 0.08f}, {side * 0.72f, y - 0.04f}, 0.07f, P::paleGold());
        }
    }
}

void emperor(Pen& pen) {
    pen.polygon({{-1.0f, 0.95f}, {-0.55f, 0.3f}, {-0.2f, 0.95f}}, P::stone().withAlpha(0.7f));
    pen.polygon({{0.2f, 0.95f}, {0.6f, 0.2f}, {1.0f, 0.95f}}, P::stone().withAlpha(0.7f));
    pen.box({0, 0.38f}, 0.58f, 0.5f, 0.04f, P::gold());
    // The smaller night box inset by 0.06 in each direction leaves a gold border of the throne box
    // showing.
    pen.box({0, 0.38f}, 0.52f, 0.44f, 0.03f, P::night());
    spiral(pen, {-0.5f, -0.18f}, 0.2f, -1, 0.05f);
    spiral(pen, {0.5f, -0.18f}, 0.2f, 1, 0.05f);
    pen.ring({0, 0.1f}, 0.1f, 0.05f, P::gold());
    pen.line({0, 0.2f}, {0, 0.7f}, 0.06f, P::gold());
    pen.line({-0.16f, 0.3f}, {0.16f, 0.3f}, 0.06f, P::gold());
    pen.disc({0, -0.58f}, 0.15f, P::gold());
    pen.line({0, -0.72f}, {0, -0.95f}, 0.05f, P::gold());
    pen.line({-0.08f, -0.86f}, {0.08f, -0.86f}, 0.05f, P::gold());
}

void hierophant(Pen& pen) {
    pen.line({0, -0.88f}, {0, 0.5f}, 0.06f, P::gold());
    // Three crossbars at y = −0.72, −0.56 and −0.40 whose half-widths grow 0.12, 0.19, 0.26, so
    // the lowest bar is widest.
    for (int i = 0; i < 3; ++i) {
        const float y = -0.72f + i * 0.16f, half = 0.12f + i * 0.07f;
        pen.line({-half, y}, {half, y}, 0.06f, P::gold());
    }
    for (float x : {-0.78f, 0.78f}) {
        pen.box({x, 0.05f}, 0.08f, 0.75f, 0.02f, P::stone());
        pen.box({x, -0.72f}, 0.12f, 0.04f, 0.01f, P::gold());
    }
    // The two keys cross: each handle sits at one lower side and its tip reaches up toward the
    // other side.
    key(pen, {-0.5f, 0.9f}, {0.3f, 0.3f}, P::gold());
    key(pen, {0.5f, 0.9f}, {-0.3f, 0.3f}, P::steel());
}

void lovers(Pen& pen) {
    sun(pen, {0, -0.6f}, 0.17f, 16);
    pen.ring({-0.2f, 0.22f}, 0.3f, 0.07f, P::ivory());
    pen.ring({0.2f, 0.22f}, 0.3f, 0.07f, P::rose());
    // Redraws the ivory ring between −40° and 10° on top of the rose ring, so the two rings appear
    // to pass through each other.
    pen.polyline(Pen::arc({-0.2f, 0.22f}, 0.3f, 0.3f, -40, 10, 8), 0.07f, P::ivory());
    pen.polygon({{-0.3f, 0.95f}, {0, 0.62f}, {0.3f, 0.95f}}, P::stone());
    for (float side : {-1.0f, 1.0f}) {
        pen.line({side * 0.8f, 0.95f}, {side * 0.8f, 0.3f}, 0.04f, P::wood());
        for (int i = 0; i < 3; ++i) {
            pen.leaf({side * 0.8f, 0.6f - i * 0.15f}, {side * 0.62f, 0.45f - i * 0.15f}, 0.08f, P::leaf());
            pen.leaf({side * 0.8f, 0.6f - i * 0.15f}, {side * 0.98f, 0.45f - i * 0.15f}, 0.08f, P::leaf());
        }
    }
}

void chariot(Pen& pen) {
    // Half an ellipse from 180° to 360° in 24 segments; its radii are 0.7 across and 0.45 along y.
    pen.polyline(Pen::arc({0, -0.1f}, 0.7f, 0.45f, 180, 360, 24), 0.05f, P::gold());
    for (int i = 0; i < 5; ++i) {
        // Five six-pointed stars, 0.22 apart; odd ones sit 0.06 lower, so they zigzag.
        smallStar(pen, {-0.44f + i * 0.22f, -0.32f + (i % 2) * 0.06f}, 0.06f, 6);
    }
    pen.box({0, 0.18f}, 0.44f, 0.3f, 0.03f, P::gold());
    pen.box({0, 0.18f}, 0.39f, 0.25f, 0.02f, P::night());
    pen.disc({0, 0.15f}, 0.07f, P::gold());
    pen.leaf({-0.05f, 0.15f}, {-0.32f, 0.08f}, 0.08f, P::paleGold());
    pen.leaf({0.05f, 0.15f}, {0.32f, 0.08f}, 0.08f, P::paleGold());
    for (float side : {-1.0f, 1.0f}) {
        const Point hub{side * 0.5f, 0.52f};
        pen.ring(hub, 0.17f, 0.05f, P::gold());
        // With from = 0, the six spokes run from each hub's centre out to its ring.
        rays(pen, hub, 0.0f, 0.17f, 6, 0.025f, P::gold());
    }
    pen.disc({-0.22f, 0.86f}, 0.1f, P::ivory());
    pen.disc({0.22f, 0.86f}, 0.1f, P::night());
    pen.ring({0.22f, 0.86f}, 0.1f, 0.02f, P::ivory());
}

void strength(Pen& pen) {
    lemniscate(pen, {0, -0.8f}, 0.3f, 0.05f, P::gold());
    // The 18-point star is drawn first, so the gold disc covers its inner part and leaves only the
    // tips as a mane.
    pen.polygon(Pen::star({0, 0.12f}, 0.62f, 0.42f, 18), P::flame());
    pen.disc({0, 0.12f}, 0.38f, P::gold());
    pen.disc({-0.13f, 0.02f}, 0.045f, P::night());
    pen.disc({0.13f, 0.02f}, 0.045f, P::night());
    pen.polygon({{-0.08f, 0.14f}, {0.08f, 0.14f}, {0, 0.24f}}, P::night());
    pen.polyline({{-0.14f, 0.32f}, {0, 0.26f}, {0.14f, 0.32f}}, 0.03f, P::night());
    // Five small roses spaced 0.3 apart along y = 0.9, from x = −0.6 to 0.6.
    for (int i = 0; i < 5; ++i) {
        rose(pen, {-0.6f + i * 0.3f, 0.9f}, 0.07f);
    }
}

void hermit(Pen& pen) {
    pen.polygon({{-1.0f, 0.98f}, {-0.3f, 0.55f}, {0.2f, 0.75f}, {0.6f, 0.5f}, {1.0f, 0.98f}}, P::stone());
    pen.line({-0.45f, -0.8f}, {-0.45f, 0.95f}, 0.06f, P::wood());
    pen.line({0.18f, -0.72f}, {0.18f, -0.52f}, 0.03f, P::gold());
    // Two faint rings at alpha 0.35 and 0.2 around the same centre make a fading halo.
    pen.ring({0.18f, -0.08f}, 0.5f, 0.02f, P::paleGold().withAlpha(0.35f));
    pen.ring({0.18f, -0.08f}, 0.62f, 0.015f, P::paleGold().withAlpha(0.2f));
    pen.polygon({{0.0f, -0.38f}, {0.36f, -0.38f}, {0.18f, -0.56f}}, P::gold());
    const std::vector<Point> body = Pen::regular({0.18f, -0.06f}, 0.3f, 6, 0);
    pen.outlinedPolygon(body, P::night(), 0.05f, P::gold());
    // Two triangles with start angles −90 and 90 overlap into a six-pointed figure inside the
    // hexagon.
    pen.polygon(Pen::regular({0.18f, -0.06f}, 0.2f, 3, -90), P::paleGold());
    pen.polygon(Pen::regular({0.18f, -0.06f}, 0.2f, 3, 90), P::paleGold());
}

void wheel(Pen& pen) {
    pen.ring({0, 0}, 0.76f, 0.09f, P::gold());
    pen.ring({0, 0}, 0.5f, 0.04f, P::gold());
    rays(pen, {0, 0}, 0.12f, 0.76f, 8, 0.035f, P::gold());
    pen.disc({0, 0}, 0.14f, P::paleGold());
    pen.ring({0, 0}, 0.14f, 0.03f, P::gold());
    const char* letters[] = {"T", "A", "R", "O"};
    for (int i = 0; i < 4; ++i) {
        // Pen::regular is rebuilt on each pass just to take its i-th point; the four letters sit
        // 0.63 from the centre.
        const Point d = Pen::regular({0, 0}, 0.63f, 4)[i];
        StrokeFont::drawCentred(pen.target(), letters[i], pen.toCanvas(d), pen.pixels(0.13f),
                                pen.pixels(0.025f), P::ivory());
    }
    // The four dots share the letters' radius but start at −45°.
    for (const Point& d : Pen::regular({0, 0}, 0.63f, 4, -45)) {
        pen.disc(d, 0.045f, P::ivory());
    }
    // The four corner marks are a disc, a four-pointed star, a square and a triangle; world
    // repeats the same set.
    pen.disc({-0.88f, -0.88f}, 0.09f, P::sky());
    smallStar(pen, {0.88f, -0.88f}, 0.11f, 4, P::ivory());
    pen.box({-0.88f, 0.88f}, 0.08f, 0.08f, 0.01f, P::leaf());
    pen.polygon(Pen::regular({0.88f, 0.9f}, 0.11f, 3), P::flame());
}

void justice(Pen& pen) {
    // A five-sided blade with its point at y = −0.9, standing on the crossguard at y = 0.34.
    pen.polygon({{0, -0.9f}, {0.07f, -0.72f}, {0.07f, 0.3f}, {-0.07f, 0.3f}, {-0.07f, -0.72f}}, P::steel());
    pen.line({-0.24f, 0.34f}, {0.24f, 0.34f}, 0.07f, P::gold());
    pen.line({0, 0.38f}, {0, 0.62f}, 0.07f, P::wood());
    pen.disc({0, 0.7f}, 0.07f, P::gold());
    pen.line({-0.72f, -0.38f}, {0.72f, -0.38f}, 0.045f, P::gold());
    pen.disc({0, -0.38f}, 0.06f, P::gold());
    // Each pan hangs from the beam's end by two cords; the pan is a half ellipse from 0° to 180°,
    // filled as a polygon.
    for (float side : {-1.0f, 1.0f}) {
        const Point top{side * 0.72f, -0.38f};
        pen.line(top, {side * 0.9f, 0.05f}, 0.02f, P::paleGold());
        pen.line(top, {side * 0.54f, 0.05f}, 0.02f, P::paleGold());
        pen.polygon(Pen::arc({side * 0.72f, 0.05f}, 0.2f, 0.14f, 0, 180, 16), P::gold());
    }
    pen.box({0, 0.9f}, 0.5f, 0.05f, 0.02f, P::stone());
}

void hangedMan(Pen& pen) {
    pen.line({-0.65f, -0.78f}, {0.65f, -0.78f}, 0.1f, P::wood());
    for (float x : {-0.58f, 0.58f}) {
        pen.line({x, -0.78f}, {x, 0.95f}, 0.1f, P::wood());
        // The sign term mirrors the leaves, so both posts' leaves point outward at the top and
        // inward at the bottom.
        pen.leaf({x, -0.2f}, {x + 0.18f * (x < 0 ? -1 : 1), -0.34f}, 0.07f, P::leaf());
        pen.leaf({x, 0.35f}, {x - 0.18f * (x < 0 ? -1 : 1), 0.22f}, 0.07f, P::leaf());
    }
    pen.line({0, -0.78f}, {0, -0.55f}, 0.025f, P::paleGold());
    pen.line({0, -0.55f}, {0, -0.12f}, 0.07f, P::ivory());
    pen.polyline({{0, -0.38f}, {0.18f, -0.38f}, {0.18f, -0.18f}}, 0.07f, P::ivory());
    pen.polygon({{-0.26f, -0.1f}, {0.26f, -0.1f}, {0, 0.4f}}, P::sky());
    rays(pen, {0, 0.52f}, 0.2f, 0.3f, 12, 0.02f, P::paleGold());
    pen.ring({0, 0.52f}, 0.17f, 0.03f, P::gold());
    pen.disc({0, 0.52f}, 0.1f, P::ivory());
}

void death(Pen& pen) {
    pen.disc({0, 0.52f}, 0.26f, P::gold());
    rays(pen, {0, 0.52f}, 0.32f, 0.46f, 16, 0.02f, P::paleGold().withAlpha(0.6f));
    // The night band spans y 0.55 to 1.05, and the line at 0.56 marks its top edge; both towers
    // run from 0.1 to 0.56 and so stand on that line.
    pen.box({0, 0.8f}, 1.0f, 0.25f, 0, P::night());
    pen.line({-1.0f, 0.56f}, {1.0f, 0.56f}, 0.02f, P::paleGold());
    tower(pen, -0.62f, 0.1f, 0.56f, 0.12f);
    tower(pen, 0.62f, 0.1f, 0.56f, 0.12f);
    pen.line({-0.5f, -0.9f}, {-0.5f, 0.3f}, 0.045f, P::ivory());
    // The notch at (0.36, −0.58) cuts into the flag's free side, and the rose is centred at the
    // same height.
    const std::vector<Point> flag{
        {-0.48f, -0.88f}, {0.5f, -0.88f}, {0.36f, -0.58f}, {0.5f, -0.28f}, {-0.48f, -0.28f}};
    pen.outlinedPolygon(flag, P::night(), 0.03f, P::gold());
    rose(pen, {-0.02f, -0.58f}, 0.2f);
}

void temperance(Pen& pen) {
    // Two wide leaves at alpha 0.35 spread from near the centre toward the upper corners.
    pen.leaf({-0.05f, 0.0f}, {-0.95f, -0.55f}, 0.35f, P::rose().withAlpha(0.35f));
    pen.leaf({0.05f, 0.0f}, {0.95f, -0.55f}, 0.35f, P::rose().withAlpha(0.35f));
    pen.polyline({{-0.14f, -0.92f}, {0.14f, -0.92f}, {0.14f, -0.64f}, {-0.14f, -0.64f}}, 0.035f, P::gold(),
                 true);
    pen.polyline(Pen::regular({0, -0.76f}, 0.11f, 3), 0.03f, P::paleGold(), true);
    std::vector<Point> stream;
    for (int i = 0; i <= 20; ++i) {
        const float t = i / 20.0f;
        // A parabola from (−0.36, −0.22) to (0.36, 0.33): the x offset grows linearly with t and
        // the y offset with t².
        stream.push_back({-0.36f + 0.72f * t, -0.22f + 0.55f * t * t});
    }
    pen.polyline(stream, 0.045f, P::sky());
    // Two suit-4 pips, rotated by −35 and 15, sit at the stream's two ends.
    SuitEmblems::pip(pen, 4, {-0.45f, -0.1f}, 0.28f, -35);
    SuitEmblems::pip(pen, 4, {0.45f, 0.48f}, 0.28f, 15);
    waves(pen, 0.86f, 0.03f, P::sky());
}

void devil(Pen& pen) {
    pen.crescent({-0.42f, -0.82f}, 0.2f, {-0.32f, -0.9f}, 0.18f, P::gold());
    pen.crescent({0.42f, -0.82f}, 0.2f, {0.32f, -0.9f}, 0.18f, P::gold());
    pen.ring({0, -0.3f}, 0.5f, 0.045f, P::gold());
    const std::vector<Point> v = Pen::regular({0, -0.3f}, 0.45f, 5, 90);
    // Joining every second vertex (0, 2, 4, 1, 3) and closing the path draws a five-pointed star
    // inside the ring.
    pen.polyline({v[0], v[2], v[4], v[1], v[3]}, 0.05f, P::flame(), true);
    pen.box({0, 0.45f}, 0.3f, 0.14f, 0.02f, P::gold());
    pen.box({0, 0.45f}, 0.26f, 0.1f, 0.02f, P::night());
    for (float side : {-1.0f, 1.0f}) {
        // Six rings per side, each step t = 0, 0.2 … 1, run from (±0.2, 0.55) to (±0.56, 0.8) as a
        // chain.
        for (int i = 0; i < 6; ++i) {
            const float t = i / 5.0f;
            pen.ring({side * (0.2f + 0.36f * t), 0.55f + 0.25f * t}, 0.04f, 0.02f, P::steel());
        }
        pen.disc({side * 0.62f, 0.88f}, 0.09f, P::ivory());
    }
}

void theTower(Pen& pen) {
    const std::vector<Point> body{{-0.28f, 0.95f}, {0.28f, 0.95f}, {0.2f, -0.32f}, {-0.2f, -0.32f}};
    pen.outlinedPolygon(body, P::stone(), 0.03f, P::gold());
    // Four merlons sit along the top edge at y = −0.32; their shared centre line is at −0.37.
    for (float x : {-0.16f, -0.055f, 0.055f, 0.16f}) {
        pen.box({x, -0.37f}, 0.035f, 0.06f, 0, P::stone());
    }
    for (float y : {-0.05f, 0.3f}) {
        pen.box({0, y}, 0.05f, 0.08f, 0.03f, P::flame());
    }
    pen.box({0, 0.82f}, 0.08f, 0.13f, 0.04f, P::night());
    // The fallen piece is drawn with a nested Pen, so its polygon points are given around that
    // Pen's own origin at (0.32, −0.58).
    Pen fallen = pen.nested({0.32f, -0.58f}, 1.0f, 28);
    fallen.polygon({{-0.16f, 0.06f},
                    {0.16f, 0.06f},
                    {0.18f, -0.1f},
                    {0.08f, -0.03f},
                    {0, -0.14f},
                    {-0.08f, -0.03f},
                    {-0.18f, -0.1f}},
                   P::gold());
    const std::vector<Point> bolt{{0.9f, -0.98f}, {0.48f, -0.7f}, {0.62f, -0.66f}, {0.16f, -0.3f}};
    // The wide translucent stroke goes first and the thin ivory stroke on top, giving the bolt a
    // glow.
    pen.polyline(bolt, 0.12f, P::paleGold().withAlpha(0.35f));
    pen.polyline(bolt, 0.045f, P::ivory());
    const Point drops[] = {{-0.55f, -0.4f}, {-0.7f, 0.0f}, {-0.5f, 0.35f},
                           {0.55f, 0.0f},   {0.7f, 0.4f},  {0.48f, 0.7f}};
    for (const Point& d : drops) {
        pen.leaf({d.x, d.y - 0.08f}, {d.x, d.y + 0.06f}, 0.06f, P::flame());
    }
}

void star(Pen& pen) {
    pen.polygon(Pen::star({0, -0.32f}, 0.46f, 0.13f, 8), P::paleGold());
    // A smaller star of the same eight points, turned by −67.5, sits inside the larger one.
    pen.polygon(Pen::star({0, -0.32f}, 0.26f, 0.09f, 8, -67.5f), P::ivory());
    const Point small[] = {{-0.72f, -0.78f}, {0.72f, -0.78f}, {-0.82f, -0.28f}, {0.82f, -0.28f},
                           {-0.66f, 0.2f},   {0.66f, 0.2f},   {0, 0.3f}};
    for (const Point& s : small) {
        pen.polygon(Pen::star(s, 0.1f, 0.035f, 8), P::paleGold());
    }
    // Three rows of waves 0.14 apart, with alpha falling 1.0, 0.8, 0.6.
    for (int i = 0; i < 3; ++i) {
        waves(pen, 0.58f + i * 0.14f, 0.035f, P::sky().withAlpha(1.0f - i * 0.2f));
    }
}

void moon(Pen& pen) {
    rays(pen, {0, -0.42f}, 0.46f, 0.6f, 24, 0.02f, P::paleGold().withAlpha(0.6f));
    // A faint full disc behind the crescent shows the rest of the moon.
    pen.disc({0, -0.42f}, 0.4f, P::paleGold().withAlpha(0.22f));
    pen.crescent({0, -0.42f}, 0.4f, {0.17f, -0.5f}, 0.34f, P::ivory());
    for (int i = 0; i < 5; ++i) {
        const float x = -0.32f + i * 0.16f, y = 0.08f + (i % 2) * 0.1f;
        pen.leaf({x, y - 0.06f}, {x, y + 0.06f}, 0.05f, P::gold());
    }
    for (float side : {-1.0f, 1.0f}) {
        tower(pen, side * 0.72f, 0.3f, 0.82f, 0.11f);
    }
    std::vector<Point> path;
    // The path climbs 0.62 from y = 0.95 while swaying ±0.12 in x as sin(9t).
    for (int i = 0; i <= 20; ++i) {
        const float t = i / 20.0f;
        path.push_back({0.12f * std::sin(t * 9), 0.95f - 0.62f * t});
    }
    pen.polyline(path, 0.03f, P::ivory());
    pen.ellipse({0, 0.93f}, 0.4f, 0.07f, P::sky());
}

void theSun(Pen& pen) {
    const Point c{0, -0.3f};
    // Sixteen directions 22.5° apart, starting at −90°. Even ones get straight triangular rays
    // from 0.38 to 0.72 with a base half-width of 0.07; odd ones get wavy rays.
    for (int i = 0; i < 16; ++i) {
        const float a = (i * 22.5f - 90) * pi / 180;
        const Point d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        if (i % 2 == 0) {
            pen.polygon({{c.x + d.x * 0.38f + n.x * 0.07f, c.y + d.y * 0.38f + n.y * 0.07f},
                         {c.x + d.x * 0.72f, c.y + d.y * 0.72f},
                         {c.x + d.x * 0.38f - n.x * 0.07f, c.y + d.y * 0.38f - n.y * 0.07f}},
                        P::paleGold());
            continue;
        }
        std::vector<Point> wavy;
        for (int k = 0; k <= 10; ++k) {
            // The sideways offset 0.035·sin(k·π/2.5) is 0 at k = 0 and at k = 10, where sin 4π =
            // 0, so each wavy ray starts and ends on its centre line.
            const float r = 0.4f + 0.26f * k / 10, w = 0.035f * std::sin(k * pi / 2.5f);
            wavy.push_back({c.x + d.x * r + n.x * w, c.y + d.y * r + n.y * w});
        }
        pen.polyline(wavy, 0.025f, P::gold());
    }
    pen.disc(c, 0.36f, P::gold());
    pen.ring(c, 0.27f, 0.03f, P::paleGold());
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Two rows of five blocks 0.4 apart; the second row is shifted 0.2, like laid bricks.
            pen.box({-0.8f + col * 0.4f + (row % 2) * 0.2f, 0.66f + row * 0.14f}, 0.18f, 0.06f, 0.01f,
                    P::stone());
        }
    }
    for (int i = 0; i < 4; ++i) {
        const Point f{-0.6f + i * 0.4f, 0.44f};
        pen.polygon(Pen::star(f, 0.11f, 0.06f, 10), P::paleGold());
        pen.disc(f, 0.05f, P::wood());
    }
}

void judgement(Pen& pen) {
    rays(pen, {0, -0.8f}, 0.3f, 0.9f, 18, 0.015f, P::paleGold().withAlpha(0.5f));
    // Four overlapping translucent discs along the top, behind the line from mouth to bell.
    for (const Point& c :
         {Point{-0.45f, -0.8f}, Point{-0.15f, -0.88f}, Point{0.2f, -0.85f}, Point{0.5f, -0.78f}}) {
        pen.disc(c, 0.2f, P::ivory().withAlpha(0.9f));
    }
    const Point mouth{-0.2f, -0.58f}, bell{0.35f, 0.0f};
    pen.line(mouth, bell, 0.05f, P::gold());
    pen.polygon({{bell.x - 0.06f, bell.y - 0.1f},
                 {bell.x + 0.16f, bell.y + 0.02f},
                 {bell.x - 0.02f, bell.y + 0.22f},
                 {bell.x - 0.08f, bell.y - 0.06f}},
                P::gold());
    pen.box({0.0f, -0.12f}, 0.13f, 0.13f, 0.01f, P::ivory());
    pen.line({0.0f, -0.23f}, {0.0f, -0.01f}, 0.04f, P::rose());
    pen.line({-0.11f, -0.12f}, {0.11f, -0.12f}, 0.04f, P::rose());
    // Three figures at x = −0.58, 0 and 0.58, each a box with a night inset, a head, arms and a
    // body.
    for (float x : {-0.58f, 0.0f, 0.58f}) {
        pen.box({x, 0.8f}, 0.2f, 0.1f, 0.02f, P::gold());
        pen.box({x, 0.8f}, 0.16f, 0.06f, 0.01f, P::night());
        pen.disc({x, 0.52f}, 0.08f, P::ivory());
        pen.polyline({{x - 0.16f, 0.38f}, {x, 0.6f}, {x + 0.16f, 0.38f}}, 0.035f, P::ivory());
        pen.line({x, 0.6f}, {x, 0.72f}, 0.05f, P::ivory());
    }
}

void world(Pen& pen) {
    const float rx = 0.52f, ry = 0.78f;
    // Thirty-six points 10° apart on an ellipse with radii 0.52 and 0.78. At each point the
    // normalised tangent, scaled to 0.14, shifts two leaves, one a little outside the ellipse and
    // one inside, so together they follow the ellipse as a wreath.
    for (int i = 0; i < 36; ++i) {
        const float a = i * 10.0f * pi / 180;
        const Point at{rx * std::cos(a), ry * std::sin(a)};
        const Point tangent{-rx * std::sin(a), ry * std::cos(a)};
        const float len = std::hypot(tangent.x, tangent.y);
        const Point d{tangent.x / len * 0.14f, tangent.y / len * 0.14f};
        const Point out{at.x * 1.08f + d.x, at.y * 1.05f + d.y}, in{at.x * 0.92f + d.x, at.y * 0.95f + d.y};
        pen.leaf(at, out, 0.07f, P::leaf());
        pen.leaf(at, in, 0.07f, P::leaf());
    }
    lemniscate(pen, {0, -0.8f}, 0.12f, 0.04f, P::rose());
    lemniscate(pen, {0, 0.8f}, 0.12f, 0.04f, P::rose());
    pen.polygon(Pen::star({0, -0.05f}, 0.3f, 0.12f, 5), P::ivory());
    pen.ring({0, -0.05f}, 0.38f, 0.02f, P::paleGold());
    pen.disc({-0.85f, -0.86f}, 0.1f, P::sky());
    smallStar(pen, {0.85f, -0.86f}, 0.12f, 4, P::ivory());
    pen.box({-0.85f, 0.88f}, 0.09f, 0.09f, 0.01f, P::leaf());
    pen.polygon(Pen::regular({0.85f, 0.9f}, 0.12f, 3), P::flame());
}
} // namespace

// Number 1 draws the first painter in the table and 22 the last. Any other number, 0 included,
// draws nothing.
void MajorEmblems::draw(const Pen& pen, unsigned number) {
    using Painter = void (*)(Pen&);
    static const Painter painters[] = {fool,      magician, highPriestess, empress, emperor,  hierophant,
                                       lovers,    chariot,  strength,      hermit,  wheel,    justice,
                                       hangedMan, death,    temperance,    devil,   theTower, star,
                                       moon,      theSun,   judgement,     world};
    if (number < 1 || number > std::size(painters)) {
        return;
    }
    // The painters take a non-const Pen and the parameter is const, so a local copy is handed to
    // them.
    Pen local = pen;
    painters[number - 1](local);
}
