/*
 * Turns a template's arrangements into per-screen layouts and then into layout JSON. For each
 * screen, bestLayout tries every arrangement at every font from largest to smallest. largestFit
 * tries card widths from the largest down, and place accepts the first that fits. place gets
 * shared sizes from metricsFor, lays the cell groups out from the origin, centres them in the
 * usable area and rejects any result where things touch. layoutJson runs this for every screen and
 * assembles the Orientations, Cards, Labels, optional Numerology and Background blocks. It fails
 * when a required screen gets no layout.
 */
#include "tools/spreadlayout/LayoutGenerator.h"

#include "tools/spreadlayout/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

namespace spreadlayout {

using nlohmann::ordered_json;

namespace {

constexpr double kCardAspect = 1.72; // height / width of a tarot card
constexpr int kLabelTopGap = 2;      // card bottom to its first label
constexpr int kRowGap = 6;           // last label of a row to the next row's cards
constexpr int kClearance = 2;        // points kept free between things that must not touch
// Landscape must give cards at least 12% wider than portrait before an automatic template shows
// it; for example, a 60-point portrait card needs a landscape card of 67.2 or more, so 68.
constexpr double kLandscapeGain = 1.12;
const char* const kWidestNumerologyTitle = "22 Month";

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    // Strict comparisons, so boxes that only meet at an edge with zero clearance do not overlap; a
    // positive clearance makes boxes closer than that count as overlapping.
    bool overlaps(const Box& other, double clearance) const {
        return left < other.right + clearance && other.left < right + clearance &&
               top < other.bottom + clearance && other.top < bottom + clearance;
    }
    void unite(const Box& other) {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};

Box boxOf(const Frame& f) {
    return {double(f.x), double(f.y), double(f.x + f.width), double(f.y + f.height)};
}

// The screen area a rotated card covers: its frame turned about the frame's centre.
Box rotatedBox(const Frame& f, int rotation) {
    // Uses the absolute cosine and sine, so the covered box is the same for opposite angles; for
    // example, a 60 x 103 frame at 90 degrees covers 103 x 60 about the same centre.
    const double radians = rotation * std::numbers::pi / 180.0;
    const double c = std::abs(std::cos(radians));
    const double s = std::abs(std::sin(radians));
    const double halfWidth = (c * f.width + s * f.height) / 2;
    const double halfHeight = (s * f.width + c * f.height) / 2;
    const double cx = f.x + f.width / 2.0;
    const double cy = f.y + f.height / 2.0;
    return {cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight};
}

// Positions that share a cell, in position order; each group is one place on the table.
std::vector<std::vector<std::size_t>> groupsOf(const Arrangement& arrangement) {
    // Maps each distinct (x, y) to its group index; cells with equal coordinates, such as (0,0),
    // (1,0), (0,0), give groups {0, 2} and {1}.
    std::map<std::pair<double, double>, std::size_t> index;
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < arrangement.cells.size(); ++i) {
        const auto key = std::make_pair(arrangement.cells[i].x, arrangement.cells[i].y);
        auto [it, added] = index.try_emplace(key, groups.size());
        if (added)
            groups.emplace_back();
        groups[it->second].push_back(i);
    }
    return groups;
}

// Sizes shared by every position for one card width and font size; none when a label or a
// numerology title cannot be set readably at that size.
struct Metrics {
    int cardWidth = 0;
    int cardHeight = 0;
    double pitchX = 0;
    double pitchY = 0;
    int labelWidth = 0;
    int labelHeight = 0;
    int numerologyHeight = 0;
};

// The narrowest label width, not below `narrowest` and not above `widest`, at which every name
// wraps into `maxLines` lines. Greedy wrapping never needs more lines in a wider box, so each name's
// width is found by bisection.
std::optional<int> labelWidthFor(const std::vector<std::string>& names, int font, int maxLines, int narrowest,
                                 int widest) {
    // The running width is the lower bound for the next name's search, so the result is the
    // largest per-name minimum, searched only upward from earlier names.
    int width = narrowest;
    for (const std::string& name : names) {
        auto fits = [&](int w) {
            // Two points are kept as padding inside the label; a count of 0 from the measure is
            // treated as not fitting.
            const int lines = TextMeasure::lines(name, font, w - 2);
            return lines > 0 && lines <= maxLines;
        };
        // If a name cannot wrap into maxLines even at the widest width, no width works for the
        // whole set.
        if (!fits(widest))
            return std::nullopt;
        int low = width;
        int high = widest;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (fits(mid))
                high = mid;
            else
                low = mid + 1;
        }
        width = std::max(width, low);
    }
    return width;
}

