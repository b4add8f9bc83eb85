#pragma once

#include "platform/ui/Color.h"

// Hears the colour chosen in a colour picker screen.
class ColorPickerDelegate {
  public:
    virtual ~ColorPickerDelegate() = default;
    virtual void setSelectedColor(const ui::Color& color) = 0;
};
