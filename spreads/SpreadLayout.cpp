/*
 * Reads spread layout JSON and does the geometry on its blocks. Every lookup goes through entry,
 * which walks section, device and orientation; readBlock turns an entry into a size, font and list
 * of places, clamping each number with whole. Blocks then give unrotated frames, the box of their
 * turned frames via united, and scaled copies for a screen.
 */
#include "spreads/SpreadLayout.h"

#include "app/MorvaneUtilities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using foundation::Json;
using foundation::jsonMember;

namespace {

// Layout numbers are whole and unsigned; a negative one reads as 0 rather than wrapping round to
// a frame far off the screen.
unsigned whole(const Json& value) {
    // Clamped into the unsigned range: -5 gives 0, a value above the largest unsigned gives that
    // largest value.
    const long long number = foundation::jsonInteger(value);
    return static_cast<unsigned>(std::clamp<long long>(number, 0, std::numeric_limits<unsigned>::max()));
}

SpreadLayout::Block readBlock(const Json& block) {
    const Json& dimensions = jsonMember(block, "Dimensions");
    SpreadLayout::Block read{whole(jsonMember(dimensions, "width")),
                             whole(jsonMember(dimensions, "height")),
                             whole(jsonMember(dimensions, "fontsize")),
                             {}};
    const Json& coordinates = jsonMember(block, "Coordinates");
    // A block without a coordinate list keeps its size and font but has no places, so frameAt
    // gives none for each position.
    if (!coordinates.is_array()) {
        return read;
    }
    for (const Json& item : coordinates) {
        SpreadLayout::Coordinate place{whole(jsonMember(item, "X")), whole(jsonMember(item, "Y")),
                                       whole(jsonMember(item, "R")), std::nullopt};
        // Z is set only when present, so callers can tell a missing stacking number from 0.
        if (const Json& z = jsonMember(item, "Z"); !z.is_null()) {
            place.Z = whole(z);
        }
        read.coordinates.push_back(place);
    }
    return read;
}

} // namespace

std::optional<ui::Rect> SpreadLayout::Block::frameAt(std::size_t index) const {
    if (index >= coordinates.size()) {
        return std::nullopt;
    }
    return ui::Rect(coordinates[index].X, coordinates[index].Y, width, height);
}

std::optional<ui::Rect> SpreadLayout::Block::extent(std::size_t count) const {
    std::optional<ui::Rect> box;
    // A count beyond the list is capped to it; a count of 0 or an empty list gives none.
    for (std::size_t index = 0; index < std::min(count, coordinates.size()); ++index) {
        // A turned frame's box is |w cos| + |h sin| wide and |w sin| + |h cos| high: 100 by 50 at
        // R 90 shows 50 by 100, at R 45 about 106 by 106.
        const double turn = coordinates[index].R * std::numbers::pi / 180;
        const double shownWidth = std::abs(width * std::cos(turn)) + std::abs(height * std::sin(turn));
        const double shownHeight = std::abs(width * std::sin(turn)) + std::abs(height * std::cos(turn));
        // The turn is about the centre, so the shown box is centred on the unrotated frame; the
        // index is below the list size, so frameAt has a frame here.
        const ui::Point centre = frameAt(index)->center();
        const ui::Rect shown(centre.x - shownWidth / 2, centre.y - shownHeight / 2, shownWidth, shownHeight);
        // The box starts as none, so the first shown frame becomes the box and each later one
        // widens it.
        box = united(box, shown);
    }
    return box;
}

std::optional<ui::Rect> SpreadLayout::united(const std::optional<ui::Rect>& one,
                                             const std::optional<ui::Rect>& other) {
    // With either box missing the other is the answer; both missing gives none.
    if (!one || !other) {
        return one ? one : other;
    }
    // For example (0,0,10,10) and (5,5,10,10) give (0,0,15,15).
    const double left = std::min(one->minX(), other->minX());
    const double top = std::min(one->minY(), other->minY());
    return ui::Rect(left, top, std::max(one->maxX(), other->maxX()) - left,
                    std::max(one->maxY(), other->maxY()) - top);
}