std::optional<Metrics> metricsFor(const TemplateSource& spread, const Arrangement& arrangement, int cardWidth,
                                  int font) {
    Metrics m;
    m.cardWidth = cardWidth;
    // For example, width 50 gives height lround(86.0) = 86, and a gap of 0.15 gives lround(7.5) =
    // 8, so pitchX is 58, labels are 56 to 112 wide.
    m.cardHeight = static_cast<int>(std::lround(cardWidth * kCardAspect));
    const int columnGap = std::max(4, static_cast<int>(std::lround(cardWidth * arrangement.gap)));
    m.pitchX = cardWidth + columnGap;
    // Labels take their column's width; a long word may widen them, which the overlap check then
    // allows only where the neighbours leave room.
    const int narrowest = static_cast<int>(m.pitchX) - kClearance;
    const int widest = 2 * narrowest;
    // Two-line labels are preferred; three lines are tried only when some name cannot fit in two
    // at any allowed width.
    int lines = 2;
    std::optional<int> labelWidth = labelWidthFor(spread.positions, font, lines, narrowest, widest);
    if (!labelWidth)
        labelWidth = labelWidthFor(spread.positions, font, ++lines, narrowest, widest);
    if (!labelWidth)
        return std::nullopt;
    m.labelWidth = *labelWidth;
    // The label height is set by the name needing the most lines at the chosen width, so every
    // label on the screen gets the same height.
    int needed = 1;
    for (const std::string& name : spread.positions)
        needed = std::max(needed, TextMeasure::lines(name, font, m.labelWidth - 2));
    m.labelHeight = needed * TextMeasure::lineHeight(font);
    int band = kLabelTopGap + m.labelHeight;
    if (spread.numerologyCount() > 0) {
        // The numerology title needs 8 points of padding inside the label width; if it does not
        // fit, this card width and font are rejected.
        if (TextMeasure::width(kWidestNumerologyTitle, font) > m.labelWidth - 8)
            return std::nullopt;
        m.numerologyHeight = TextMeasure::lineHeight(font) + 8;
        band += kClearance + m.numerologyHeight;
    }
    // One row step covers the card, its text band and the gap before the next row, so a
    // whole-number row never reaches the text of the row above.
    m.pitchY = m.cardHeight + band + kRowGap;
    return m;
}

struct Placement {
    Frame card;
    int rotation = 0;
    int z = 0;
    std::optional<Frame> label;
    std::optional<Frame> numerology;
};

// Lays the arrangement out from the origin; frames are rounded once the whole is centred.
std::vector<Placement> placeAtOrigin(const TemplateSource& spread, const Arrangement& arrangement,
                                     const Metrics& m, Box& bounds) {
    std::vector<Placement> placed(arrangement.cells.size());
    // Starts inverted so that the first unite sets the real extent.
    bounds = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
              std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (const auto& group : groupsOf(arrangement)) {
        const Cell& cell = arrangement.cells[group.front()];
        // Cell coordinates may be fractional; a cell's centre lies half a pitch into its column,
        // and its card's centre is half a card height below its row's top.
        const double cx = cell.x * m.pitchX + m.pitchX / 2;
        const double cy = cell.y * m.pitchY + m.cardHeight / 2.0;
        double bottom = cy;
        for (std::size_t k = 0; k < group.size(); ++k) {
            Placement& p = placed[group[k]];
            p.card = {static_cast<int>(std::lround(cx - m.cardWidth / 2.0)),
                      static_cast<int>(std::lround(cy - m.cardHeight / 2.0)), m.cardWidth, m.cardHeight};
            p.rotation = arrangement.cells[group[k]].rotation;
            // Cards stacked in one cell get z 1, 2, … in position order; a lone card gets 0.
            p.z = group.size() > 1 ? static_cast<int>(k) + 1 : 0;
            const Box box = rotatedBox(p.card, p.rotation);
            bottom = std::max(bottom, box.bottom);
            bounds.unite(box);
        }
        const int labelX = static_cast<int>(std::lround(cx - m.labelWidth / 2.0));
        // The text stack starts below the lowest rotated card of the group. All labels of the
        // group come first, then each numerology frame in position order.
        int y = static_cast<int>(std::ceil(bottom)) + kLabelTopGap;
        for (std::size_t position : group) {
            placed[position].label = Frame{labelX, y, m.labelWidth, m.labelHeight};
            y += m.labelHeight;
        }
        for (std::size_t position : group) {
            // Only the first numerologyCount positions carry a numerology frame.
            if (position >= spread.numerologyCount())
                continue;
            y += kClearance;
            placed[position].numerology = Frame{labelX, y, m.labelWidth, m.numerologyHeight};
            y += m.numerologyHeight;
        }
        for (std::size_t position : group) {
            if (placed[position].label)
                bounds.unite(boxOf(*placed[position].label));
            if (placed[position].numerology)
                bounds.unite(boxOf(*placed[position].numerology));
        }
    }
    return placed;
}

