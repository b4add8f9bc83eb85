/*
 * Holds a colour as hue, saturation and brightness, each from 0 to 1, and shows it in a swatch;
 * the tile map and slider exist only after `addMapAndSlider`. Tiles and slider change the stored
 * values and then go through `changed`, which redraws the swatch and calls `onValueChanged`.
 * `setColor` and `setBrightness` only update the values, the slider and the swatch, without
 * calling `onValueChanged`.
 */
#include "platform/services/ColorPickerView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace services {

namespace {

constexpr double swatchHeight = 44;
constexpr double sliderHeight = 44;
constexpr double gap = 12;

} // namespace

ColorPickerView::ColorPickerView(ui::Rect frame, const ui::Color& color) : View(frame) {
    swatch = std::make_shared<ui::View>();
    swatch->setName("colourSwatch");
    swatch->layer().cornerRadius = 8;
    swatch->layer().borderWidth = 1;
    swatch->layer().borderColor = ui::Color::lightGrayColor();
    addSubview(swatch);
    setColor(color);
}

void ColorPickerView::addMapAndSlider() {
    if (hasMapAndSlider()) {
        return;
    }
    // The actions hold the view weakly so that its own subviews do not keep it alive;
    // `weak_from_this` yields a `ui::View`, hence the cast back in each action.
    std::weak_ptr<ui::View> weak = weak_from_this();
    for (int row = 0; row < saturationSteps; ++row) {
        for (int column = 0; column < hueSteps; ++column) {
            auto tile = std::make_shared<ui::Button>();
            // Tiles are numbered row by row, so with 12 hues the tile in row 1, column 3 is
            // "colourTile15".
            tile->setName("colourTile" + std::to_string(row * hueSteps + column));
            // Each tile shows the hue at the middle of its column and full brightness; saturation
            // falls by a sixth per row, from 1 at the top to 1/6 in the bottom row, matching what
            // `chooseTile` stores.
            tile->setBackgroundColor(ui::Color::hsb((column + 0.5) / hueSteps,
                                                    1.0 - static_cast<double>(row) / saturationSteps, 1.0));
            tile->addAction(ui::ControlEvent::TouchUpInside, [weak, column, row](ui::Control&) {
                if (auto self = std::dynamic_pointer_cast<ColorPickerView>(weak.lock())) {
                    self->chooseTile(column, row);
                }
            });
            addSubview(tile);
            tiles.push_back(tile);
        }
    }
    slider = std::make_shared<ui::Slider>();
    slider->setName("brightnessSlider");
    slider->setMinimumValue(0);
    slider->setMaximumValue(1);
    slider->setValue(brightness_);
    slider->addAction(ui::ControlEvent::ValueChanged, [weak](ui::Control& control) {
        if (auto self = std::dynamic_pointer_cast<ColorPickerView>(weak.lock())) {
            self->setBrightness(static_cast<ui::Slider&>(control).value());
            self->changed();
        }
    });
    addSubview(slider);
    setNeedsLayout();
}

ui::Color ColorPickerView::color() const {
    return ui::Color::hsb(hue_, saturation_, brightness_);
}

void ColorPickerView::setColor(const ui::Color& color) {
    // Converts RGB to HSB. Example: red 1, green 0, blue 0.5 gives brightness 1, saturation 1, and
    // a raw hue of fmod(-0.5, 6) = -0.5, which the wrap below turns into -0.5/6 + 1, about 0.917.
    const double red = std::clamp(color.red(), 0.0, 1.0);
    const double green = std::clamp(color.green(), 0.0, 1.0);
    const double blue = std::clamp(color.blue(), 0.0, 1.0);
    const double top = std::max({red, green, blue});
    const double range = top - std::min({red, green, blue});
    brightness_ = top;
    // Black has no saturation or hue; both stay 0 rather than dividing by zero.
    saturation_ = top > 0 ? range / top : 0;
    double hue = 0;
    if (range > 0) {
        hue = top == red     ? std::fmod((green - blue) / range, 6.0)
              : top == green ? (blue - red) / range + 2
                             : (red - green) / range + 4;
    }
    hue_ = hue < 0 ? hue / 6 + 1 : hue / 6;
    if (slider) {
        slider->setValue(brightness_);
    }
    showColor();
}

void ColorPickerView::chooseTile(int column, int row) {
    // Out-of-range indices are clamped to the edge tiles, so the stored colour always equals one
    // tile's colour.
    hue_ = (std::clamp(column, 0, hueSteps - 1) + 0.5) / hueSteps;
    saturation_ = 1.0 - static_cast<double>(std::clamp(row, 0, saturationSteps - 1)) / saturationSteps;
    // A tile chosen at no brightness would show nothing of it.
    if (brightness_ <= 0) {
        setBrightness(1);
    }
    changed();
}

void ColorPickerView::setBrightness(double brightness) {
    brightness_ = std::clamp(brightness, 0.0, 1.0);
    if (slider) {
        slider->setValue(brightness_);
    }
    showColor();
}

void ColorPickerView::changed() {
    showColor();
    // Holds a strong reference while the callback runs, so the view outlives a callback that drops
    // the last other reference to it.
    auto keepAlive = shared_from_this();
    if (onValueChanged) {
        onValueChanged(*this);
    }
}

void ColorPickerView::showColor() {
    swatch->setBackgroundColor(color());
}

void ColorPickerView::layoutSubviews() {
    View::layoutSubviews();
    // Example: bounds of 300 by 400 leave an area of 276 by 376; the map then gets 376 - 44 - 44 -
    // 24 = 264 points, so each tile is 23 wide and 44 high.
    const ui::Rect area = bounds().insetBy(gap, gap);
    swatch->setFrame({area.x(), area.y(), area.width(), swatchHeight});
    if (!hasMapAndSlider()) {
        return;
    }
    const double mapTop = area.y() + swatchHeight + gap;
    // Floored at zero so a view too short for swatch and slider gets flat tiles rather than
    // negative heights.
    const double mapHeight = std::max(0.0, area.height() - swatchHeight - sliderHeight - 2 * gap);
    const double tileWidth = area.width() / hueSteps;
    const double tileHeight = mapHeight / saturationSteps;
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        const int column = static_cast<int>(index) % hueSteps;
        const int row = static_cast<int>(index) / hueSteps;
        tiles[index]->setFrame(
            {area.x() + column * tileWidth, mapTop + row * tileHeight, tileWidth, tileHeight});
    }
    slider->setFrame({area.x(), mapTop + mapHeight + gap, area.width(), sliderHeight});
}

} // namespace services