SpreadLayout::Block SpreadLayout::Block::placed(double scale, ui::Point offset) const {
    // Places round to the nearest point, negatives becoming 0.
    const auto rounded = [](double value) {
        return static_cast<unsigned>(std::lround(std::max(0.0, value)));
    };
    // Sizes round down: frames that touched before scaling (a crossing's labels stacked one under
    // the other) must not overlap once their places are rounded each on its own.
    const auto roundedDown = [](double value) {
        return static_cast<unsigned>(std::floor(std::max(0.0, value)));
    };
    Block moved = *this;
    // At scale 1.1, labels 15 high at Y 15 and 30 land at 17 and 33; a height of 16.5 rounded to
    // 17 would reach 34 and overlap, floored to 16 it ends at 33.
    moved.width = roundedDown(width * scale);
    moved.height = roundedDown(height * scale);
    moved.fontsize = rounded(fontsize * scale);
    for (Coordinate& place : moved.coordinates) {
        // The offset is added after scaling, so it is in scaled points.
        place.X = rounded(place.X * scale + offset.x);
        place.Y = rounded(place.Y * scale + offset.y);
    }
    return moved;
}

std::optional<SpreadLayout> SpreadLayout::parse(std::string_view text) {
    // Any text that retrieveJSONItems rejects gives no layout.
    std::optional<Json> object = MorvaneUtilities::retrieveJSONItems(text);
    if (!object) {
        return std::nullopt;
    }
    return SpreadLayout(std::move(*object));
}

const Json& SpreadLayout::entry(std::string_view section, const std::string& device,
                                const std::string& orientation) const {
    // For example "Cards", then "Phone5", then "Landscape".
    return jsonMember(jsonMember(jsonMember(root, section), device), orientation);
}

bool SpreadLayout::supportsView(const std::string& device, const std::string& orientation) const {
    // Any non-zero integer means the view is supported.
    return foundation::jsonInteger(entry("Orientations", device, orientation)) != 0;
}

SpreadLayout::Block SpreadLayout::cards(const std::string& device, const std::string& orientation) const {
    return readBlock(entry("Cards", device, orientation));
}

SpreadLayout::Block SpreadLayout::labels(const std::string& device, const std::string& orientation) const {
    return readBlock(entry("Labels", device, orientation));
}

std::vector<std::string> SpreadLayout::positionNames() const {
    std::vector<std::string> names;
    // The names sit under Labels and Text, one list for every device and orientation.
    const Json& text = jsonMember(jsonMember(root, "Labels"), "Text");
    if (!text.is_array()) {
        return names;
    }
    for (const Json& name : text) {
        names.push_back(foundation::jsonText(name));
    }
    return names;
}

std::optional<SpreadLayout::Block> SpreadLayout::numerology(const std::string& device,
                                                            const std::string& orientation) const {
    const Json& block = entry("Numerology", device, orientation);
    // A null entry means the device and orientation have no numerology block, which differs from
    // an empty one.
    if (block.is_null()) {
        return std::nullopt;
    }
    return readBlock(block);
}

std::optional<SpreadLayout::Background> SpreadLayout::background(const std::string& device,
                                                                 const std::string& orientation) const {
    // The Custom flag sits directly under Background and is shared by every device; only when it
    // is non-zero is the per-device entry read.
    if (foundation::jsonInteger(jsonMember(jsonMember(root, "Background"), "Custom")) == 0) {
        return std::nullopt;
    }
    const Json& block = entry("Background", device, orientation);
    const Json& at = jsonMember(block, "Coordinates");
    const Json& size = jsonMember(block, "Dimensions");
    return Background{foundation::jsonText(jsonMember(block, "image")),
                      ui::Rect(whole(jsonMember(at, "X")), whole(jsonMember(at, "Y")),
                               whole(jsonMember(size, "width")), whole(jsonMember(size, "height")))};
}

std::string SpreadLayout::orientationKey(ui::InterfaceOrientation orientation) {
    // Portrait, upside-down and any other orientation read as "Portrait".
    switch (orientation) {
    case ui::InterfaceOrientation::LandscapeLeft:
    case ui::InterfaceOrientation::LandscapeRight:
        return "Landscape";
    default:
        return "Portrait";
    }
}
