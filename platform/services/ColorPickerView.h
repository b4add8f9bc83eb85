#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {
class Button;
class Slider;
} // namespace ui

namespace services {

// A colour chooser made of plain views: a swatch of the chosen colour and, when it has them, a
// colour map (hues across, saturation downwards, in tiles) and a brightness slider. A tap on a
// tile or a move of the slider changes the colour and calls `onValueChanged`. Main thread only.
class ColorPickerView : public ui::View {
  public:
    static constexpr int hueSteps = 12;
    static constexpr int saturationSteps = 6;

    ColorPickerView(ui::Rect frame, const ui::Color& color);

    // Adds the colour map and the brightness slider.
    void addMapAndSlider();
    bool hasMapAndSlider() const { return !tiles.empty(); }

    // The chosen colour, opaque.
    ui::Color color() const;
    void setColor(const ui::Color& color);
    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double brightness() const { return brightness_; }

    // The tile at a column (hue) and row (saturation, full at the top).
    void chooseTile(int column, int row);
    void setBrightness(double brightness);

    std::function<void(ColorPickerView&)> onValueChanged;

    void layoutSubviews() override;

  private:
    void changed();
    void showColor();

    double hue_ = 0;
    double saturation_ = 0;
    double brightness_ = 1;
    std::shared_ptr<ui::View> swatch;
    std::vector<std::shared_ptr<ui::Button>> tiles;
    std::shared_ptr<ui::Slider> slider;
};

} // namespace services
