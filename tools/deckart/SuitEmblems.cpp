/*
 * Paints the minor arcana cards with Pen calls in order, each shape over the ones before it. face
 * picks between the pip layouts and the four court emblems by position. Every path ends in pip,
 * which opens a nested Pen at the pip's place, size and turn and draws one suit's emblem in a
 * frame of about -1..1, so an emblem keeps its proportions at any size. The court emblems back the
 * pip with a panel coloured by P::suiteTop and add shared pieces such as crown.
 */
#include "tools/deckart/SuitEmblems.h"

#include "tools/deckart/ArtPalette.h"

#include <array>

namespace {
using P = ArtPalette;

void wand(Pen& pen) {
    // The flame is painted first, so the shaft drawn next covers its base.
    pen.leaf({0, -0.84f}, {0, -1.14f}, 0.18f, P::flame());
    pen.line({0, -0.9f}, {0, 0.9f}, 0.26f, P::wood());
    // A thin, lighter core drawn over the shaft, stopping short at both ends so the darker ends
    // stay visible.
    pen.line({0, -0.86f}, {0, 0.86f}, 0.07f, Colour::mix(P::wood(), P::paleGold(), 0.35f));
    for (float y : {-0.55f, 0.55f}) {
        pen.line({-0.14f, y}, {0.14f, y}, 0.08f, P::gold());
    }
    pen.leaf({0.08f, -0.28f}, {0.56f, -0.64f}, 0.24f, P::leaf());
    pen.leaf({-0.08f, 0.22f}, {-0.56f, -0.12f}, 0.24f, P::leaf());
    pen.disc({0, 0.94f}, 0.14f, P::gold());
}

void pentacle(Pen& pen) {
    pen.disc({0, 0}, 0.9f, P::gold());
    pen.ring({0, 0}, 0.76f, 0.06f, P::night());
    std::vector<Point> points = Pen::regular({0, 0}, 0.7f, 5);
    // Taking every second vertex of the pentagon (0, 2, 4, 1, 3) and closing the path draws the
    // five-pointed star. regular's default turn puts vertex 0 toward negative y.
    pen.polyline({points[0], points[2], points[4], points[1], points[3]}, 0.07f, P::night(), true);
    pen.disc({0, 0}, 0.12f, P::paleGold());
}

void sword(Pen& pen) {
    pen.polygon({{0, -1.0f}, {0.17f, -0.74f}, {0.17f, 0.38f}, {-0.17f, 0.38f}, {-0.17f, -0.74f}}, P::steel());
    pen.line({0, -0.72f}, {0, 0.3f}, 0.05f, P::stone());
    pen.line({-0.46f, 0.45f}, {0.46f, 0.45f}, 0.15f, P::gold());
    pen.disc({-0.48f, 0.45f}, 0.11f, P::gold());
    pen.disc({0.48f, 0.45f}, 0.11f, P::gold());
    pen.line({0, 0.5f}, {0, 0.8f}, 0.15f, P::wood());
    pen.disc({0, 0.9f}, 0.14f, P::gold());
}

void cup(Pen& pen) {
    // Angles from 0 to 180 have positive sines, so the bowl hangs from the rim centre toward
    // positive y. It reaches -0.55 + 0.62 = 0.07, where the stem starts.
    std::vector<Point> bowl = Pen::arc({0, -0.55f}, 0.58f, 0.62f, 0, 180, 24);
    pen.polygon(bowl, P::gold());
    // The rim ellipse, and the sky ellipse inside it, are drawn over the bowl's flat top.
    pen.ellipse({0, -0.55f}, 0.58f, 0.12f, P::paleGold());
    pen.ellipse({0, -0.54f}, 0.48f, 0.075f, P::sky());
    pen.line({0, 0.05f}, {0, 0.62f}, 0.13f, P::gold());
    pen.disc({0, 0.32f}, 0.1f, P::paleGold());
    pen.polygon({{-0.4f, 0.9f}, {0.4f, 0.9f}, {0.13f, 0.6f}, {-0.13f, 0.6f}}, P::gold());
    pen.disc({0, -0.2f}, 0.08f, P::rose());
}

// Classic pip places for Ace to Ten, x across the card and y down it.
std::vector<Point> pipPlaces(unsigned count) {
    const float l = -0.42f, r = 0.42f;
    // Any count outside 1 to 9, 0 and anything above 10 included, falls to the ten-pip layout.
    switch (count) {
    case 1:
        return {{0, 0}};
    case 2:
        return {{0, -0.55f}, {0, 0.55f}};
    case 3:
        return {{0, -0.65f}, {0, 0}, {0, 0.65f}};
    case 4:
        return {{l, -0.55f}, {r, -0.55f}, {l, 0.55f}, {r, 0.55f}};
    case 5:
        return {{l, -0.6f}, {r, -0.6f}, {0, 0}, {l, 0.6f}, {r, 0.6f}};
    case 6:
        return {{l, -0.65f}, {r, -0.65f}, {l, 0}, {r, 0}, {l, 0.65f}, {r, 0.65f}};
    case 7:
        return {{l, -0.7f}, {r, -0.7f}, {0, -0.35f}, {l, 0}, {r, 0}, {l, 0.7f}, {r, 0.7f}};
    case 8:
        return {{l, -0.7f}, {r, -0.7f}, {0, -0.35f}, {l, 0}, {r, 0}, {0, 0.35f}, {l, 0.7f}, {r, 0.7f}};
    case 9:
        return {{l, -0.75f}, {r, -0.75f}, {l, -0.25f}, {r, -0.25f}, {0, 0},
                {l, 0.25f},  {r, 0.25f},  {l, 0.75f},  {r, 0.75f}};
    default:
        return {{l, -0.75f}, {r, -0.75f}, {0, -0.5f}, {l, -0.25f}, {r, -0.25f},
                {l, 0.25f},  {r, 0.25f},  {0, 0.5f},  {l, 0.75f},  {r, 0.75f}};
    }
}

float pipSize(unsigned count) {
    // 1 gives the ace's large pip. Counts 2-3 get 0.3 and 4-6 get 0.28; every other count, 0
    // included, gets 0.22.
    if (count == 1) {
        return 0.62f;
    }
    return count <= 3 ? 0.3f : count <= 6 ? 0.28f : 0.22f;
}

void crown(Pen& pen, Point c, float w, int peaks, Colour colour) {
    // The outline starts at the base's two corners and then walks the peaks from right to left,
    // with a valley halfway between each pair, so the polygon closes back down to the left corner.
    // With w 0.4 and 2 peaks, the peaks sit at x 0.4, 0 and -0.4 and the valleys at 0.2 and -0.2.
    // peaks must be at least 1, since it divides the spacing.
    std::vector<Point> outline{{c.x - w, c.y + 0.12f}, {c.x + w, c.y + 0.12f}};
    for (int i = peaks; i >= 0; --i) {
        const float x = c.x - w + 2 * w * i / peaks;
        outline.push_back({x, c.y - 0.2f});
        if (i > 0) {
            outline.push_back({x - w / peaks, c.y - 0.04f});
        }
    }
    pen.polygon(outline, colour);
    for (int i = 0; i <= peaks; ++i) {
        // A pearl just above the tip of each peak.
        pen.disc({c.x - w + 2 * w * i / peaks, c.y - 0.22f}, 0.045f, P::ivory());
    }
    pen.line({c.x - w, c.y + 0.06f}, {c.x + w, c.y + 0.06f}, 0.03f, P::rose());
}
} // namespace

