#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/Rect.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The layout text of a spread template, parsed: per device key ("Pad", "Phone4", "Phone5") and
// orientation key ("Portrait", "Landscape") the frames of the cards, position labels and numerology
// buttons and an optional background picture, in points of the spread screen's view, never scaled.
// Absent keys read as 0 or as empty lists. A plain value; any thread.
class SpreadLayout final {
  public:
    // One element's place: the top-left corner of its unrotated frame, its turn in degrees about
    // its centre (clockwise), and for cards an optional stacking number.
    struct Coordinate {
        unsigned X = 0;
        unsigned Y = 0;
        unsigned R = 0;
        std::optional<unsigned> Z;
    };

    // The size shared by every element of a block, its font size (labels and numerology buttons)
    // and one place per position.
    struct Block {
        unsigned width = 0;
        unsigned height = 0;
        unsigned fontsize = 0;
        std::vector<Coordinate> coordinates;

        // The unrotated frame of position `index`; none beyond the list, where the position has
        // no place in the layout.
        std::optional<ui::Rect> frameAt(std::size_t index) const;
        // The box around the first `count` positions as they show, turns included; none when
        // none of them has a place.
        std::optional<ui::Rect> extent(std::size_t count) const;
        // The block scaled by `scale` and then moved by `offset`, in whole points, its font too.
        Block placed(double scale, ui::Point offset) const;
    };

    struct Background {
        std::string image; // a picture among the app's resources
        ui::Rect frame;
    };

    // None when the text does not parse to a JSON object.
    static std::optional<SpreadLayout> parse(std::string_view text);
    explicit SpreadLayout(foundation::Json object) : root(std::move(object)) {}

    const foundation::Json& json() const { return root; }

    // The layout lists the orientation for the device (absent: no).
    bool supportsView(const std::string& device, const std::string& orientation) const;
    Block cards(const std::string& device, const std::string& orientation) const;
    Block labels(const std::string& device, const std::string& orientation) const;
    // The position names, one per position in drawing order.
    std::vector<std::string> positionNames() const;
    // None unless the layout has a numerology block for the device and orientation.
    std::optional<Block> numerology(const std::string& device, const std::string& orientation) const;
    // None unless the layout asks for its own background picture.
    std::optional<Background> background(const std::string& device, const std::string& orientation) const;

    // The box around both boxes; either may be missing.
    static std::optional<ui::Rect> united(const std::optional<ui::Rect>& one,
                                          const std::optional<ui::Rect>& other);

    // "Portrait" for the portrait orientations, "Landscape" for the landscape ones, "Portrait" for
    // anything else.
    static std::string orientationKey(ui::InterfaceOrientation orientation);

  private:
    const foundation::Json& entry(std::string_view section, const std::string& device,
                                  const std::string& orientation) const;

    foundation::Json root;
};