void shift(Frame& frame, int dx, int dy) {
    frame.x += dx;
    frame.y += dy;
}

// Nothing may touch anything else, except the cards of one crossing.
bool overlapsNothing(const std::vector<Placement>& placed) {
    std::vector<Box> texts;
    for (const Placement& p : placed) {
        if (p.label)
            texts.push_back(boxOf(*p.label));
        if (p.numerology)
            texts.push_back(boxOf(*p.numerology));
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Box card = rotatedBox(placed[i].card, placed[i].rotation);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const bool sameCell =
                placed[i].card.x == placed[j].card.x && placed[i].card.y == placed[j].card.y;
            // Cards whose frames share an origin belong to one crossing and may overlap each
            // other; all other cards must keep kClearance apart.
            if (!sameCell && card.overlaps(rotatedBox(placed[j].card, placed[j].rotation), kClearance))
                return false;
        }
        // Text is checked against every card, including its own card; its own label starts below
        // that card, so it does not touch it.
        for (const Box& text : texts)
            if (card.overlaps(text, 0))
                return false;
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].overlaps(texts[j], 0))
                return false;
    return true;
}

Frame backgroundFrame(const BackgroundSource& background, const std::vector<Placement>& placed,
                      const Box& bounds, const Metrics& m, const Screen& screen) {
    double cx = (bounds.left + bounds.right) / 2;
    double cy = (bounds.top + bounds.bottom) / 2;
    // Without an anchor card, the background is a square around the whole layout, 12 points larger
    // than its longer side.
    double side = std::max(bounds.right - bounds.left, bounds.bottom - bounds.top) + 12;
    if (background.around) {
        const Frame& card = placed[*background.around].card;
        cx = card.x + card.width / 2.0;
        cy = card.y + card.height / 2.0;
        side = background.size * m.cardHeight;
    }
    // The side is capped at the shorter screen dimension, so the clamp ranges below never go
    // negative and the square stays on screen.
    const int s = static_cast<int>(std::min({side, double(screen.width), double(screen.height)}));
    const int x = std::clamp(static_cast<int>(std::lround(cx - s / 2.0)), 0, screen.width - s);
    const int y = std::clamp(static_cast<int>(std::lround(cy - s / 2.0)), 0, screen.height - s);
    return {x, y, s, s};
}