void SuitEmblems::pip(const Pen& pen, unsigned suite, Point c, float size, float turnDegrees) {
    // The nested frame turns the emblem's local units into multiples of size, so an emblem tip at
    // 1 lands size units from c.
    Pen local = pen.nested(c, size, turnDegrees);
    switch (suite) {
    case 1:
        wand(local);
        break;
    case 2:
        pentacle(local);
        break;
    case 3:
        sword(local);
        break;
    // Suite 4, and any value outside 1-3, draws the cup.
    default:
        cup(local);
        break;
    }
}

void SuitEmblems::face(const Pen& pen, unsigned suite, unsigned position) {
    switch (position) {
    case 11:
        page(pen, suite);
        break;
    case 12:
        knight(pen, suite);
        break;
    case 13:
        queen(pen, suite);
        break;
    case 14:
        king(pen, suite);
        break;
    // Positions 1-10, and any other value, are taken as a pip count.
    default:
        pips(pen, suite, position);
        break;
    }
}

void SuitEmblems::pips(const Pen& pen, unsigned suite, unsigned count) {
    // A copy, because the drawing methods can't be called on the const pen; the copy shares the
    // same canvas and frame.
    Pen local = pen;
    if (count == 1) {
        // The ace: one great pip in a halo of rays.
        for (int i = 0; i < 24; ++i) {
            // Even rays reach 0.94 and odd ones 0.82. All of them start at 0.7, so they stay clear
            // of the ring at 0.66.
            const float reach = i % 2 ? 0.82f : 0.94f;
            // The unit direction at i × 15 degrees, starting from positive x.
            const Point d = Pen::regular({0, 0}, 1, 24, 0)[i];
            local.line({d.x * 0.7f, d.y * 0.7f}, {d.x * reach, d.y * reach}, 0.025f,
                       P::paleGold().withAlpha(0.7f));
        }
        // Drawn before the pip, so the pip covers it.
        local.ring({0, 0}, 0.66f, 0.02f, P::gold());
    }
    const float size = pipSize(count);
    for (const Point& place : pipPlaces(count)) {
        pip(local, suite, place, size);
    }
}

