#pragma once

#include "platform/ui/View.h"

#include <vector>

namespace ui {

// A background that shades from colour to colour from top to bottom, with optional stop
// locations (0...1). Main thread only.
class GradientView : public View {
  public:
    explicit GradientView(Rect frame = {});

    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors) { colors_ = std::move(colors); }
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations) { locations_ = std::move(locations); }

    void encode(ViewEncoder& encoder) const override;

  private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
};

} // namespace ui