std::optional<ScreenLayout> place(const TemplateSource& spread, const Arrangement& arrangement,
                                  const Screen& screen, int cardWidth, int font) {
    const auto m = metricsFor(spread, arrangement, cardWidth, font);
    if (!m)
        return std::nullopt;
    Box bounds;
    std::vector<Placement> placed = placeAtOrigin(spread, arrangement, *m, bounds);
    const int areaWidth = screen.width - 2 * screen.sides;
    const int areaHeight = screen.height - screen.top - screen.bottom;
    // The size check comes before centring, because the offset below is valid only when the layout
    // fits the area left after the top, bottom and side strips.
    if (bounds.right - bounds.left > areaWidth || bounds.bottom - bounds.top > areaHeight)
        return std::nullopt;
    // Flooring one integer offset moves every frame by the same amount, so spacing rounded at the
    // origin is kept.
    const int dx = static_cast<int>(
        std::floor(screen.sides + (areaWidth - (bounds.right - bounds.left)) / 2 - bounds.left));
    const int dy = static_cast<int>(
        std::floor(screen.top + (areaHeight - (bounds.bottom - bounds.top)) / 2 - bounds.top));
    for (Placement& p : placed) {
        shift(p.card, dx, dy);
        if (p.label)
            shift(*p.label, dx, dy);
        if (p.numerology)
            shift(*p.numerology, dx, dy);
    }
    // The bounds move with the frames, so backgroundFrame gets screen coordinates.
    bounds = {bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy};
    if (!overlapsNothing(placed))
        return std::nullopt;

    ScreenLayout layout;
    layout.cardWidth = m->cardWidth;
    layout.cardHeight = m->cardHeight;
    layout.labelWidth = m->labelWidth;
    layout.labelHeight = m->labelHeight;
    layout.fontSize = font;
    layout.numerologyWidth = spread.numerologyCount() > 0 ? m->labelWidth : 0;
    layout.numerologyHeight = m->numerologyHeight;
    for (const Placement& p : placed) {
        layout.cards.push_back({p.card, p.rotation, p.z});
        // Every placement has a label, because placeAtOrigin gives a label to every position in
        // every group.
        layout.labels.push_back(*p.label);
        if (p.numerology)
            layout.numerology.push_back(*p.numerology);
    }
    if (spread.background)
        layout.background = backgroundFrame(*spread.background, placed, bounds, *m, screen);
    return layout;
}

// The largest card that fits with this arrangement and font, searched from the largest down.
std::optional<ScreenLayout> largestFit(const TemplateSource& spread, const Arrangement& arrangement,
                                       const Screen& screen, int font) {
    // A linear search from the largest width down, so the first success is the largest fitting
    // card for this font and arrangement.
    for (int width = screen.maxCardWidth; width >= screen.minCardWidth; --width)
        if (auto layout = place(spread, arrangement, screen, width, font))
            return layout;
    return std::nullopt;
}

ordered_json frameSize(int width, int height) {
    return {{"width", width}, {"height", height}};
}

ordered_json cardBlock(const ScreenLayout& layout) {
    ordered_json coordinates = ordered_json::array();
    for (const PlacedCard& card : layout.cards) {
        ordered_json entry = {{"X", card.frame.x}, {"Y", card.frame.y}, {"R", card.rotation}};
        // Z is written only for cards in a crossing.
        if (card.z > 0)
            entry["Z"] = card.z;
        coordinates.push_back(entry);
    }
    return {{"Dimensions", frameSize(layout.cardWidth, layout.cardHeight)}, {"Coordinates", coordinates}};
}

ordered_json textBlock(const std::vector<Frame>& frames, int width, int height, int font) {
    ordered_json coordinates = ordered_json::array();
    for (const Frame& frame : frames)
        coordinates.push_back({{"X", frame.x}, {"Y", frame.y}});
    ordered_json dimensions = frameSize(width, height);
    dimensions["fontsize"] = font;
    return {{"Dimensions", dimensions}, {"Coordinates", coordinates}};
}

ordered_json backgroundBlock(const std::string& image, const Frame& frame) {
    return {{"image", image},
            {"Coordinates", {{"X", frame.x}, {"Y", frame.y}}},
            {"Dimensions", frameSize(frame.width, frame.height)}};
}

bool wantsLandscape(const TemplateSource& spread, const std::optional<ScreenLayout>& portrait,
                    const std::optional<ScreenLayout>& landscape) {
    if (!landscape || spread.landscape == LandscapeChoice::Never)
        return false;
    if (spread.landscape == LandscapeChoice::Always)
        return true;
    // Reached only in automatic mode with a landscape layout; the landscape card must be at least
    // kLandscapeGain times the portrait one.
    return landscape->cardWidth >= kLandscapeGain * portrait->cardWidth;
}

} // namespace

const std::vector<Screen>& LayoutGenerator::screens() {
    // Fields follow Screen: device, orientation, width, height, top, bottom, sides, min and max
    // card width, min and max font.
    static const std::vector<Screen> all = {
        {"Phone4", "Portrait", 320, 480, 30, 8, 6, 30, 100, 9, 12},
        {"Phone4", "Landscape", 480, 320, 28, 6, 10, 30, 100, 9, 12},
        {"Phone5", "Portrait", 320, 568, 30, 8, 6, 30, 100, 9, 12},
        {"Phone5", "Landscape", 568, 320, 28, 6, 10, 30, 100, 9, 12},
        {"Pad", "Landscape", 703, 768, 24, 24, 16, 50, 170, 12, 17},
    };
    return all;
}