void SuitEmblems::page(const Pen& pen, unsigned suite) {
    Pen local = pen;
    // A four-pointed star above the pip.
    local.polygon(Pen::star({0, -0.72f}, 0.16f, 0.05f, 4), P::paleGold());
    local.ring({0, -0.05f}, 0.5f, 0.03f, P::gold());
    pip(local, suite, {0, -0.05f}, 0.38f);
    // A scroll unrolled beneath the pip: the page's message.
    local.polygon(
        {{-0.7f, 0.55f}, {0.7f, 0.55f}, {0.58f, 0.68f}, {0.7f, 0.81f}, {-0.7f, 0.81f}, {-0.58f, 0.68f}},
        P::ivory());
    local.line({-0.45f, 0.68f}, {0.45f, 0.68f}, 0.025f, P::stone());
    local.disc({-0.7f, 0.68f}, 0.08f, P::gold());
    local.disc({0.7f, 0.68f}, 0.08f, P::gold());
}

void SuitEmblems::knight(const Pen& pen, unsigned suite) {
    Pen local = pen;
    // A lance crossing behind a heater shield, a horseshoe above.
    local.line({-0.62f, 0.85f}, {0.62f, -0.75f}, 0.06f, P::wood());
    // A steel point at the lance's upper end.
    local.polygon({{0.62f, -0.75f}, {0.5f, -0.52f}, {0.72f, -0.6f}}, P::steel());
    const std::vector<Point> shield{{-0.45f, -0.35f}, {0.45f, -0.35f}, {0.45f, 0.2f}, {0.25f, 0.55f},
                                    {0, 0.72f},       {-0.25f, 0.55f}, {-0.45f, 0.2f}};
    // The shield is filled in the suit's colour and edged in gold before the pip goes on top of
    // it.
    local.outlinedPolygon(shield, P::suiteTop(suite), 0.05f, P::gold());
    pip(local, suite, {0, 0.12f}, 0.3f);
    // A 240-degree sweep from 150 to 390 passes 270 (negative y), so the open side of the shoe,
    // from 30 to 150 degrees, faces positive y. With 20 steps of 12 degrees, points 4, 10 and 16
    // sit at 198, 270 and 342 degrees.
    const std::vector<Point> shoe = Pen::arc({0, -0.72f}, 0.22f, 0.2f, 150, 390, 20);
    local.polyline(shoe, 0.07f, P::steel());
    for (const Point& nail : {shoe[4], shoe[10], shoe[16]}) {
        local.disc(nail, 0.02f, P::night());
    }
}

void SuitEmblems::queen(const Pen& pen, unsigned suite) {
    Pen local = pen;
    local.ellipse({0, 0.1f}, 0.55f, 0.72f, P::gold());
    // The inner ellipse is 0.05 smaller on each axis, which leaves a gold rim.
    local.ellipse({0, 0.1f}, 0.5f, 0.67f, P::suiteTop(suite));
    for (int i = 0; i < 20; ++i) {
        // From and to are equal, so the arc gives two copies of the point at i × 18 degrees on the
        // outer ellipse; 20 such points ring it evenly.
        const std::vector<Point> at = Pen::arc({0, 0.1f}, 0.55f, 0.72f, i * 18.0f, i * 18.0f, 1);
        local.disc(at[0], 0.035f, P::ivory());
    }
    pip(local, suite, {0, 0.12f}, 0.42f);
    crown(local, {0, -0.7f}, 0.32f, 4, P::gold());
}

void SuitEmblems::king(const Pen& pen, unsigned suite) {
    Pen local = pen;
    // A stepped dais, the pip enthroned, a closed crown with a cross above.
    local.polygon({{-0.7f, 0.9f},
                   {0.7f, 0.9f},
                   {0.7f, 0.78f},
                   {0.55f, 0.78f},
                   {0.55f, 0.66f},
                   {-0.55f, 0.66f},
                   {-0.55f, 0.78f},
                   {-0.7f, 0.78f}},
                  P::gold());
    // The same gold-then-colour inset as the queen, here as a rounded box.
    local.box({0, 0.12f}, 0.48f, 0.5f, 0.06f, P::gold());
    local.box({0, 0.12f}, 0.43f, 0.45f, 0.04f, P::suiteTop(suite));
    pip(local, suite, {0, 0.14f}, 0.36f);
    crown(local, {0, -0.58f}, 0.4f, 2, P::gold());
    // 180 to 360 degrees is the half toward negative y, which arches over the crown to close it.
    local.polyline(Pen::arc({0, -0.66f}, 0.4f, 0.22f, 180, 360, 16), 0.04f, P::gold());
    local.line({0, -0.88f}, {0, -1.08f}, 0.06f, P::gold());
    local.line({-0.08f, -1.0f}, {0.08f, -1.0f}, 0.06f, P::gold());
    // side mirrors each ray across x = 0.
    for (float side : {-1.0f, 1.0f}) {
        local.line({side * 0.62f, -0.3f}, {side * 0.78f, -0.42f}, 0.03f, P::paleGold());
        local.line({side * 0.62f, -0.1f}, {side * 0.82f, -0.1f}, 0.03f, P::paleGold());
        local.line({side * 0.62f, 0.1f}, {side * 0.78f, 0.22f}, 0.03f, P::paleGold());
    }
}