std::optional<ScreenLayout> LayoutGenerator::bestLayout(const TemplateSource& spread, const Screen& screen) {
    std::vector<ScreenLayout> candidates;
    for (const Arrangement& arrangement : spread.arrangements)
        for (int font = screen.maxFont; font >= screen.minFont; --font)
            if (auto layout = largestFit(spread, arrangement, screen, font))
                candidates.push_back(std::move(*layout));
    if (candidates.empty())
        return std::nullopt;
    int widest = 0;
    for (const ScreenLayout& c : candidates)
        widest = std::max(widest, c.cardWidth);
    // Nearly the largest cards with the largest letters; ties go to the earlier arrangement.
    const ScreenLayout* best = nullptr;
    for (const ScreenLayout& c : candidates) {
        // For example, with a widest card of 100, only candidates of 93 or more compete; among
        // them the largest font wins, then the wider card.
        if (c.cardWidth < 0.93 * widest)
            continue;
        // Strict comparisons keep the first of equal candidates, so ties go to the earlier
        // arrangement and the larger font tried first.
        if (!best || c.fontSize > best->fontSize ||
            (c.fontSize == best->fontSize && c.cardWidth > best->cardWidth))
            best = &c;
    }
    return *best;
}

std::optional<ordered_json> LayoutGenerator::layoutJson(const TemplateSource& spread, std::string& error) {
    // Layouts are computed first so each phone's landscape decision can look at its portrait
    // layout.
    std::map<std::pair<std::string, std::string>, std::optional<ScreenLayout>> found;
    for (const Screen& screen : screens())
        found[{screen.device, screen.orientation}] = bestLayout(spread, screen);

    ordered_json orientations = ordered_json::object();
    ordered_json cards = ordered_json::object();
    ordered_json labels = {{"Text", spread.positions}};
    ordered_json numerology = ordered_json::object();
    ordered_json background = {{"Custom", spread.background ? 1 : 0}};
    for (const Screen& screen : screens()) {
        const auto& layout = found[{screen.device, screen.orientation}];
        // Portrait screens and the Pad are always shown and must fit; only phone landscapes are
        // optional.
        const bool phone = screen.device != "Pad";
        bool shown = true;
        if (screen.orientation == "Portrait" || !phone) {
            if (!layout) {
                error = "nothing readable fits on " + screen.device + " " + screen.orientation;
                return std::nullopt;
            }
        } else {
            shown = wantsLandscape(spread, found[{screen.device, "Portrait"}], layout);
            // A phone landscape that does not fit is hidden with flag 0, unless the template
            // always wants landscape, which makes this an error.
            if (!layout && spread.landscape == LandscapeChoice::Always) {
                error = "nothing readable fits on " + screen.device + " " + screen.orientation;
                return std::nullopt;
            }
        }
        // Every screen gets an Orientations flag; hidden screens get no Cards, Labels, Numerology
        // or Background entries.
        orientations[screen.device][screen.orientation] = shown ? 1 : 0;
        if (!shown)
            continue;
        cards[screen.device][screen.orientation] = cardBlock(*layout);
        labels[screen.device][screen.orientation] =
            textBlock(layout->labels, layout->labelWidth, layout->labelHeight, layout->fontSize);
        if (spread.numerologyCount() > 0)
            numerology[screen.device][screen.orientation] = textBlock(
                layout->numerology, layout->numerologyWidth, layout->numerologyHeight, layout->fontSize);
        if (spread.background)
            background[screen.device][screen.orientation] =
                backgroundBlock(spread.background->image, *layout->background);
    }
    ordered_json layout = {{"Orientations", orientations}, {"Cards", cards}, {"Labels", labels}};
    if (spread.numerologyCount() > 0)
        layout["Numerology"] = numerology;
    // Background is always written and carries Custom 0 or 1 even without an image.
    layout["Background"] = background;
    return layout;
}

} // namespace spreadlayout
